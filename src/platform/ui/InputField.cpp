/*
 * Every edit ends in SetText: Append and Backspace build a whole new text, Limited cleans and cuts
 * it, and only a text that differs is stored, synced to the placeholder and reported through
 * onChanged.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Utf8.h"

namespace platform {

std::string InputField::Limited(const std::string& t) const {
    std::string clean = Utf8::Clean(t);
    if (characterLimit > 0 && Utf8::Count(clean) > static_cast<size_t>(characterLimit))
        return Utf8::Head(clean, static_cast<size_t>(characterLimit));
    return clean;
}

void InputField::Run(const Array<Call>& calls, const char* what) {
    Engine& e = GetEngine();
    std::vector<Call> list = calls.Items();
    for (auto& c : list) e.Guard(std::string("InputField.") + what + " on " + GetObject().Name(), [&] { e.Invoke(c); });
}

void InputField::SetText(std::string t) {
    std::string next = Limited(t);
    // Typing at the limit stops here: with a limit of 3, "abcd" is cut back to "abc" and no
    // handler runs.
    if (next == text) return;
    text = std::move(next);
    Sync();
    Run(onChanged, "onChanged");
}

void InputField::Append(const std::string& utf8) { SetText(text + utf8); }

void InputField::Backspace() {
    std::string t = text;
    Utf8::PopBack(t);
    SetText(t);
}

void InputField::SetFocused(bool on) {
    if (on == focused_) return;
    // Changed before the handlers run, so one that calls SetFocused(false) again does not run
    // onEndEdit twice.
    focused_ = on;
    if (!on) Run(onEndEdit, "onEndEdit");
}

void InputField::Sync() {
    int want = text.empty() ? 1 : 0;
    // placeholderShown_ starts at -1, which matches neither state, so the first Sync always
    // applies one.
    if (want == placeholderShown_) return;
    placeholderShown_ = want;
    if (Object* p = placeholder.Get()) p->SetActive(want == 1);
}

}  // namespace platform
