#pragma once
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Bitmap.h"
#include "platform/render/SpriteRecipe.h"

namespace platform {

class Content;

// Every picture the content names, from the recipes of content/sprites/*.json. Opening
// the catalogue only checks the files and learns the names; a recipe is read when it is
// first asked for (headless runs never draw, so they read none), and pixels are drawn
// only when a renderer asks. Reading is safe from several threads at once.
class SpriteCatalog {
public:
    explicit SpriteCatalog(const Content& content);
    // The same, with the files checked on workers while the caller goes on; every
    // question waits until they are. The content's files are listed before it returns.
    enum Background { kInBackground };
    SpriteCatalog(const Content& content, Background);
    SpriteCatalog() = default;
    ~SpriteCatalog() { Ready(); }  // a check still running finishes first

    // Adds or replaces recipes from one {"sprites": {...}} document (tests, tools).
    void AddRecipes(const nlohmann::json& document, const std::string& where);

    // The recipe, read on the first call; nullptr when no recipe has the name.
    const SpriteRecipe* Find(const std::string& name) const;
    const SpriteRecipe& Require(const std::string& name) const;  // Fault when missing
    // Whether a recipe has the name, without reading it.
    bool Has(const std::string& name) const { return Ready(), byName_.count(name) > 0; }
    std::vector<std::string> Names() const;
    std::set<std::string> NameSet() const;
    size_t Count() const { return Ready(), byName_.size(); }
    // Problems met in the recipes, each naming the file and the path inside it. Reads
    // every recipe not read yet.
    const std::vector<std::string>& Problems() const;

private:
    struct Entry {
        std::string name;
        mutable std::shared_ptr<const std::string> text;  // the file's whole text; null once read
        size_t begin = 0, end = 0;                // the recipe's place in it
        std::string where;                        // "content/sprites/x.json: sprites.NAME"
        mutable std::once_flag read;
        mutable SpriteRecipe recipe;
        mutable std::vector<std::string> problems;
    };
    const SpriteRecipe& Read(const Entry& e) const;
    void Scan(const Content& content, const std::vector<std::string>& listed);
    void Ready() const {
        if (scanned_.valid()) scanned_.wait();
    }

    std::shared_future<void> scanned_;  // the files being checked in the background

    std::deque<Entry> entries_;  // every recipe met, in reading order (a replaced one too)
    std::map<std::string, const Entry*> byName_;
    mutable std::mutex problemsLock_;
    mutable std::vector<std::string> problems_;
};

}  // namespace platform
