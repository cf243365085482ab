#include "platform/render/SpriteCatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/Content.h"
#include "platform/engine/Fault.h"

namespace fs = std::filesystem;

namespace platform {

SpriteCatalog::SpriteCatalog(const Content& content) {
    // Every folder's recipes, each file once: the earlier folder's copy wins.
    // Listed through the content, which reports an unreadable folder or a link loop
    // instead of throwing.
    for (auto& name : content.List("sprites")) {
        const std::string rel = "sprites/" + name + ".json";
        std::string error;
        auto j = content.ReadFile(rel, error);
        // Unreadable files and a missing "sprites" object are the content check's to report.
        if (!j || !j->is_object() || !j->contains("sprites") || !(*j)["sprites"].is_object()) continue;
        AddRecipes(*j, content.Shown(rel));
    }
}

void SpriteCatalog::AddRecipes(const nlohmann::json& document, const std::string& where) {
    if (!document.contains("sprites") || !document["sprites"].is_object()) {
        problems_.push_back(where + ": sprites: expected an object of sprite recipes");
        return;
    }
    for (auto& [name, recipe] : document["sprites"].items())
        recipes_[name] = SpriteRecipe::Read(name, recipe, where + ": sprites." + name, problems_);
}

const SpriteRecipe* SpriteCatalog::Find(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

const SpriteRecipe& SpriteCatalog::Require(const std::string& name) const {
    if (const SpriteRecipe* r = Find(name)) return *r;
    throw Fault("sprite " + name + " is missing");
}

std::set<std::string> SpriteCatalog::NameSet() const {
    std::set<std::string> names;
    for (auto& [n, r] : recipes_) names.insert(names.end(), n);
    return names;
}

std::vector<std::string> SpriteCatalog::Names() const {
    std::vector<std::string> names;
    for (auto& [n, r] : recipes_) names.push_back(n);
    return names;
}

std::map<std::string, Bitmap> SpriteCatalog::DrawSome(const std::vector<std::string>& names, float scale) const {
    std::vector<const SpriteRecipe*> list;
    for (const std::string& n : names)
        if (const SpriteRecipe* r = Find(n)) list.push_back(r);
    if (list.empty()) return {};
    std::vector<Bitmap> drawn(list.size());
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    threads = std::min<unsigned>(threads, static_cast<unsigned>(list.size() / 4 + 1));
    // Each thread draws every n-th picture; recipes are only read.
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (size_t i = t; i < list.size(); i += threads) drawn[i] = list[i]->Draw(scale);
        });
    for (size_t i = 0; i < list.size(); i += threads) drawn[i] = list[i]->Draw(scale);
    for (auto& th : pool) th.join();
    std::map<std::string, Bitmap> out;
    for (size_t i = 0; i < list.size(); ++i) out.emplace(list[i]->name, std::move(drawn[i]));
    return out;
}

}  // namespace platform
