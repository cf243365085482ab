#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Bitmap.h"
#include "platform/render/SpriteRecipe.h"

namespace platform {

class Content;

// Every picture the content names, read from the recipes of content/sprites/*.json.
// Reading keeps only sizes, pivots and shapes; pixels are drawn when a renderer asks
// (headless runs never draw them).
class SpriteCatalog {
public:
    explicit SpriteCatalog(const Content& content);
    SpriteCatalog() = default;

    // Adds or replaces recipes from one {"sprites": {...}} document (tests, tools).
    void AddRecipes(const nlohmann::json& document, const std::string& where);

    const SpriteRecipe* Find(const std::string& name) const;
    const SpriteRecipe& Require(const std::string& name) const;  // Fault when missing
    std::vector<std::string> Names() const;
    std::set<std::string> NameSet() const;
    size_t Count() const { return recipes_.size(); }
    // Problems met in the recipes, each naming the file and the path inside it.
    const std::vector<std::string>& Problems() const { return problems_; }

    // Draws the named pictures at `scale`, spread over a few threads (unknown names are
    // left out).
    std::map<std::string, Bitmap> DrawSome(const std::vector<std::string>& names, float scale) const;

private:
    std::map<std::string, SpriteRecipe> recipes_;
    std::vector<std::string> problems_;
};

}  // namespace platform
