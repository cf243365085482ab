#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// What a scan found of one object member at the top of a document, {"OUTER": {...}}:
// where each of its members' values lies in the text.
struct JsonOutline {
    bool topIsObject = false;
    bool outerIsObject = false;  // the last member named OUTER is an object
    // Member name -> [begin, end) of its value's text; a name given twice keeps the last.
    std::map<std::string, std::pair<size_t, size_t>> members;
};

// Checks a whole JSON text the way content reading does (Content::ReadFile), without
// building it: its syntax, nesting of at most `mostDepth`, no number beyond `mostNumber`
// either way. True when the text would be read; `outline` (when given) then describes
// the member `outer`. The scan is iterative, so any nesting is safe to look at.
bool ScanJson(std::string_view text, int mostDepth, double mostNumber, const std::string& outer, JsonOutline* outline);

}  // namespace platform
