#include "platform/audio/SoundBank.h"

#include <filesystem>

#include "platform/audio/Synth.h"
#include "platform/engine/Content.h"

namespace platform {

SoundBank::SoundBank(Content& content) {
    if (!std::filesystem::exists(std::filesystem::path(content.Root()) / "sounds.json")) return;
    std::string error;
    auto data = content.ReadFile("sounds.json", error);
    if (!data) {
        problems_.push_back(error);
        return;
    }
    Load(*data, "content/sounds.json");
}

void SoundBank::Load(const Json& data, const std::string& where) {
    if (!data.is_object() || !data.contains("sounds") || !data["sounds"].is_object()) {
        problems_.push_back(where + ": sounds: expected an object of sound recipes");
        return;
    }
    for (auto& [key, v] : data.items())
        if (key != "sounds" && key != "comment") problems_.push_back(where + ": " + key + ": unknown key");
    for (auto& [name, recipe] : data["sounds"].items()) {
        auto parsed = SoundRecipe::Parse(recipe, where + ": sounds." + name, problems_);
        if (parsed) recipes_[name] = std::move(*parsed);
    }
}

const SoundRecipe* SoundBank::Recipe(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

const SoundBuffer* SoundBank::Buffer(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second.get();
    const SoundRecipe* recipe = Recipe(name);
    if (!recipe) return nullptr;
    return buffers_.emplace(name, std::make_unique<SoundBuffer>(Synth::Render(*recipe))).first->second.get();
}

void SoundBank::RenderAll() {
    for (auto& [name, recipe] : recipes_) Buffer(name);
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (auto& [name, r] : recipes_) names.push_back(name);
    return names;
}

}  // namespace platform
