#include "platform/render/SpriteCatalog.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/engine/Content.h"
#include "platform/engine/Fault.h"
#include "platform/engine/JsonScan.h"

namespace platform {

SpriteCatalog::SpriteCatalog(const Content& content) { Scan(content, content.List("sprites")); }

SpriteCatalog::SpriteCatalog(const Content& content, Background) {
    // Listing may note problems in the content, so it is done here; the worker only reads files.
    std::vector<std::string> listed = content.List("sprites");
    try {
        scanned_ = std::async(std::launch::async, [this, &content, listed] { Scan(content, listed); }).share();
    } catch (const std::system_error&) {
        Scan(content, listed);  // no worker to be had
    }
}

void SpriteCatalog::Scan(const Content& content, const std::vector<std::string>& listed) {
    // Every folder's recipes, each file once: the earlier folder's copy wins. Listed
    // through the content, which reports an unreadable folder or a link loop instead of
    // throwing. A file is held to the same bounds as any content file; only where each
    // recipe lies is kept, and reading it waits until it is asked for.
    struct Scanned {
        std::string rel;
        std::optional<std::string> text;
        JsonOutline outline;
        bool usable = false;
    };
    std::vector<Scanned> files;
    for (auto& name : listed) files.push_back({"sprites/" + name + ".json", {}, {}, false});
    // The files are checked side by side; their recipes join in the listed order.
    std::atomic<size_t> next{0};
    auto scan = [&] {
        for (size_t i; (i = next++) < files.size();) {
            Scanned& f = files[i];
            std::string error;
            f.text = content.ReadText(f.rel, error);
            // Unreadable files and a missing "sprites" object are the content check's to report.
            f.usable = f.text && ScanJson(*f.text, Content::kMostDepth, Content::kMostNumber, "sprites", &f.outline) &&
                       f.outline.topIsObject && f.outline.outerIsObject;
        }
    };
    const unsigned threads = std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u),
                                                static_cast<unsigned>(files.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(scan);
    scan();
    for (auto& th : pool) th.join();
    for (Scanned& f : files) {
        if (!f.usable) continue;
        auto shared = std::make_shared<const std::string>(std::move(*f.text));
        const std::string where = content.Shown(f.rel) + ": sprites.";
        for (auto& [recipe, place] : f.outline.members) {
            Entry& e = entries_.emplace_back();
            e.name = recipe;
            e.text = shared;
            e.begin = place.first;
            e.end = place.second;
            e.where = where + recipe;
            byName_[recipe] = &e;
        }
    }
}

void SpriteCatalog::AddRecipes(const nlohmann::json& document, const std::string& where) {
    Ready();
    if (!document.contains("sprites") || !document["sprites"].is_object()) {
        Entry& e = entries_.emplace_back();
        std::call_once(e.read, [&] { e.problems.push_back(where + ": sprites: expected an object of sprite recipes"); });
        return;
    }
    for (auto& [name, recipe] : document["sprites"].items()) {
        Entry& e = entries_.emplace_back();
        e.name = name;
        e.where = where + ": sprites." + name;
        std::call_once(e.read, [&] { e.recipe = SpriteRecipe::Read(name, recipe, e.where, e.problems); });
        byName_[name] = &e;
    }
}

const SpriteRecipe& SpriteCatalog::Read(const Entry& e) const {
    std::call_once(e.read, [&] {
        // The file passed the content bounds as a whole, so its part parses.
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(e.text->data() + e.begin, e.text->data() + e.end);
        } catch (const nlohmann::json::exception& ex) {
            e.problems.push_back(e.where + ": invalid JSON: " + ex.what());
        }
        e.recipe = SpriteRecipe::Read(e.name, j, e.where, e.problems);
        e.text.reset();  // the file's text goes with its last recipe read
    });
    return e.recipe;
}

const SpriteRecipe* SpriteCatalog::Find(const std::string& name) const {
    Ready();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &Read(*it->second);
}

const SpriteRecipe& SpriteCatalog::Require(const std::string& name) const {
    if (const SpriteRecipe* r = Find(name)) return *r;
    throw Fault("sprite " + name + " is missing");
}

const std::vector<std::string>& SpriteCatalog::Problems() const {
    Ready();
    std::lock_guard<std::mutex> hold(problemsLock_);
    problems_.clear();
    for (const Entry& e : entries_) {
        Read(e);
        problems_.insert(problems_.end(), e.problems.begin(), e.problems.end());
    }
    return problems_;
}

std::set<std::string> SpriteCatalog::NameSet() const {
    Ready();
    std::set<std::string> names;
    for (auto& [n, r] : byName_) names.insert(names.end(), n);
    return names;
}

std::vector<std::string> SpriteCatalog::Names() const {
    Ready();
    std::vector<std::string> names;
    for (auto& [n, r] : byName_) names.push_back(n);
    return names;
}

}  // namespace platform
