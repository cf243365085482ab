/*
 * Runs the wait for a new key or button as a small state machine around `waiting`. Choose starts
 * it and turns capturing on; OnFrame ends it on an input, a pointer press or the time limit, and
 * Bind stores what was pressed. These ends go through StopWaiting, which clears the state, turns
 * capturing off and refills the rows, while OnRemoved only turns capturing off.
 */
#include "menu/ControlsScreen.h"

#include "fighters/Arena.h"
#include "menu/ControlRow.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/Notice.h"
#include "profile/ProfileKeys.h"

#include <vector>

void ControlsScreen::Describe(platform::Schema<ControlsScreen>& s) {
    s.Field("prompt", &ControlsScreen::prompt)
        .Field("touchControls", &ControlsScreen::touchControls)
        .Field("waitText", &ControlsScreen::waitText)
        .Field("boundText", &ControlsScreen::boundText)
        .Field("swapText", &ControlsScreen::swapText)
        .Field("cancelText", &ControlsScreen::cancelText)
        .Field("defaultsText", &ControlsScreen::defaultsText)
        .Field("idleText", &ControlsScreen::idleText)
        .Field("touchOptions", &ControlsScreen::touchOptions)
        .Field("waitSeconds", &ControlsScreen::waitSeconds);
    s.Property("waiting", &ControlsScreen::Waiting);
    s.Operation("Choose", &ControlsScreen::Choose)
        .Operation("RestoreDefaults", &ControlsScreen::RestoreDefaults)
        .Operation("TouchControlsChanged", &ControlsScreen::TouchControlsChanged)
        .Operation("Back", &ControlsScreen::Back);
}

ControlsScreen& ControlsScreen::Of(platform::Engine& engine) {
    return engine.FindByName("ControlsScreen")->RequireComponent<ControlsScreen>();
}

std::string ControlsScreen::Text(const platform::Array<std::string>& texts, const std::string& a,
                                 const std::string& b) const {
    // The saved language number is the index, so a text array needs an entry for each language
    // that can be saved.
    return platform::FillMarks(texts[GetEngine().GetPrefs().GetInt(profile::kLanguage)], {a, b});
}

std::string ControlsScreen::LabelOf(const std::string& action) const {
    const auto* a = GetEngine().Service<platform::Input>().Bindings().Find(action);
    // An unknown action falls back to its raw name here, where Choose would throw, so a prompt can
    // still be written.
    return a ? platform::InputBindings::Label(*a, GetEngine().GetPrefs().GetInt(profile::kLanguage)) : action;
}

