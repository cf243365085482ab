#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Smooths the jump of a saw or square edge over one sample, which keeps high notes
// from folding back as harsh tones.
float Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0;
}

// The recipe's noise, the same on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t State() const { return state_; }
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

struct NoteSpan {
    double start;      // seconds from the buffer's start
    double gate;       // seconds the note is held
    double total;      // gate and release
    double fromHz, toHz;
};

float EnvelopeAt(const SoundRecipe::Envelope& e, double t, double gate) {
    auto held = [&](double x) {
        if (x < e.attack) return x / e.attack;
        x -= e.attack;
        if (x < e.decay) return 1.0 - (1.0 - e.sustain) * (x / e.decay);
        return static_cast<double>(e.sustain);
    };
    if (t < gate) return static_cast<float>(held(t));
    double level = held(gate);
    if (e.release <= 0) return 0;
    double r = 1.0 - (t - gate) / e.release;
    return static_cast<float>(r > 0 ? level * r : 0);
}

// Adds one note of a voice into the part of a sound of `size` samples that `out` holds,
// from sample `lo` on; with wrap, samples past the end come in again at the start.
void AddNote(const SoundRecipe::Voice& v, const NoteSpan& n, Noise& noise, int rate, size_t size, size_t lo,
             std::vector<float>& out, bool wrap) {
    const double sr = rate;
    const size_t hi = lo + out.size();
    size_t first = static_cast<size_t>(std::llround(n.start * sr));
    size_t count = static_cast<size_t>(std::llround(n.total * sr));
    double phase = 0;
    float held = noise.Next();
    double low = 0, lowForHigh = 0;
    const double aLow = v.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * v.lowpass / sr) : 1.0;
    const double aHigh = v.highpass > 0 ? 1.0 - std::exp(-kTwoPi * v.highpass / sr) : 0.0;
    const double ratio = n.toHz / n.fromHz;
    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (at >= size) {
            if (!wrap || size == 0) break;
            at %= size;
        }
        double t = static_cast<double>(i) / sr;
        double share = n.total > 0 ? t / n.total : 0;
        double hz = v.linearSweep ? n.fromHz + (n.toHz - n.fromHz) * share : n.fromHz * std::pow(ratio, share);
        if (v.vibratoDepth > 0) hz *= std::pow(2.0, v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
        double dt = std::min(hz / sr, 0.5);
        float s = 0;
        switch (v.wave) {
            case SoundRecipe::Wave::Sine: s = static_cast<float>(std::sin(kTwoPi * phase)); break;
            case SoundRecipe::Wave::Square: {
                s = phase < v.duty ? 1.0f : -1.0f;
                s += Blep(phase, dt);
                s -= Blep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
                s -= 2.0f * v.duty - 1.0f;  // a narrow pulse is off-centre; the speaker should not be
                break;
            }
            case SoundRecipe::Wave::Saw: s = static_cast<float>(2.0 * phase - 1.0) - Blep(phase, dt); break;
            case SoundRecipe::Wave::Triangle: s = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5)); break;
            case SoundRecipe::Wave::Noise: s = v.pitchedNoise ? held : noise.Next(); break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            held = noise.Next();
        }
        double x = s;
        low += aLow * (x - low);
        x = low;
        if (aHigh > 0) {
            lowForHigh += aHigh * (x - lowForHigh);
            x -= lowForHigh;
        }
        if (at >= lo && at < hi) out[at - lo] += static_cast<float>(x * v.volume * EnvelopeAt(v.envelope, t, n.gate));
    }
}

