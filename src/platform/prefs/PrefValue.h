#pragma once
#include <cstdint>
#include <string>

namespace platform {

// One stored preference: either a 32-bit integer or a UTF-8 text.
struct PrefValue {
    bool isText = false;
    int32_t number = 0;
    std::string text;

    bool operator==(const PrefValue&) const = default;
};

}  // namespace platform
