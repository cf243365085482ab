#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

class ComponentRegistry;
class Object;

// The content check for texts: every label of every scene and template, in every
// language, at the reference resolution; each text that overflows its box even at its
// smallest allowed size is one problem naming the file, the object's path and the
// language. `texts` gives a label's object its text per language (empty: the label's
// own text in all of them).
std::vector<std::string> CheckTextFit(ComponentRegistry& registry, const std::vector<std::string>& contentRoots,
                                      const std::function<std::vector<std::string>(const Object&)>& texts);

}  // namespace platform