// Every note of a music recipe in the order the whole sound adds them: its voice, its
// span and its noise generator's seed (the voice's, as the notes before it left it
// when `plan` is given).
template <class Each>
void ForEachNote(const SoundRecipe& recipe, int rate, Each&& each) {
    uint32_t seed = 0x9E3779B9u;
    for (const SoundRecipe::Voice& v : recipe.voices) {
        Noise noise(seed);
        seed = seed * 1664525u + 1013904223u;
        if (!recipe.music) {
            double release = std::min(static_cast<double>(v.envelope.release), static_cast<double>(v.duration));
            each(v, NoteSpan{v.delay, v.duration - release, v.duration, v.frequency, v.frequencyTo}, noise);
            continue;
        }
        const double step = recipe.StepSeconds();
        const int steps = recipe.Steps();
        const double sweep = static_cast<double>(v.frequencyTo) / v.frequency;
        // Shorter patterns repeat until the longest one ends.
        for (int offset = 0; v.patternSteps > 0 && offset < steps; offset += v.patternSteps) {
            for (const SoundRecipe::Note& note : v.notes) {
                if (offset + note.step >= steps) break;
                double from = note.frequency > 0 ? note.frequency : v.frequency;
                NoteSpan span;
                span.start = (offset + note.step) * step;
                if (v.duration > 0) {
                    span.total = v.duration;
                    span.gate = std::max(0.0, static_cast<double>(v.duration - v.envelope.release));
                } else {
                    span.gate = note.steps * step;
                    span.total = span.gate + v.envelope.release;
                }
                span.fromHz = from;
                span.toHz = from * sweep;
                each(v, span, noise);
            }
        }
    }
    (void)rate;
}

size_t SampleCount(const SoundRecipe& recipe, int rate) {
    return static_cast<size_t>(std::llround(recipe.Seconds() * rate));
}

}  // namespace

SoundBuffer Synth::Render(const SoundRecipe& recipe, int sampleRate) {
    SoundBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.loop = recipe.loop;
    buffer.samples.assign(SampleCount(recipe, sampleRate), 0.0f);
    const size_t size = buffer.samples.size();
    ForEachNote(recipe, sampleRate, [&](const SoundRecipe::Voice& v, const NoteSpan& span, Noise& noise) {
        AddNote(v, span, noise, sampleRate, size, 0, buffer.samples, recipe.music && recipe.loop);
    });
    float peak = 0;
    for (float& s : buffer.samples) {
        s *= recipe.volume;
        peak = std::max(peak, std::abs(s));
    }
    if (peak > kCeiling)
        for (float& s : buffer.samples) s *= kCeiling / peak;
    return buffer;
}

Synth::Plan Synth::MakePlan(const SoundRecipe& recipe, int sampleRate) {
    Plan plan;
    plan.sampleRate = sampleRate;
    plan.samples = SampleCount(recipe, sampleRate);
    // The whole sound once (a pass of its own per piece would cost as much again, and
    // this runs for every loop at start-up): where each note's noise starts, and the
    // peak. Only the plan is kept.
    std::vector<float> whole(plan.samples, 0.0f);
    ForEachNote(recipe, sampleRate, [&](const SoundRecipe::Voice& v, const NoteSpan& span, Noise& noise) {
        plan.noise.push_back(noise.State());
        AddNote(v, span, noise, sampleRate, plan.samples, 0, whole, recipe.music && recipe.loop);
    });
    float peak = 0;
    for (float s : whole) peak = std::max(peak, std::abs(s * recipe.volume));
    plan.peak = peak;
    return plan;
}

void Synth::Mix(const SoundRecipe& recipe, const Plan& plan, size_t first, size_t count, std::vector<float>& out) {
    out.assign(count, 0.0f);
    const size_t last = first + count;
    const bool wrap = recipe.music && recipe.loop;
    size_t k = 0;
    ForEachNote(recipe, plan.sampleRate, [&](const SoundRecipe::Voice& v, const NoteSpan& span, Noise&) {
        const uint32_t state = plan.noise[k++];
        size_t from = static_cast<size_t>(std::llround(span.start * plan.sampleRate));
        size_t to = from + static_cast<size_t>(std::llround(span.total * plan.sampleRate));
        // Only notes that sound in this piece are played (from their start, as their
        // filters and phase run on from there).
        bool wraps = wrap && to > plan.samples;
        if (!wraps && (from >= last || to <= first)) return;
        Noise noise(state);
        AddNote(v, span, noise, plan.sampleRate, plan.samples, first, out, wrap);
    });
}

void Synth::RenderPiece(const SoundRecipe& recipe, const Plan& plan, size_t first, size_t count, int16_t* out) {
    std::vector<float> piece;
    Mix(recipe, plan, first, count, piece);
    for (size_t i = 0; i < count; ++i) {
        float s = piece[i] * recipe.volume;
        if (plan.peak > kCeiling) s *= kCeiling / plan.peak;
        out[i] = Pcm16::FromSample(s);
    }
}

}  // namespace platform
