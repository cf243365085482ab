#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

// How one sound of content/sounds.json is made: an effect of one or more layered
// voices, or a music loop of voices playing note patterns at a tempo.
class SoundRecipe {
public:
    enum class Wave { Sine, Square, Saw, Triangle, Noise };

    struct Envelope {
        float attack = 0.005f;   // seconds up to full level
        float decay = 0;         // seconds down to the sustain level
        float sustain = 1;       // level held while the note lasts
        float release = 0.03f;   // seconds down to silence after it
    };

    // One note of a pattern: its first step, how many steps it lasts, and its pitch
    // (0: the voice's own frequency, written "x").
    struct Note {
        int step = 0;
        int steps = 1;
        float frequency = 0;
    };

    struct Voice {
        Wave wave = Wave::Sine;
        float frequency = 440;     // start of the sweep
        float frequencyTo = 440;   // end of the sweep (the same: no sweep)
        bool linearSweep = false;  // otherwise the pitch moves by equal ratios
        bool pitchedNoise = false; // noise held at the frequency's rate instead of white
        float duty = 0.5f;         // square waves: share of each cycle that is high
        float duration = -1;       // seconds; below 0 in music: as long as each note
        float delay = 0;           // seconds before a layer starts
        float volume = 1;
        float lowpass = 0;         // cut-off in Hz; 0: none
        float highpass = 0;
        float vibratoRate = 0;     // Hz
        float vibratoDepth = 0;    // semitones
        Envelope envelope;
        std::vector<Note> notes;   // music only
        int patternSteps = 0;
    };

    // Reads one recipe; nullopt when it cannot be used, every problem in errors as
    // "WHERE: path: message".
    static std::optional<SoundRecipe> Parse(const Json& data, const std::string& where,
                                            std::vector<std::string>& errors);

    bool music = false;
    bool loop = false;
    float volume = 1;
    float tempo = 120;       // beats a minute (music)
    int stepsPerBeat = 2;    // pattern steps in one beat (music)
    std::vector<Voice> voices;

    float StepSeconds() const { return 60.0f / tempo / static_cast<float>(stepsPerBeat); }
    int Steps() const;  // the longest pattern (music)
    // The length of what the synthesiser makes, in seconds.
    double Seconds() const;

    // "A4" to 440 Hz; 0 when the text is not a note name.
    static float NoteFrequency(const std::string& name);
};

}  // namespace platform
