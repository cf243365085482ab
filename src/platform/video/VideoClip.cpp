/*
 * Turns the JSON of a video into a checked timeline and answers what it shows at a given time.
 * Parse gathers every problem it meets and yields a clip only when there was none, so the other
 * methods can rely on ordered keys and non-empty line lists. Sample, Text and NextChangeAfter read
 * the parsed layers without changing them, which lets one clip be sampled at any time and in any
 * order. Times are seconds from the clip's start.
 */
#include "platform/video/VideoClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ValueText.h"

namespace platform {

namespace {

// The accepted keys of a layer; others are reported as unknown. "comment" is accepted but never
// read.
const char* const kLayerKeys[] = {"name",  "sprite", "text",  "color",    "fontSize", "alignment", "start",
                            "end",   "position", "size", "keys",    "comment"};
const char* const kKeyKeys[] = {"time", "position", "scale", "alpha", "rotation", "comment"};

template <size_t N>
bool Among(const char* const (&list)[N], const std::string& key) {
    // key is a std::string, so this compares the text and not the pointers.
    return std::find_if(std::begin(list), std::end(list), [&](const char* k) { return key == k; }) != std::end(list);
}

bool Vec2(const Json& j, glm::vec2& out) {
    // out is written only on success, so a caller's default survives a bad value.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

bool ReadColor(const Json& j, Color& out) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // A colour of three numbers keeps the alpha of 1 set here.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Accepts one text or an array of texts. An empty array is refused, so a stored list has at least
// one line and Text can index it. On failure out may be partly filled, and callers use it only on
// true.
bool Lines(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        out = {j.get<std::string>()};
        return true;
    }
    if (!j.is_array() || j.empty()) return false;
    out.clear();
    for (auto& l : j) {
        if (!l.is_string()) return false;
        out.push_back(l.get<std::string>());
    }
    return true;
}

// The value of a keyed property at a time: the first key's value before it, the last key's after
// it, linear in between. Keys 0 at 1 s and 10 at 3 s give 5 at 2 s. The keys must be in time
// order, which Parse enforces.
template <class T>
T SampleKeys(const VideoClip::Keys<T>& keys, float time, const T& otherwise) {
    if (keys.empty()) return otherwise;
    if (time <= keys.front().first) return keys.front().second;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        auto& [t0, v0] = keys[i];
        auto& [t1, v1] = keys[i + 1];
        // Strict, so at a later key's own time the search moves on to the span that starts there.
        // Two keys sharing a time therefore make a jump, and the second one's value holds from
        // that moment.
        if (time < t1) {
            float f = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
            return v0 + (v1 - v0) * f;
        }
    }
    return keys.back().second;
}

}  // namespace

