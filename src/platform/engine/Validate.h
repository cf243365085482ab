#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

class ComponentRegistry;
class Content;

// One check of the content: adds a problem for each fault it finds, each naming the
// file and the path inside it. The platform's pieces and the game add theirs.
using ContentCheck = std::function<void(Content& content, std::vector<std::string>& problems)>;

// Loads every scene and template of a content folder without running them and
// returns every problem found, each naming the file and the path inside it.
std::vector<std::string> ValidateContent(ComponentRegistry& registry, const std::string& contentRoot);
// The same over several folders read as one (the game's first).
std::vector<std::string> ValidateContent(ComponentRegistry& registry, const std::vector<std::string>& contentRoots,
                                         const std::vector<ContentCheck>& checks = {});

}  // namespace platform
