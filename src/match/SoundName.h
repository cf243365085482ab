#pragma once
#include <string>

#include "platform/engine/FieldTraits.h"

namespace platform {
class Engine;
}

// A sound of content/sounds.json, by name, checked when scene data is read so a typo
// shows in `validate` instead of as a silent tune; empty means none.
struct SoundName {
    std::string name;
    bool operator==(const SoundName&) const = default;
    bool Empty() const { return name.empty(); }
};

bool KnownSound(platform::Engine& engine, const std::string& name);

namespace platform {

template <>
struct FieldTraits<SoundName> {
    static std::string Name() { return "a sound name"; }
    static std::string Plural() { return "sound names"; }
    static bool Read(const Json& j, SoundName& out, const ReadArgs& a) {
        if (!j.is_string()) return a.Fail(Name(), j);
        std::string name = j.get<std::string>();
        if (!name.empty() && !KnownSound(a.ctx.GetEngine(), name)) {
            a.ctx.Error(a.path, "no sound named \"" + name + "\" in content/sounds.json");
            return false;
        }
        out = {name};
        return true;
    }
    static std::string Text(const SoundName& s) { return FormatText(s.name); }
};

}  // namespace platform