std::optional<VideoClip> VideoClip::Parse(const Json& data, const std::string& where, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success is judged by whether it grew.
    size_t before = errors.size();
    auto error = [&](const std::string& path, const std::string& message) {
        errors.push_back(where + ": " + (path.empty() ? "" : path + ": ") + message);
    };
    if (!data.is_object()) {
        error("", "expected an object with \"length\" and \"layers\", found " + JsonKindName(data));
        return std::nullopt;
    }
    VideoClip clip;
    for (auto& [key, v] : data.items())
        if (key != "length" && key != "background" && key != "layers" && key != "comment") error(key, "unknown key");
    // The type test comes before get, which throws on a value that is not a number. The same order
    // is kept for the fields below.
    if (!data.contains("length") || !data["length"].is_number() || data["length"].get<float>() <= 0)
        error("length", "expected the length in seconds (more than 0)");
    else
        clip.length_ = data["length"].get<float>();
    if (data.contains("background")) {
        Color c;
        if (ReadColor(data["background"], c)) clip.background_ = c;
        else error("background", "expected a colour of 3 or 4 reals");
    }
    const Json* layers = data.contains("layers") ? &data["layers"] : nullptr;
    if (layers && !layers->is_array()) error("layers", "expected an array of layers");
    for (size_t i = 0; layers && layers->is_array() && i < layers->size(); ++i) {
        const Json& l = (*layers)[i];
        std::string at = "layers[" + std::to_string(i) + "]";
        if (!l.is_object()) {
            error(at, "expected an object");
            continue;
        }
        for (auto& [key, v] : l.items())
            if (!Among(kLayerKeys, key)) error(at + "." + key, "unknown key");
        Layer layer;
        // A layer without a usable name is called after its index, such as layer0.
        layer.name = "layer" + std::to_string(i);
        if (l.contains("name")) {
            if (l["name"].is_string() && !l["name"].get<std::string>().empty()) layer.name = l["name"].get<std::string>();
            else error(at + ".name", "expected a text");
        }
        // The presence of both keys is enough, even when the sprite is null.
        if (l.contains("sprite") && l.contains("text")) error(at, "a layer is a picture (sprite) or a text, not both");
        // A null sprite leaves the name empty, which stands for a plain box.
        if (l.contains("sprite") && !l["sprite"].is_null()) {
            if (l["sprite"].is_string()) layer.sprite = l["sprite"].get<std::string>();
            else error(at + ".sprite", "expected a sprite name or null");
        }
        if (l.contains("text")) {
            layer.text = true;
            const Json& t = l["text"];
            std::vector<std::string> lines;
            if (Lines(t, lines)) {
                // A text given without languages is filed under "", where Text finds it for
                // whatever language is asked.
                layer.lines[""] = lines;
            } else if (t.is_object() && !t.empty()) {
                for (auto& [lang, v] : t.items()) {
                    if (Lines(v, lines)) layer.lines[lang] = lines;
                    else error(at + ".text." + lang, "expected a text or an array of texts");
                }
            } else {
                error(at + ".text", "expected a text, an array of texts, or {language: text or texts}");
            }
        }
        if (l.contains("color") && !ReadColor(l["color"], layer.color)) error(at + ".color", "expected a colour of 3 or 4 reals");
        if (l.contains("fontSize")) {
            if (l["fontSize"].is_number() && l["fontSize"].get<float>() > 0) layer.fontSize = l["fontSize"].get<float>();
            else error(at + ".fontSize", "expected a size above 0");
        }
        // Taken over unchecked; its form is judged when the player writes it to the label.
        if (l.contains("alignment")) layer.alignment = l["alignment"];
        for (const char* key : {"start", "end"}) {
            if (!l.contains(key)) continue;
            // A written end cannot be negative, so the default of -1 always means that none was
            // given and End uses the clip's length.
            if (!l[key].is_number() || l[key].get<float>() < 0) error(at + "." + key, "expected seconds (0 or more)");
            else (std::string(key) == "start" ? layer.start : layer.end) = l[key].get<float>();
        }
        if (layer.end >= 0 && layer.end < layer.start) error(at + ".end", "ends before it starts");
        if (l.contains("position") && !Vec2(l["position"], layer.position)) error(at + ".position", "expected [x, y]");
        if (l.contains("size") && !Vec2(l["size"], layer.size)) error(at + ".size", "expected [width, height]");
        const Json* keys = l.contains("keys") ? &l["keys"] : nullptr;
        if (keys && !keys->is_array()) error(at + ".keys", "expected an array of keyframes");
        // Starts below zero so that a first key at 0 passes. A key with a refused time does not
        // move it.
        float last = -1;
        for (size_t k = 0; keys && keys->is_array() && k < keys->size(); ++k) {
            const Json& key = (*keys)[k];
            std::string kat = at + ".keys[" + std::to_string(k) + "]";
            if (!key.is_object() || !key.contains("time") || !key["time"].is_number()) {
                error(kat, "expected {\"time\": seconds, ...}");
                continue;
            }
            for (auto& [name, v] : key.items())
                if (!Among(kKeyKeys, name)) error(kat + "." + name, "unknown key");
            float time = key["time"].get<float>();
            if (time < last || time < 0) {
                error(kat + ".time", "key times must not be negative and must not go back");
                continue;
            }
            last = time;
            glm::vec2 p;
            // Each property has its own list, and a key adds only to those it names. With alpha at
            // 0 s and 4 s and just a position at 2 s, alpha still runs straight from 0 s to 4 s.
            if (key.contains("position")) {
                if (Vec2(key["position"], p)) layer.positionKeys.emplace_back(time, p);
                else error(kat + ".position", "expected [x, y]");
            }
            auto real = [&](const char* name, Keys<float>& into) {
                if (!key.contains(name)) return;
                if (key[name].is_number()) into.emplace_back(time, key[name].get<float>());
                else error(kat + "." + name, "expected a real");
            };
            real("scale", layer.scaleKeys);
            real("alpha", layer.alphaKeys);
            real("rotation", layer.rotationKeys);
        }
        clip.layers_.push_back(std::move(layer));
    }
    if (errors.size() != before) return std::nullopt;
    return clip;
}

