#pragma once
#include <string>
#include <vector>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/ui/Label.h"

namespace platform {

// The text with every "{0}", "{1}", ... replaced by the argument of that number.
std::string FillMarks(std::string text, const std::vector<std::string>& args);

// A message about the saved profile drawn over every scene (the "notice" template): that
// progress could not be saved, or that a damaged profile was moved aside. Its texts come
// per language (English, Russian, Ukrainian); "{0}" and "{1}" stand for the arguments.
class Notice : public Component {
public:
    Ref<Label> message;
    Array<std::string> unsaved;
    Array<std::string> damaged;
    // Which text is shown and what fills it; set by whoever raises the notice.
    std::string kind;
    std::vector<std::string> args;
    bool closable = false;

    static void Describe(Schema<Notice>& s) {
        s.Field("message", &Notice::message)
            .Field("unsaved", &Notice::unsaved)
            .Field("damaged", &Notice::damaged)
            .Field("closable", &Notice::closable);
        s.Operation("Close", &Notice::Close);
    }

    void OnFrame() override;
    void Close();
    // The text for the language number, with the arguments filled in.
    std::string Text(int language) const;
};

}  // namespace platform
