#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Handle.h"

namespace platform {

using Json = nlohmann::json;

// A picture of the sprite catalogue, by name; empty means none.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
    bool Empty() const { return name.empty(); }
};

// An object template of content/templates, by name; empty means none.
struct TemplateRef {
    std::string name;
    bool operator==(const TemplateRef&) const = default;
    bool Empty() const { return name.empty(); }
};

// A set of physics layers, one bit per layer of the settings' layer list.
struct LayerMask {
    uint32_t bits = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    bool operator==(const LayerMask&) const = default;
};

// Colour components from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// A call of a component's operation bound in scene data (a button's handler).
struct Call {
    ObjectRef target;
    std::string component;
    std::string operation;
    std::vector<Json> args;
};

}  // namespace platform
