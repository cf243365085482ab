#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Types.h"

namespace platform {

// A video of content/videos/NAME.json: a timeline of picture and text layers over a
// background colour, each moved, faded, scaled and turned by keyframes. Positions and
// sizes are in the player's units, from the centre of its rectangle.
class VideoClip {
public:
    template <class T>
    using Keys = std::vector<std::pair<float, T>>;

    struct Layer {
        std::string name;
        bool text = false;        // a text layer; otherwise a picture
        std::string sprite;       // pictures: empty for a plain box of the colour
        // Texts by language code ("" when the same for all); several lines are shown in
        // turn, each for an equal share of the layer's time.
        std::map<std::string, std::vector<std::string>> lines;
        Color color;
        float fontSize = 32;
        Json alignment;           // passed to the label as written; null: left as it is
        float start = 0;
        float end = -1;           // below 0: the clip's end
        glm::vec2 position{0.0f};
        glm::vec2 size{100.0f, 100.0f};
        Keys<glm::vec2> positionKeys;
        Keys<float> scaleKeys, alphaKeys, rotationKeys;
    };

    // Where a layer is at a moment.
    struct Pose {
        bool shown = false;
        glm::vec2 position{0.0f};
        float scale = 1;
        float alpha = 1;
        float rotation = 0;  // degrees about z
    };

    static std::optional<VideoClip> Parse(const Json& data, const std::string& where, std::vector<std::string>& errors);

    float Length() const { return length_; }
    const std::optional<Color>& Background() const { return background_; }
    const std::vector<Layer>& Layers() const { return layers_; }

    Pose Sample(const Layer& layer, float time) const;
    // The first moment after a time at which a layer may change in a jump (it starts,
    // ends, reaches a key or its next line), or the clip's end.
    float NextChangeAfter(float time) const;
    // The layer's line at a moment in a language (then English, then any it has).
    const std::string& Text(const Layer& layer, const std::string& language, float time) const;

private:
    float End(const Layer& layer) const { return layer.end < 0 ? length_ : layer.end; }

    float length_ = 0;
    std::optional<Color> background_;
    std::vector<Layer> layers_;
};

}  // namespace platform
