/*
 * Shows and hides the shop screen, with closing split in two: Close schedules OffScreen after a
 * short delay, and Open cancels a call still waiting.
 */
#include "shop/ShopWindow.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

void ShopWindow::Describe(platform::Schema<ShopWindow>& s) {
    s.Field("screen", &ShopWindow::screen).Field("watchPanel", &ShopWindow::watchPanel);
    s.Operation("Open", &ShopWindow::Open).Operation("Close", &ShopWindow::Close).Operation("OffScreen", &ShopWindow::OffScreen);
}

void ShopWindow::OnFixedStep() {
    if (!screen->ActiveSelf()) return;
    if (!GetEngine().Service<platform::Input>().ActionDown("Back")) return;
    if (watchPanel->ActiveInHierarchy()) return;
    Close();
}

void ShopWindow::Open() {
    // Without this, a screen reopened just after closing would be hidden again by the earlier
    // close.
    CancelScheduled("OffScreen");
    screen->SetActive(true);
}

void ShopWindow::Close() {
    arena::PlaySound(GetEngine(), "click");
    Schedule("OffScreen", 0.1);
}

void ShopWindow::OffScreen() { screen->SetActive(false); }
