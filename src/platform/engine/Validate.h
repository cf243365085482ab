#pragma once
#include <string>
#include <vector>

namespace platform {

class ComponentRegistry;

// Loads every scene and template of a content folder without running them and
// returns every problem found, each naming the file and the path inside it.
std::vector<std::string> ValidateContent(ComponentRegistry& registry, const std::string& contentRoot);
// The same over several folders read as one (the game's first).
std::vector<std::string> ValidateContent(ComponentRegistry& registry, const std::vector<std::string>& contentRoots);

}  // namespace platform
