/*
 * Turns clip JSON into checked tracks of keys and samples those tracks by time. Parse collects
 * problems instead of stopping at the first and gives a clip only when it added none. The samplers
 * lean on the shape it ensures: times never go back, and each time has one entry at the same index
 * in either numbers or values. Wrap maps elapsed seconds to the clip time that the samplers take,
 * and NextKeyAfter tells when a held value may next change.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/MemberWriter.h"
#include "platform/engine/ValueText.h"

namespace platform {

namespace {

const char* const kTrackKeys[] = {"path", "property", "keys", "interpolation", "relative", "comment"};

// Index of the last key at or before time (0 before the first).
size_t KeyBefore(const std::vector<float>& times, float time) {
    // upper_bound finds the first key later than time, so the one before it is the answer. With
    // keys at 0, 1, 1 and 2 and time 1 it lands on index 3 and gives 2: of two keys at the same
    // time the later one wins, which lets a track jump.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// Reads a key value into reals; width 0 when it is not a number or an array of 2 to 4 reals.
int Reals(const Json& v, std::array<float, 4>& out) {
    // A 0 can come back after some parts of out were already written, so out counts only when the
    // width is above 0. Booleans, texts and arrays of another size all give 0, and Parse then
    // keeps the key as Json.
    if (v.is_number()) {
        out = {v.get<float>(), 0, 0, 0};
        return 1;
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 4) return 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return 0;
        out[i] = v[i].get<float>();
    }
    return static_cast<int>(v.size());
}

}  // namespace

std::string AnimationClip::Track::Describe() const {
    std::string what;
    switch (target) {
        case Target::Position: what = "position"; break;
        case Target::Rotation: what = "rotation"; break;
        case Target::Scale: what = "scale"; break;
        case Target::Active: what = "active"; break;
        case Target::Member: what = component + "." + member; break;
    }
    return path.empty() ? what : path + "/" + what;
}

std::optional<AnimationClip> AnimationClip::Parse(const Json& data, const std::string& where,
                                                  std::vector<std::string>& errors) {
    // errors may already hold problems of other files, so success is judged by whether this call
    // added any, not by the list being empty.
    size_t before = errors.size();
    auto error = [&](const std::string& path, const std::string& message) {
        errors.push_back(where + ": " + (path.empty() ? "" : path + ": ") + message);
    };
    if (!data.is_object()) {
        error("", "expected an object with \"tracks\", found " + JsonKindName(data));
        return std::nullopt;
    }
    AnimationClip clip;
    // A misspelt key is reported rather than ignored, and like any other problem it makes the
    // whole clip unusable.
    for (auto& [key, v] : data.items())
        if (key != "length" && key != "loop" && key != "tracks" && key != "comment") error(key, "unknown key");
    if (data.contains("loop")) {
        if (data["loop"].is_boolean()) clip.loop_ = data["loop"].get<bool>();
        else error("loop", "expected a bool, found " + JsonKindName(data["loop"]));
    }
    const Json* tracks = data.contains("tracks") ? &data["tracks"] : nullptr;
    if (!tracks || !tracks->is_array()) {
        error("tracks", "expected an array of tracks");
        // Without an array of tracks nothing more can be checked, so this ends early; problems
        // inside tracks are gathered instead.
        return std::nullopt;
    }
    float lastKey = 0;
    for (size_t i = 0; i < tracks->size(); ++i) {
        const Json& t = (*tracks)[i];
        // Where a problem is, spelled only when there is one.
        auto At = [i] { return "tracks[" + std::to_string(i) + "]"; };
        if (!t.is_object()) {
            error(At(), "expected an object, found " + JsonKindName(t));
            continue;
        }
        for (auto& [key, v] : t.items())
            if (std::find(std::begin(kTrackKeys), std::end(kTrackKeys), key) == std::end(kTrackKeys))
                error(At() + "." + key, "unknown key");
        Track track;
        if (t.contains("path")) {
            if (t["path"].is_string()) track.path = t["path"].get<std::string>();
            else error(At() + ".path", "expected a text, found " + JsonKindName(t["path"]));
        }
        // "." is another way to write the player's own object, which the rest of the code knows as
        // the empty path.
        if (track.path == ".") track.path.clear();
        if (!t.contains("property") || !t["property"].is_string()) {
            error(At() + ".property", "expected a text (position, rotation, scale, active or Type.field)");
            continue;
        }
        std::string property = t["property"].get<std::string>();
        if (property == "position") track.target = Target::Position;
        else if (property == "rotation") track.target = Target::Rotation;
        else if (property == "scale") track.target = Target::Scale;
        else if (property == "active") track.target = Target::Active;
        else {
            auto dot = property.find('.');
            // The split is at the first dot, so "A.b.c" gives component "A" and member "b.c". Both
            // sides must have text: ".color" fails on dot == 0 and "Sprite." on dot + 1 == size.
            if (dot == std::string::npos || dot == 0 || dot + 1 == property.size()) {
                error(At() + ".property", "\"" + property + "\" is not position, rotation, scale, active or Type.field");
                continue;
            }
            track.target = Target::Member;
            track.component = property.substr(0, dot);
            track.member = property.substr(dot + 1);
        }
        if (t.contains("interpolation")) {
            const Json& mode = t["interpolation"];
            if (mode == "step") track.step = true;
            else if (mode != "linear") error(At() + ".interpolation", "expected \"linear\" or \"step\"");
        }
        if (t.contains("relative")) {
            // "relative": false is accepted on any track; only true is limited to position and
            // rotation.
            if (!t["relative"].is_boolean()) error(At() + ".relative", "expected a bool");
            else if (t["relative"] == true && track.target != Target::Position && track.target != Target::Rotation)
                error(At() + ".relative", "only position and rotation tracks can be relative");
            else track.relative = t["relative"].get<bool>();
        }
        const Json* keys = t.contains("keys") ? &t["keys"] : nullptr;
        if (!keys || !keys->is_array() || keys->empty()) {
            error(At() + ".keys", "expected a non-empty array of [time, value] keys");
            continue;
        }
        // A bad key clears ok but the loop goes on, so the other keys of the track are checked
        // too; the track is dropped after the loop.
        bool ok = true;
        for (size_t k = 0; k < keys->size(); ++k) {
            const Json& key = (*keys)[k];
            auto KeyAt = [&At, k] { return At() + ".keys[" + std::to_string(k) + "]"; };
            if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
                error(KeyAt(), "expected [time, value]");
                ok = false;
                continue;
            }
            float time = key[0].get<float>();
            // Equal times pass, as they make a jump. The order matters because KeyBefore and
            // NextKeyAfter search times by halves, which gives wrong keys on an unsorted list.
            // Refused keys are not stored, so back() is the last accepted time.
            if (time < 0 || (!track.times.empty() && time < track.times.back())) {
                error(KeyAt(), "key times must not be negative and must not go back");
                ok = false;
                continue;
            }
            std::array<float, 4> reals{};
            int width = Reals(key[1], reals);
            // The first key decides the width for the track. Since later keys must match it, a
            // track fills only one of numbers and values.
            if (k == 0) track.width = width;
            if (width != track.width) {
                error(KeyAt(), "every key of a track needs the same kind of value");
                ok = false;
                continue;
            }
            // Width alone settles the transforms: rotation takes one angle or all three, never
            // two. Active needs the Json type as well, because a text has width 0 just like a
            // bool.
            bool fits = true;
            switch (track.target) {
                case Target::Position: fits = width == 2 || width == 3; break;
                case Target::Scale: fits = width >= 1 && width <= 3; break;
                case Target::Rotation: fits = width == 1 || width == 3; break;
                case Target::Active: fits = key[1].is_boolean(); break;
                case Target::Member: break;
            }
            if (!fits) {
                // Indexed by the number of the Target, so the texts must stay in the order of that
                // enum. Member accepts every width and never gets here, hence its empty text.
                static const char* const expected[] = {"[x, y] or [x, y, z]", "degrees about z or [x, y, z] degrees",
                                                 "a real or [x, y] or [x, y, z]", "true or false", ""};
                error(KeyAt(), std::string("expected ") + expected[static_cast<int>(track.target)]);
                ok = false;
                continue;
            }
            // times grows together with numbers or values, so one index found in times fits the
            // other list.
            track.times.push_back(time);
            if (width > 0) track.numbers.push_back(reals);
            else track.values.push_back(key[1]);
        }
        if (!ok) continue;
        if (track.width == 0) track.step = true;  // bools and names cannot blend
        // back() is valid here: keys was not empty and ok means that every key was stored.
        lastKey = std::max(lastKey, track.times.back());
        clip.tracks_.push_back(std::move(track));
    }
    // The last key of all tracks ends the clip unless the file says otherwise. With keys up to 1.5
    // and "length": 2, the final values are held for another half second before the clip ends or
    // loops.
    clip.length_ = lastKey;
    if (data.contains("length")) {
        const Json& l = data["length"];
        if (l.is_number() && l.get<float>() >= 0) clip.length_ = l.get<float>();
        else error("length", "expected a real of 0 or more seconds");
    }
    if (errors.size() != before) return std::nullopt;
    return clip;
}

std::array<float, 4> AnimationClip::SampleNumbers(const Track& track, float time) {
    // A hint of 0 that is thrown away: for callers that sample once and have no place to keep the
    // last key.
    size_t hint = 0;
    return SampleNumbers(track, time, hint);
}

std::array<float, 4> AnimationClip::SampleNumbers(const Track& track, float time, size_t& hint) {
    if (track.numbers.empty()) return {};
    // Time mostly moves on within one pair of keys: the last key found is tried first.
    const auto& times = track.times;
    size_t i = hint;
    // The hint holds when key i is at or before time and the next key is later. For keys at 0, 1
    // and 2 and hint 1, time 1.4 keeps it, while time 2 searches again and sets it to 2. An index
    // out of range or a jump back in time also just leads to a search, so a stale hint costs time
    // but not correctness.
    if (!(i < times.size() && times[i] <= time && (i + 1 == times.size() || time < times[i + 1])))
        hint = i = KeyBefore(times, time);
    // No blend for a step track, at or after the last key, and at or before key i, which covers
    // times before the first key. Past this line i + 1 is a valid index.
    if (track.step || i + 1 >= track.times.size() || time <= track.times[i]) return track.numbers[i];
    float t0 = track.times[i], t1 = track.times[i + 1];
    // For keys 0 at 1 s and 10 at 3 s, time 1.5 gives f = 0.5 / 2 = 0.25 and a value of 2.5.
    float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
    std::array<float, 4> out{};
    // All four parts are blended whatever the width; those beyond it are 0 in both keys and stay
    // 0.
    for (size_t c = 0; c < 4; ++c) out[c] = track.numbers[i][c] + (track.numbers[i + 1][c] - track.numbers[i][c]) * f;
    return out;
}

const Json& AnimationClip::SampleValue(const Track& track, float time) {
    // The function returns a reference, so the null for a track without values must outlive the
    // call. Otherwise the reference points into the track and is good only as long as the track
    // is.
    static const Json none;
    if (track.values.empty()) return none;
    return track.values[KeyBefore(track.times, time)];
}

Json AnimationClip::Sample(const Track& track, float time) {
    if (track.width == 0) return SampleValue(track, time);
    std::array<float, 4> v = SampleNumbers(track, time);
    // A single real goes out bare, not as an array of one, matching how the key was written.
    if (track.width == 1) return MemberWriter::Number(v[0]);
    Json a = Json::array();
    for (int c = 0; c < track.width; ++c) a.push_back(MemberWriter::Number(v[static_cast<size_t>(c)]));
    return a;
}

float AnimationClip::Wrap(float elapsed) const {
    // Loop() is false for a length of 0, so fmod below never divides by zero. A clip that does not
    // loop stays at its end.
    if (!Loop()) return std::clamp(elapsed, 0.0f, length_);
    float t = std::fmod(elapsed, length_);
    // fmod keeps the sign of elapsed, so negative times are moved up by one length. With length 2,
    // an elapsed 5 gives 1 and -0.5 gives 1.5.
    return t < 0 ? t + length_ : t;
}

float AnimationClip::NextKeyAfter(float time) const {
    float next = std::numeric_limits<float>::infinity();
    for (const Track& t : tracks_) {
        // Strictly after: a key exactly at time is passed over, so asking again from the key just
        // reached moves on to the next one.
        auto it = std::upper_bound(t.times.begin(), t.times.end(), time);
        if (it != t.times.end()) next = std::min(next, *it);
    }
    // A looping clip starts over at length_, so keys beyond it are not reached. With length 2 and
    // the next key at 3, or with no key left, the answer is 2.
    if (Loop() && next > length_) next = length_;
    return next;
}

}  // namespace platform
