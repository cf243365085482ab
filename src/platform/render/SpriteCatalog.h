#pragma once
#include <condition_variable>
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
    // Files named in `first` ("sprites/arena3.json") are checked first, then the rest
    // smallest first, so that the names a first scene asks for are known early.
    enum Background { kInBackground };
    SpriteCatalog(const Content& content, Background, std::vector<std::string> first = {});
    SpriteCatalog();
    ~SpriteCatalog();  // a check still running finishes first

    // Adds or replaces recipes from one {"sprites": {...}} document (tests, tools).
    void AddRecipes(const nlohmann::json& document, const std::string& where);

    // The recipe, read on the first call; nullptr when no recipe has the name.
    const SpriteRecipe* Find(const std::string& name) const;
    const SpriteRecipe& Require(const std::string& name) const;  // Fault when missing
    // Whether a recipe has the name, without reading it.
    bool Has(const std::string& name) const { return Ready(), byName_.count(name) > 0; }
    // The same answer, given as soon as a file checked so far holds the name; only a no
    // waits for every file.
    bool Knows(const std::string& name) const;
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
    struct Checking;  // the files being checked, each usable as soon as it is
    // Checks the files in the order the constructor fixed, then takes their recipes in
    // listed order.
    void Scan(const Content& content);
    // Checks the next file in order that nobody has taken; false when none is left.
    bool CheckNext(Checking& c) const;
    void Ready() const {
        if (scanned_.valid()) scanned_.wait();
    }

    std::shared_future<void> scanned_;  // the files being checked in the background
    std::unique_ptr<Checking> checking_;  // until every file is checked and its recipes taken
    mutable std::mutex checkingLock_;     // guards its files' being checked, and letting go of it
    mutable std::condition_variable checked_;  // a file more is checked

    std::deque<Entry> entries_;  // every recipe met, in reading order (a replaced one too)
    std::map<std::string, const Entry*> byName_;
    mutable std::mutex problemsLock_;
    mutable std::vector<std::string> problems_;
};

}  // namespace platform
