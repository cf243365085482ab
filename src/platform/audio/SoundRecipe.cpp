/*
 * Turns one sound's JSON into a checked SoundRecipe, and works out pitches and lengths from it.
 * Parse settles first whether the sound is music, then lays each layer or voice over the defaults
 * written on the sound, and hands the merged object to RecipeReader. The reader fills in a Voice
 * and, for music, its pattern of notes. Problems are gathered in one shared list while reading
 * goes on, so a single run can report several; a recipe comes back only if that list has not
 * grown.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/engine/ValueText.h"

namespace platform {

namespace {

// "volume" is in both lists: on the sound itself it scales the whole mix and is not passed down as
// a default, while inside a layer it scales that layer alone.
const char* const kSoundKeys[] = {"layers", "voices", "tempo", "stepsPerBeat", "loop", "volume", "comment"};
const char* const kVoiceKeys[] = {"wave",   "freq",    "sweep",    "duty",    "duration", "delay", "volume",
                            "lowpass", "highpass", "vibrato", "envelope", "notes",   "comment"};

template <size_t N>
bool Among(const char* const (&list)[N], const std::string& key) {
    return std::find_if(std::begin(list), std::end(list), [&](const char* k) { return key == k; }) != std::end(list);
}

// Holds the caller's error list by reference, so the list must outlive the reader. A field that is
// absent or refused keeps the value it had, which is the default from SoundRecipe.h.
class RecipeReader {
public:
    RecipeReader(const std::string& where, std::vector<std::string>& errors) : where_(where), errors_(errors) {}

    void Error(const std::string& path, const std::string& message) {
        errors_.push_back(where_ + ": " + (path.empty() ? "" : path + ": ") + message);
    }

    // A real within [lo, hi]; false (with an error) when present and wrong.
    bool Real(const Json& o, const char* key, float& out, float lo, float hi, const std::string& at) {
        // An absent key counts as success and leaves out alone, so the caller's default stands.
        if (!o.contains(key)) return true;
        const Json& v = o[key];
        // Compared as double, before narrowing, so a number too large for a float is refused here
        // and never converted.
        if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
            std::ostringstream msg;
            msg << "expected a real from " << lo << " to " << hi;
            Error(at + key, msg.str());
            return false;
        }
        out = v.get<float>();
        return true;
    }

    // Reads one merged voice. The prefix in at, such as "layers[1].", goes before each key in the
    // messages. The duration must be read before the last check, which depends on it.
    void Voice(const Json& v, SoundRecipe::Voice& voice, const std::string& at, bool music) {
        for (auto& [key, value] : v.items())
            if (!Among(kVoiceKeys, key)) Error(at + key, "unknown key");
        if (v.contains("wave")) {
            static const std::pair<const char*, SoundRecipe::Wave> waves[] = {
                {"sine", SoundRecipe::Wave::Sine}, {"square", SoundRecipe::Wave::Square},
                {"saw", SoundRecipe::Wave::Saw}, {"triangle", SoundRecipe::Wave::Triangle},
                {"noise", SoundRecipe::Wave::Noise}};
            bool found = false;
            // A value that is not a string equals none of the names, so it ends in the same error
            // as an unknown name.
            for (auto& [name, w] : waves)
                if (v["wave"] == name) {
                    voice.wave = w;
                    found = true;
                }
            if (!found) Error(at + "wave", "expected sine, square, saw, triangle or noise");
        }
        if (v.contains("freq")) {
            const Json& f = v["freq"];
            // The lower bound keeps the frequency off 0, which matters because the synthesiser
            // divides the end of the sweep by its start.
            auto ok = [](const Json& x) { return x.is_number() && x.get<double>() >= 1 && x.get<double>() <= 22050; };
            if (ok(f)) {
                // Both ends are set, or the default end of 440 Hz would turn a plain pitch into a
                // sweep.
                voice.frequency = voice.frequencyTo = f.get<float>();
            } else if (f.is_array() && f.size() == 2 && ok(f[0]) && ok(f[1])) {
                voice.frequency = f[0].get<float>();
                voice.frequencyTo = f[1].get<float>();
            } else {
                Error(at + "freq", "expected Hz from 1 to 22050, or [from, to] for a sweep");
            }
            // The mere presence of "freq", even as a default from the sound, switches a noise
            // voice from white to held noise. Other waves do not look at this flag.
            voice.pitchedNoise = true;
        }
        if (v.contains("sweep")) {
            // Halfway from 100 to 400 Hz, "exp" is at 200 and "linear" at 250.
            if (v["sweep"] == "linear") voice.linearSweep = true;
            else if (v["sweep"] == "exp") voice.linearSweep = false;
            else Error(at + "sweep", "expected \"exp\" or \"linear\"");
        }
        Real(v, "duty", voice.duty, 0.05f, 0.95f, at);
        // The lower bound is above 0, so a negative duration afterwards can only mean that none
        // was accepted.
        Real(v, "duration", voice.duration, 0.001f, 60, at);
        Real(v, "delay", voice.delay, 0, 60, at);
        Real(v, "volume", voice.volume, 0, 1, at);
        Real(v, "lowpass", voice.lowpass, 0, 22050, at);
        Real(v, "highpass", voice.highpass, 0, 22050, at);
        if (v.contains("vibrato")) {
            const Json& vib = v["vibrato"];
            if (!vib.is_object()) Error(at + "vibrato", "expected {\"rate\": Hz, \"depth\": semitones}");
            else {
                for (auto& [key, value] : vib.items())
                    if (key != "rate" && key != "depth") Error(at + "vibrato." + key, "unknown key");
                Real(vib, "rate", voice.vibratoRate, 0, 100, at + "vibrato.");
                Real(vib, "depth", voice.vibratoDepth, 0, 24, at + "vibrato.");
            }
        }
        if (v.contains("envelope")) {
            const Json& e = v["envelope"];
            if (!e.is_object()) Error(at + "envelope", "expected {attack, decay, sustain, release}");
            else {
                for (auto& [key, value] : e.items())
                    if (key != "attack" && key != "decay" && key != "sustain" && key != "release")
                        Error(at + "envelope." + key, "unknown key");
                // Parts left out keep their own defaults: an envelope with only a decay still has
                // the 0.005 s attack and 0.03 s release.
                Real(e, "attack", voice.envelope.attack, 0, 10, at + "envelope.");
                Real(e, "decay", voice.envelope.decay, 0, 10, at + "envelope.");
                Real(e, "sustain", voice.envelope.sustain, 0, 1, at + "envelope.");
                Real(e, "release", voice.envelope.release, 0, 10, at + "envelope.");
            }
        }
        // A refused duration also leaves -1 behind, so an effect then gets both the range message
        // and the one about needing a duration.
        if (music) Notes(v, voice, at);
        else if (v.contains("notes")) Error(at + "notes", "notes belong to music voices (give the sound a tempo)");
        else if (voice.duration < 0) Error(at + "duration", "an effect needs a duration in seconds");
    }

    // Each word except a bar line takes one step. "C4 - . x" gives a note at step 0 lasting 2
    // steps, a rest, and a note at step 3, with patternSteps 4. Notes are stored in rising step
    // order, which the synthesiser relies on when it stops at the first note past the end.
    void Notes(const Json& v, SoundRecipe::Voice& voice, const std::string& at) {
        std::string text;
        // An array's lines are joined with a space before each, so the last word of one and the
        // first of the next stay apart.
        const Json* n = v.contains("notes") ? &v["notes"] : nullptr;
        if (n && n->is_string()) text = n->get<std::string>();
        else if (n && n->is_array() && std::all_of(n->begin(), n->end(), [](const Json& x) { return x.is_string(); }))
            for (auto& line : *n) text += " " + line.get<std::string>();
        else {
            Error(at + "notes", "expected a pattern text like \"C4 - E4 . G4\" (or an array of them)");
            return;
        }
        std::istringstream words(text);
        std::string w;
        int step = 0;
        bool sounding = false;  // a "-" lengthens the note before it
        while (words >> w) {
            if (w == "|") continue;  // bar lines, for reading
            if (step >= 4096) {
                Error(at + "notes", "more than 4096 steps");
                return;
            }
            if (w == "-") {
                // After a rest, or at the very start, there is no note to lengthen, so "-" just
                // passes a step in silence.
                if (sounding) ++voice.notes.back().steps;
            } else if (w == ".") {
                sounding = false;
            } else {
                // "x" has to be told apart before the check below, as its 0 means the voice's own
                // frequency while a 0 from NoteFrequency means a bad name.
                float f = w == "x" ? 0 : SoundRecipe::NoteFrequency(w);
                if (w != "x" && f <= 0) {
                    Error(at + "notes", "\"" + w + "\" is not a note (C4, F#3, Bb2), x, - or .");
                    return;
                }
                voice.notes.push_back({step, 1, f});
                sounding = true;
            }
            ++step;
        }
        // Counts trailing rests too, so a pattern that repeats keeps its full length.
        voice.patternSteps = step;
        if (step == 0) Error(at + "notes", "the pattern is empty");
    }

private:
    std::string where_;
    std::vector<std::string>& errors_;
};

}  // namespace

float SoundRecipe::NoteFrequency(const std::string& name) {
    // Semitones above C, because octave numbers change at C: the table starts at A but A and B
    // hold the highest values.
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return 0;
    // The letter may be in either case, but a flat is a small b only: "bb2" reads as B flat.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int n = semitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++n;
        ++i;
    } else if (name[i] == 'b') {
        --n;
        ++i;
    }
    // Exactly one digit must be left, so "C#", "C10" and "C-1" are refused. The length is tested
    // first, as in "C#" there is no character left to look at.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    int octave = name[i] - '0';
    // A4 gives 12 * 5 + 9 = 69, which is 440 Hz. An accidental may cross the octave: Cb4 gives 59,
    // the same as B3.
    int midi = 12 * (octave + 1) + n;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Shorter patterns repeat up to this length. It is 0 for an effect, whose voices have no pattern.
int SoundRecipe::Steps() const {
    int steps = 0;
    for (auto& v : voices) steps = std::max(steps, v.patternSteps);
    return steps;
}

double SoundRecipe::Seconds() const {
    double seconds = 0;
    if (music) {
        // At the default tempo and steps a step is 60 / 120 / 2 = 0.25 s, so 32 steps last 8 s. A
        // loop ends there, as its tails are wrapped to the start.
        seconds = Steps() * static_cast<double>(StepSeconds());
        if (!loop) {
            double tail = 0;
            // Without a loop the last notes need room to die away. The inner max drops the -1 of a
            // voice that has no duration.
            for (auto& v : voices) tail = std::max(tail, static_cast<double>(std::max(v.duration, 0.0f) + v.envelope.release));
            seconds += tail;
        }
        return seconds;
    }
    // An effect's release falls within its duration, so it is not added: a layer delayed 0.2 s and
    // lasting 0.5 s ends at 0.7 s.
    for (auto& v : voices) seconds = std::max(seconds, static_cast<double>(v.delay + v.duration));
    return seconds;
}

std::optional<SoundRecipe> SoundRecipe::Parse(const Json& data, const std::string& where,
                                              std::vector<std::string>& errors) {
    // The list may already hold errors from elsewhere, so success is judged by whether it grew,
    // not by whether it is empty.
    size_t before = errors.size();
    RecipeReader r(where, errors);
    if (!data.is_object()) {
        r.Error("", "expected an object (a recipe), found " + JsonKindName(data));
        return std::nullopt;
    }
    SoundRecipe recipe;
    // The presence of "tempo" alone makes a sound music, even if its value is then refused. Music
    // loops unless "loop" says otherwise; an effect does not.
    recipe.music = data.contains("tempo");
    recipe.loop = recipe.music;
    r.Real(data, "volume", recipe.volume, 0, 1, "");
    if (recipe.music) {
        r.Real(data, "tempo", recipe.tempo, 20, 400, "");
        float steps = 2;
        // Real also returns true when the key is absent, and the default of 2 passes the
        // whole-number test.
        if (r.Real(data, "stepsPerBeat", steps, 1, 16, "") && steps != std::floor(steps))
            r.Error("stepsPerBeat", "expected a whole number");
        recipe.stepsPerBeat = static_cast<int>(steps);
    } else if (data.contains("stepsPerBeat")) {
        r.Error("stepsPerBeat", "belongs to music (give the sound a tempo)");
    }
    if (data.contains("loop")) {
        if (data["loop"].is_boolean()) recipe.loop = data["loop"].get<bool>();
        else r.Error("loop", "expected a bool");
    }

    // Every voice key written on the sound itself is the default of each layer.
    Json defaults = Json::object();
    // Unknown keys are copied too, so that the check in Voice reports them.
    for (auto& [key, v] : data.items())
        if (!Among(kSoundKeys, key)) defaults[key] = v;
    const char* listKey = recipe.music ? "voices" : "layers";
    const char* otherKey = recipe.music ? "layers" : "voices";
    if (data.contains(otherKey))
        r.Error(otherKey, recipe.music ? "music has voices, not layers" : "an effect has layers; music needs a tempo");
    std::vector<std::pair<Json, std::string>> entries;
    if (data.contains(listKey)) {
        const Json& list = data[listKey];
        if (!list.is_array() || list.empty()) r.Error(listKey, "expected a non-empty array of voices");
        else
            for (size_t i = 0; i < list.size(); ++i) {
                std::string at = std::string(listKey) + "[" + std::to_string(i) + "].";
                if (!list[i].is_object()) {
                    r.Error(at, "expected an object");
                    continue;
                }
                Json merged = defaults;
                // Keys are replaced whole, not merged deeper: a layer that gives its own envelope
                // loses the sound's envelope entirely, and parts it leaves out fall back to the
                // built-in defaults.
                for (auto& [key, v] : list[i].items()) merged[key] = v;
                entries.emplace_back(merged, at);
            }
    } else if (recipe.music) {
        r.Error("voices", "music needs voices");
    } else {
        // An effect without "layers" is itself the one layer, so its messages carry no prefix.
        entries.emplace_back(defaults, "");
    }
    // Every voice is synthesised at load: a sound of a million layers or an hour's pattern
    // would stall the game and take its memory.
    constexpr size_t kMostVoices = 64;
    constexpr double kMostSeconds = 120;
    if (entries.size() > kMostVoices) {
        r.Error(listKey, std::to_string(entries.size()) + " voices, more than " + std::to_string(kMostVoices));
        return std::nullopt;
    }
    for (auto& [json, at] : entries) {
        Voice v;
        r.Voice(json, v, at, recipe.music);
        recipe.voices.push_back(std::move(v));
    }
    // The length is worked out only when nothing has failed, as refused voices may be half filled.
    // The step limit alone is not enough: at tempo 20 with 1 step a beat, 4096 steps would last
    // 12288 s.
    if (errors.size() == before && recipe.Seconds() > kMostSeconds)
        r.Error("", "lasts " + std::to_string(static_cast<long long>(recipe.Seconds())) + " s, more than " +
                        std::to_string(static_cast<long long>(kMostSeconds)) + " s");
    if (errors.size() != before) return std::nullopt;
    return recipe;
}

}  // namespace platform