void ControlsScreen::OnStart() {
    platform::Engine& engine = GetEngine();
    std::vector<std::string> options;
    std::string all = touchOptions[engine.GetPrefs().GetInt(profile::kLanguage)];
    // Splits the choices at the bars: "a|b" gives "a" from position 0, then "b" from position 2,
    // where no further bar ends the loop. The last piece is added before the break, so a text
    // without a bar gives one choice.
    for (size_t from = 0;;) {
        size_t bar = all.find('|', from);
        options.push_back(all.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    touchControls->options = platform::Array<std::string>(options);
    // The stored number selects among the choices, so they are filled in first.
    touchControls->SetValue(engine.GetPrefs().GetInt(profile::kTouchControls));
    prompt->SetText(Text(idleText));
}

void ControlsScreen::FillRows() {
    GetEngine().ForEachObject([](platform::Object& o) {
        if (auto* row = o.GetComponent<ControlRow>()) row->Fill();
    });
}

void ControlsScreen::Choose(std::string action) {
    platform::Engine& engine = GetEngine();
    // Checked before anything changes, so an unknown action leaves a wait already running as it
    // was.
    if (!engine.Service<platform::Input>().Bindings().Find(action))
        throw platform::Fault("no action \"" + action + "\" in the settings' input");
    // Ends an earlier wait and puts that row's labels back. It must come before ShowWaiting below,
    // because its refill would overwrite the waiting mark.
    StopWaiting();
    waiting = action;
    waitFrame = engine.FrameCount();
    // Unscaled time keeps the limit independent of the game's time scale. With waitSeconds at 6, a
    // wait begun at 100 ends at 106.
    waitUntil = engine.UnscaledTime() + waitSeconds;
    engine.Service<platform::Input>().SetCapturing(true);
    engine.ForEachObject([&](platform::Object& o) {
        if (auto* row = o.GetComponent<ControlRow>(); row && row->action == action) row->ShowWaiting("…");
    });
    prompt->SetText(Text(waitText, LabelOf(action)));
    arena::PlaySound(engine, "click");
}

void ControlsScreen::OnFrame() {
    platform::Engine& engine = GetEngine();
    platform::Input& input = engine.Service<platform::Input>();
    // Back leaves the screen only when no wait is on; during one, the keys and buttons pressed are
    // taken as the new input instead.
    if (waiting.empty()) {
        if (input.ActionDown("Back")) Back();
        return;
    }
    if (engine.FrameCount() == waitFrame) return;
    for (const auto& p : input.PointerActions())
        if (p.kind == platform::Input::PointerAction::Kind::Down) {
            // Copied because StopWaiting clears `waiting` and the prompt still needs the name.
            std::string was = waiting;
            StopWaiting();
            prompt->SetText(Text(cancelText, LabelOf(was)));
            return;
        }
    // Keys are looked at before gamepad buttons, and one input is bound even if several went down
    // together. Both come before the time check, so a press in the frame the limit runs out still
    // counts.
    if (!input.KeysDown().empty()) return Bind(true, *input.KeysDown().begin());
    if (!input.ButtonsDown().empty()) return Bind(false, *input.ButtonsDown().begin());
    if (engine.UnscaledTime() >= waitUntil) {
        std::string was = waiting;
        StopWaiting();
        prompt->SetText(Text(cancelText, LabelOf(was)));
    }
}

void ControlsScreen::Bind(bool keyboard, const std::string& input) {
    platform::Engine& engine = GetEngine();
    std::string action = waiting;
    // Rebinding comes before StopWaiting, whose refill then shows the new inputs, also on the row
    // of a swapped action.
    auto result = engine.Service<platform::Input>().Bindings().Rebind(
        action, keyboard ? platform::InputBindings::Device::Keyboard : platform::InputBindings::Device::Gamepad, input);
    StopWaiting();
    std::string name = platform::InputBindings::DisplayName(input);
    if (!result.swappedWith.empty())
        prompt->SetText(Text(swapText, LabelOf(action), LabelOf(result.swappedWith)) + " (" + name + ")");
    else prompt->SetText(Text(boundText, LabelOf(action)) + " (" + name + ")");
    engine.Log("rebind " + action + " " + input + (result.swappedWith.empty() ? "" : " swap " + result.swappedWith));
}

void ControlsScreen::StopWaiting() {
    waiting.clear();
    GetEngine().Service<platform::Input>().SetCapturing(false);
    FillRows();
}

void ControlsScreen::RestoreDefaults() {
    platform::Engine& engine = GetEngine();
    // The refill inside StopWaiting still shows the old inputs; the one after the defaults are
    // back brings the rows up to date.
    StopWaiting();
    engine.Service<platform::Input>().Bindings().RestoreDefaults();
    FillRows();
    prompt->SetText(Text(defaultsText));
    arena::PlaySound(engine, "click");
}

void ControlsScreen::TouchControlsChanged() {
    GetEngine().GetPrefs().SetInt(profile::kTouchControls, touchControls->Value());
}

void ControlsScreen::Back() {
    StopWaiting();
    GetEngine().LoadScene("menu");
}

void ControlsScreen::OnRemoved() {
    // Leaving the screen mid-wait must not leave the game's actions silent.
    if (auto* input = GetEngine().Find<platform::Input>()) input->SetCapturing(false);
}
