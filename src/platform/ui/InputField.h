#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A one-line text entry. A tap gives it the keyboard; typing appends (up to
// characterLimit characters, not bytes; 0 for no limit), Backspace removes the last
// character, Return or a tap elsewhere ends the editing and runs onEndEdit.
// `placeholder` (an object with a Label) is shown while the text is empty.
class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;
    ObjectRef placeholder;
    float fontSize = 40;
    Color color{0.1f, 0.1f, 0.14f, 1};
    float padding = 20;
    Array<Call> onChanged;
    Array<Call> onEndEdit;
    bool interactable = true;

    static void Describe(Schema<InputField>& s) {
        s.Field("text", &InputField::text)
            .Field("characterLimit", &InputField::characterLimit)
            .Field("placeholder", &InputField::placeholder)
            .Field("fontSize", &InputField::fontSize)
            .Field("color", &InputField::color)
            .Field("padding", &InputField::padding)
            .Field("onChanged", &InputField::onChanged)
            .Field("onEndEdit", &InputField::onEndEdit)
            .Field("interactable", &InputField::interactable);
        s.Property("text", &InputField::GetText, &InputField::SetText);
        s.Property("focused", &InputField::Focused);
    }

    std::string GetText() const { return text; }
    // Replaces the text (cut to the limit); runs onChanged when it changed.
    void SetText(std::string t);
    void Append(const std::string& utf8);
    void Backspace();
    bool Focused() const { return focused_; }
    void SetFocused(bool on);  // losing the keyboard ends the editing

    void OnStart() override { Sync(); }
    void OnFrame() override { Sync(); }
    void OnDeactivated() override { focused_ = false; }

private:
    void Sync();
    void Run(const Array<Call>& calls, const char* what);
    std::string Limited(const std::string& t) const;
    int placeholderShown_ = -1;
    bool focused_ = false;
};

}  // namespace platform
