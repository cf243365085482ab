/*
 * Gives scripts commands that work the widgets as a player would, plus screenshots and a query for
 * the focused control. The press and tap commands go through PressableControl, which demands that
 * the control is shown and reachable, and then use the UiSystem's Press and Release with the
 * mouse's pointer id. The type and choose commands act on the component itself and need the
 * control only to be shown. A request that cannot be met ends in a ScriptError that names the
 * reason.
 */
#include "platform/ui/UiRunnerCommands.h"

#include <filesystem>

#include "platform/engine/ValueText.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

constexpr int kScriptPointer = 0;  // scripts act as the mouse

Object& ShownControl(Runner& runner, const ScriptLine& l) {
    Object& o = runner.ResolveObject(l.Word(1));
    if (!o.ActiveInHierarchy()) throw ScriptError("\"" + l.Word(1) + "\" is not shown, so it cannot be pressed");
    return o;
}

// A pointer reaches a control only where nothing covers it, as a finger would.
Object& PressableControl(Runner& runner, UiSystem& ui, const ScriptLine& l) {
    Object& o = ShownControl(runner, l);
    if (ui.Reachable(o)) return o;
    auto at = ui.ScreenCentre(o);
    glm::vec2 size(ui.ScreenSize());
    // Reachable answers only yes or no, so the cause is worked out again for the message: a centre
    // that is missing or off the output first, then whatever ControlAt finds there.
    if (!at || at->x < 0 || at->y < 0 || at->x > size.x || at->y > size.y)
        throw ScriptError("\"" + l.Word(1) + "\" cannot be pressed: its centre is off the screen");
    // Nothing is found when an open panel took the point and has no control of its own there.
    Object* over = ui.ControlAt(*at);
    throw ScriptError("\"" + l.Word(1) + "\" cannot be pressed: " +
                      (over ? "\"" + over->Path() + "\" is over its centre" : std::string("an open panel covers it")));
}

Joystick* FindJoystick(Engine& engine) {
    // An object of this name without the component does not end the search; the first Joystick in
    // the engine's visiting order is taken then.
    if (Object* o = engine.FindAny("Joystick"))
        if (auto* j = o->GetComponent<Joystick>()) return j;
    Joystick* first = nullptr;
    engine.ForEachObject([&](Object& o) {
        if (!first) first = o.GetComponent<Joystick>();
    });
    return first;
}

}  // namespace

void InstallUiRunnerCommands(Runner& runner, UiSystem& ui, Renderer& renderer, const std::string& screenshotDir) {
    // The lambdas copy these pointers, so the runner, the UiSystem and the renderer must live as
    // long as the commands can be run.
    Runner* r = &runner;
    UiSystem* u = &ui;
    Renderer* draw = &renderer;
    runner.AddCommand("stick", [r](const ScriptLine& l) {
        Joystick* j = FindJoystick(r->GetEngine());
        if (!j) throw ScriptError("the scene has no Joystick");
        j->SetRaw({static_cast<float>(l.Real(1, -1, 1)), static_cast<float>(l.Real(2, -1, 1))});
    });
    runner.AddCommand("press", [r, u](const ScriptLine& l) { u->Press(PressableControl(*r, *u, l), kScriptPointer); });
    runner.AddCommand("release", [r, u](const ScriptLine& l) {
        // The control is not asked to be shown or reachable here, as it may have been hidden or
        // covered since the press.
        u->Release(r->ResolveObject(l.Word(1)), kScriptPointer, true);
    });
    runner.AddCommand("tap", [r, u](const ScriptLine& l) {
        // A weak reference, since the frame run between press and release may destroy the object.
        ObjectRef o(&PressableControl(*r, *u, l));
        u->Press(*o, kScriptPointer);
        r->Frames(1);
        // A control removed meanwhile (its scene ended) has nothing left to release,
        // as a finger lifted over a screen that changed.
        if (o) u->Release(*o, kScriptPointer, true);
    });
    runner.AddCommand("type", [r, u](const ScriptLine& l) {
        Object& o = ShownControl(*r, l);
        auto* f = o.GetComponent<InputField>();
        if (!f) throw ScriptError("\"" + l.Word(1) + "\" has no InputField");
        Ref<InputField> keep(f);
        u->Focus(f);
        f->SetText(l.words.size() > 2 ? l.Rest(2) : "");
        // The field may be gone after SetText; the focus is then left as it is.
        if (keep) u->Focus(nullptr);
    });
    runner.AddCommand("choose", [r](const ScriptLine& l) {
        Object& o = ShownControl(*r, l);
        auto* d = o.GetComponent<Dropdown>();
        if (!d) throw ScriptError("\"" + l.Word(1) + "\" has no Dropdown");
        // The whole int range is accepted first, so that -1 or 99 gets the message below with the
        // number of options.
        const long long n = l.Integer(2, INT32_MIN, INT32_MAX);
        if (n < 0 || n >= d->options.Length())
            throw ScriptError("\"" + l.Word(1) + "\" has no entry " + l.Word(2) + " (" +
                              std::to_string(d->options.Length()) + " options)");
        d->Select(static_cast<int>(n));
    });
    runner.AddQuery("focus", [u](const ScriptLine&) {
        Object* f = u->Navigation().Current();
        return f ? FormatText(f->Name()) : std::string("none");
    });
    runner.AddObjectAlias("@focus", [u] { return u->Navigation().Current(); });
    runner.AddCommand("screenshot", [draw, screenshotDir](const ScriptLine& l) {
        std::filesystem::path file = l.Word(1);
        if (file.is_relative() && !screenshotDir.empty()) file = std::filesystem::path(screenshotDir) / file;
        glm::ivec2 size = Renderer::DefaultSize();
        // Larger pictures than any screen are refused rather than allocated.
        if (l.words.size() >= 3) size = {static_cast<int>(l.Integer(2, 1, 8192)), static_cast<int>(l.Integer(3, 1, 8192))};
        // A Fault from the renderer is passed on as a ScriptError, the kind the other commands
        // throw.
        try {
            draw->Screenshot(file.string(), size);
        } catch (const Fault& e) {
            throw ScriptError(e.what());
        }
    });
}

}  // namespace platform