VideoClip::Pose VideoClip::Sample(const Layer& layer, float time) const {
    Pose p;
    // Both ends are inclusive, so a layer that lasts to the clip's end is still shown at exactly
    // that time, where a finished video rests.
    p.shown = time >= layer.start && time <= End(layer);
    p.position = SampleKeys(layer.positionKeys, time, layer.position);
    p.scale = SampleKeys(layer.scaleKeys, time, 1.0f);
    // Keys may hold alphas outside 0 to 1; the result is limited after interpolation.
    p.alpha = std::clamp(SampleKeys(layer.alphaKeys, time, 1.0f), 0.0f, 1.0f);
    p.rotation = SampleKeys(layer.rotationKeys, time, 0.0f);
    return p;
}

float VideoClip::NextChangeAfter(float time) const {
    // Starting from the length caps the result: moments beyond the clip's end are never returned.
    float next = length_;
    auto consider = [&](float t) {
        // Strictly later, or a caller standing on a key would be given that same moment again.
        if (t > time) next = std::min(next, t);
    };
    for (const Layer& layer : layers_) {
        float end = End(layer);
        consider(layer.start);
        consider(end);
        for (auto& k : layer.positionKeys) consider(k.first);
        // The three lists share a type, so pointers to them can be walked in one loop.
        for (auto* keys : {&layer.scaleKeys, &layer.alphaKeys, &layer.rotationKeys})
            for (auto& k : *keys) consider(k.first);
        size_t most = 0;
        for (auto& [language, lines] : layer.lines) most = std::max(most, lines.size());
        // The line changes inside the layer's span: for three lines from 2 s to 8 s they fall at 4
        // s and 6 s. The start itself was considered above.
        for (size_t i = 1; i < most; ++i)
            consider(layer.start + (end - layer.start) * static_cast<float>(i) / static_cast<float>(most));
    }
    return next;
}

const std::string& VideoClip::Text(const Layer& layer, const std::string& language, float time) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    if (layer.lines.empty()) return none;
    // The order is the language asked for, the text common to all, English, then the first in the
    // map's order.
    auto it = layer.lines.find(language);
    if (it == layer.lines.end()) it = layer.lines.find("");
    if (it == layer.lines.end()) it = layer.lines.find("en");
    if (it == layer.lines.end()) it = layer.lines.begin();
    const auto& lines = it->second;
    float span = End(layer) - layer.start;
    size_t n = lines.size();
    size_t i = 0;
    // A layer that starts and ends at one moment has no span to divide by and shows its first
    // line.
    if (n > 1 && span > 0) {
        float share = (time - layer.start) / span;
        // From 2 s to 8 s with three lines, 5 s gives 0.5 * 3 = 1.5 and so index 1. At 8 s the
        // product is 3 and is held to 2; times before the start are held to 0.
        i = static_cast<size_t>(std::clamp(std::floor(share * static_cast<float>(n)), 0.0f, static_cast<float>(n - 1)));
    }
    return lines[i];
}

}  // namespace platform
