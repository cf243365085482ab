/*
 * Holds one 16-bit row per layer and fills the rows from parsed settings. Reading starts from a
 * matrix where all layers collide and only clears pairs, so a malformed entry is reported and
 * skipped while the others still apply. Changes after construction go through SetCollides, which
 * keeps both directions equal.
 */
#include "platform/physics/CollisionMatrix.h"

#include <algorithm>

#include "platform/engine/ValueText.h"

namespace platform {

// A set bit means the two layers collide, so each row starts full.
CollisionMatrix::CollisionMatrix() { masks_.fill(0xFFFF); }

// A layer outside 0 to 15 collides with nothing; the check also keeps the index and the shift in
// range.
bool CollisionMatrix::Collides(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    // Clearing layers 1 and 3 takes bit 3 from row 1 (0xFFFF to 0xFFF7) and bit 1 from row 3
    // (0xFFFF to 0xFFFD).
    auto set = [collide](uint16_t& mask, int bit) {
        if (collide) mask = static_cast<uint16_t>(mask | (1u << bit));
        else mask = static_cast<uint16_t>(mask & ~(1u << bit));
    };
    set(masks_[static_cast<size_t>(a)], b);
    set(masks_[static_cast<size_t>(b)], a);
}

uint16_t CollisionMatrix::Mask(int layer) const { return ValidLayer(layer) ? masks_[static_cast<size_t>(layer)] : 0; }

CollisionMatrix CollisionMatrix::FromSettings(const Json& settings, const std::vector<std::string>& layers,
                                              std::vector<std::string>& problems) {
    CollisionMatrix m;
    const std::string where = "content/settings.json: collisionMatrix";
    if (layers.size() > static_cast<size_t>(kMaxLayers))
        problems.push_back("content/settings.json: layers: only the first " + std::to_string(kMaxLayers) +
                           " layers take part in collisions");
    if (!settings.is_object() || !settings.contains("collisionMatrix")) return m;
    const Json& matrix = settings["collisionMatrix"];
    if (!matrix.is_object()) {
        problems.push_back(where + ": expected an object with \"ignore\", found " + JsonKindName(matrix));
        return m;
    }
    for (auto& [key, value] : matrix.items())
        if (key != "ignore" && key != "comment") problems.push_back(where + "." + key + ": unknown key");
    if (!matrix.contains("ignore")) return m;
    const Json& ignore = matrix["ignore"];
    if (!ignore.is_array()) {
        problems.push_back(where + ".ignore: expected an array of layer name pairs, found " + JsonKindName(ignore));
        return m;
    }
    // A name resolves to its layers: one, or every layer for "*".
    auto resolve = [&](const Json& name, const std::string& path, std::vector<int>& out) {
        if (!name.is_string()) {
            problems.push_back(path + ": expected a layer name, found " + JsonKindName(name));
            return false;
        }
        const std::string text = name.get<std::string>();
        if (text == "*") {
            // Covers named layers only: with three names this gives 0 to 2, and the bits of
            // unnamed layers stay set.
            for (int i = 0; i < static_cast<int>(std::min(layers.size(), static_cast<size_t>(kMaxLayers))); ++i)
                out.push_back(i);
            return true;
        }
        auto it = std::find(layers.begin(), layers.end(), text);
        if (it == layers.end()) {
            problems.push_back(path + ": no layer named \"" + text + "\"");
            return false;
        }
        // A name past the sixteenth still resolves, but SetCollides ignores its index, so the pair
        // changes nothing.
        out.push_back(static_cast<int>(it - layers.begin()));
        return true;
    };
    for (size_t i = 0; i < ignore.size(); ++i) {
        const std::string path = where + ".ignore[" + std::to_string(i) + "]";
        const Json& pair = ignore[i];
        if (!pair.is_array() || pair.size() != 2) {
            problems.push_back(path + ": expected a pair of layer names, found " + JsonKindName(pair));
            continue;
        }
        std::vector<int> first, second;
        bool ok = resolve(pair[0], path + "[0]", first);
        // resolve stands before ok so that it runs even when the first name failed, and both bad
        // names are reported.
        ok = resolve(pair[1], path + "[1]", second) && ok;
        if (!ok) continue;
        // With four layers and "UI" at 2, ["UI", "*"] clears 2 against 0, 1, 2 and 3, itself
        // included.
        for (int a : first)
            for (int b : second) m.SetCollides(a, b, false);
    }
    return m;
}

}  // namespace platform
