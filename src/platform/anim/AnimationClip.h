#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

// A keyframed clip of content/clips/NAME.json: tracks on the player's own object or a
// descendant, each on the local transform, the shown state, or a component member.
class AnimationClip {
public:
    enum class Target { Position, Rotation, Scale, Active, Member };

    struct Track {
        std::string path;       // below the player's object; empty for the object itself
        Target target = Target::Position;
        std::string component;  // for members: "SpriteRenderer" of "SpriteRenderer.color"
        std::string member;     // and "color"
        bool step = false;      // holds each key until the next instead of blending
        bool relative = false;  // position and rotation keys add to where the target was
        int width = 0;          // reals per key; 0 for keys that are not numbers (bools, names)
        std::vector<float> times;
        std::vector<std::array<float, 4>> numbers;  // when width > 0
        std::vector<Json> values;                   // when width == 0
        std::string Describe() const;               // "Body/SpriteRenderer.color" for messages
    };

    // Reads a clip file's data; nullopt when it cannot be used, with every problem
    // added to errors as "WHERE: path: message".
    static std::optional<AnimationClip> Parse(const Json& data, const std::string& where,
                                              std::vector<std::string>& errors);

    float Length() const { return length_; }
    bool Loop() const { return loop_ && length_ > 0; }
    const std::vector<Track>& Tracks() const { return tracks_; }

    // The track's value at a time: the first key before it, the last after it, linear
    // (or held, for step tracks) between. Numbers come back as width reals.
    static std::array<float, 4> SampleNumbers(const Track& track, float time);
    // The same, starting from the key found last time (`hint`, updated).
    static std::array<float, 4> SampleNumbers(const Track& track, float time, size_t& hint);
    static const Json& SampleValue(const Track& track, float time);
    // The value as a member write takes it: a real, an array of reals, or the key itself.
    static Json Sample(const Track& track, float time);

    // Time inside the clip after playing for some seconds (wrapped when it loops).
    float Wrap(float elapsed) const;
    // The first key of any track after a time (where a held value may change); a looping
    // clip's end when none is left; infinity otherwise.
    float NextKeyAfter(float time) const;

private:
    float length_ = 0;
    bool loop_ = false;
    std::vector<Track> tracks_;
};

}  // namespace platform
