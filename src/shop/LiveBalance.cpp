/*
 * Polls the saved balance at each fixed step; shown_ starts empty, so even a balance of 0 is
 * written once.
 */
#include "shop/LiveBalance.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"

void LiveBalance::OnFixedStep() {
    const int balance = GetEngine().GetPrefs().GetInt(key);
    if (shown_ == balance) return;
    GetObject().RequireComponent<platform::Label>().SetText(std::to_string(balance));
    shown_ = balance;
}
