/*
 * Raises and removes the notices about the saved profile, and retries a save that failed.
 * ShowDamaged only queues its arguments; EndFrame, once a scene has a name, raises a notice for
 * each queued entry and keeps one unsaved notice up for as long as the prefs report unsaved data.
 * Raise fills in the created Notice, which then rebuilds its own text every frame.
 */
#include "platform/ui/Notices.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Notice.h"

namespace platform {

namespace {
constexpr const char* kTemplate = "notice";
constexpr double kRetrySeconds = 1.0;
}  // namespace

Notices::Notices(Engine& engine) : engine_(engine) { engine_.MayCreateAnywhere(kTemplate); }

std::string FillMarks(std::string text, const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on after the inserted text, so an argument that contains its own mark
        // cannot loop forever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

std::string Notice::Text(int language) const {
    const Array<std::string>& texts = kind == "damaged" ? damaged : unsaved;
    // With no texts at all the kind itself is shown; a language number outside the list falls back
    // to the first text.
    if (texts.Empty()) return kind;
    return FillMarks(language >= 0 && language < texts.Length() ? texts[language] : texts[0], args);
}

void Notice::OnFrame() {
    if (!message) return;
    // Read every frame, so a change of language shows on a notice that is already up.
    const std::string text = Text(GetEngine().GetPrefs().GetInt("Language"));
    if (message->GetText() != text) message->SetText(text);
}

void Notice::Close() {
    if (closable) GetEngine().Destroy(GetObject());
}

void Notices::ShowDamaged(const std::string& original, const std::string& aside) {
    damaged_.push_back({original, aside});
}

ObjectRef Notices::Raise(const std::string& kind, std::vector<std::string> args, bool closable) {
    // Without the template the empty reference leaves unsaved_ unset, so EndFrame asks again on
    // the next frame.
    if (!engine_.GetContent().HasTemplate(kTemplate)) return {};
    Object& o = engine_.CreateResource(kTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    engine_.Keep(o);
    if (auto* notice = o.GetComponent<Notice>()) {
        notice->kind = kind;
        notice->args = std::move(args);
        notice->closable = closable;
        notice->OnFrame();  // drawn this frame already, not blank for one
    }
    return ObjectRef(&o);
}

void Notices::EndFrame() {
    Prefs& prefs = engine_.GetPrefs();
    // At most one try a second, in unscaled time; it comes first, so the checks below see the
    // state after the try.
    if (prefs.Unsaved() && engine_.UnscaledTime() - lastTry_ >= kRetrySeconds) {
        lastTry_ = engine_.UnscaledTime();
        prefs.Retry();
    }
    // Over a scene only: a notice made before the first load would be its only object.
    if (engine_.SceneName().empty()) return;
    for (auto& args : damaged_) Raise("damaged", std::move(args), true);
    damaged_.clear();
    // Not closable, so Close does nothing on it and it goes away below once nothing is unsaved.
    if (prefs.Unsaved() && !unsaved_) unsaved_ = Raise("unsaved", {}, false);
    if (!prefs.Unsaved() && unsaved_) {
        engine_.Destroy(*unsaved_);
        unsaved_ = ObjectRef();
    }
}

}  // namespace platform
