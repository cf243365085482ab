/*
 * Renders sound recipes, written as JSON text or taken from the game's content, and checks the
 * samples that come out. A recipe goes from text through SoundRecipe::Parse to Synth::Render, and
 * the resulting buffer is measured by length, peak, loudness and pitch. Other tests feed the
 * parser faulty recipes and look at its first error, load the game's own sounds through SoundBank,
 * compare music rendered in pieces with the same music rendered whole, and write a buffer to disk.
 * The tests share no state beyond the two helpers at the top.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WaveFile.h"
#include "platform/engine/Content.h"

using namespace platform;

namespace {

// A recipe that fails to parse marks the test as failed but does not stop it: the caller goes on
// with a default SoundRecipe. The message falls back to empty text because front() must not be
// called on an empty list.
SoundRecipe Recipe(const std::string& text) {
    std::vector<std::string> errors;
    auto r = SoundRecipe::Parse(Json::parse(text), "sound", errors);
    EXPECT_TRUE(r.has_value()) << (errors.empty() ? "" : errors.front());
    return r ? *r : SoundRecipe{};
}

// The main frequency of a stretch of samples, from its zero crossings.
double Pitch(const SoundBuffer& b, size_t from, size_t count) {
    int crossings = 0;
    // Starts one past the window's first sample because each step looks back at the one before. A
    // window that runs past the end is cut here, yet the division below still uses the full count,
    // so such a window reads too low.
    for (size_t i = from + 1; i < from + count && i < b.samples.size(); ++i)
        if ((b.samples[i - 1] < 0) != (b.samples[i] < 0)) ++crossings;
    // A period crosses zero twice. At 44100 samples a second, 22050 samples are 0.5 s; 440
    // crossings there make 220 periods, hence 440 Hz.
    return crossings / 2.0 / (static_cast<double>(count) / b.sampleRate);
}

TEST(AudioSynth, EveryKindOfRecipeMakesSoundOfItsLengthBelowFullScale) {
    struct Case {
        const char* name;
        const char* recipe;
        double seconds;
    };
    // A delay adds to the length: 0.05 + 0.25 gives 0.3 s for the layers. The music has 8 steps of
    // 0.25 s (120 beats a minute, 2 steps a beat), so 2.0 s, set by the longer voice. The three
    // loud squares stay nearly in step for 0.1 s, so their sum presses against the ceiling.
    const Case cases[] = {
        {"sine", R"({"wave": "sine", "freq": 440, "duration": 0.5})", 0.5},
        {"square sweep", R"({"wave": "square", "freq": [200, 800], "duty": 0.25, "duration": 0.3})", 0.3},
        {"saw filtered", R"({"wave": "saw", "freq": 110, "duration": 0.4, "lowpass": 1500, "highpass": 80})", 0.4},
        {"triangle vibrato", R"({"wave": "triangle", "freq": 330, "duration": 0.6, "vibrato": {"rate": 6, "depth": 0.5}})", 0.6},
        {"white noise", R"({"wave": "noise", "duration": 0.2, "envelope": {"attack": 0, "decay": 0.1, "sustain": 0.2, "release": 0.05}})", 0.2},
        {"layers", R"({"duration": 0.25, "volume": 0.9, "layers": [{"wave": "noise", "freq": 3000},
                      {"wave": "sine", "freq": [150, 50], "delay": 0.05}]})", 0.3},
        {"loud layers", R"({"duration": 0.1, "layers": [{"wave": "square", "freq": 200}, {"wave": "square", "freq": 201},
                           {"wave": "square", "freq": 202}]})", 0.1},
        {"music", R"({"tempo": 120, "stepsPerBeat": 2, "voices": [
                      {"wave": "triangle", "notes": "C4 - E4 - G4 - C5 ."},
                      {"wave": "noise", "duration": 0.05, "notes": "x . x ."}]})", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundBuffer b = Synth::Render(Recipe(c.recipe));
        // A length is a whole number of samples, so it may miss the requested seconds by up to one
        // sample.
        EXPECT_NEAR(b.Seconds(), c.seconds, 1.0 / b.sampleRate + 1e-9);
        EXPECT_LE(b.Peak(), Synth::kCeiling + 1e-6f);
        EXPECT_GT(b.Peak(), 0.2f) << "not silent";
        EXPECT_GT(b.Rms(), 0.02f);
        EXPECT_LT(std::abs(b.samples.back()), 0.02f) << "ends without a click";
        for (float s : b.samples) ASSERT_TRUE(std::isfinite(s));
    }
}

TEST(AudioSynth, PitchFollowsTheRecipe) {
    SoundBuffer a = Synth::Render(Recipe(R"({"wave": "sine", "freq": 440, "duration": 1})"));
    // Starts 4410 samples in, which keeps the note's onset out of the measurement.
    EXPECT_NEAR(Pitch(a, 4410, 22050), 440, 5);
    SoundBuffer sweep = Synth::Render(Recipe(R"({"wave": "sine", "freq": [200, 800], "duration": 1})"));
    // Compares the first and last tenth of the second. The sweep spans a factor of four, but each
    // window averages over part of it, so only a factor of two is asked for.
    EXPECT_LT(Pitch(sweep, 0, 4410), Pitch(sweep, 39690, 4410) / 2) << "a sweep rises";
    SoundBuffer tune = Synth::Render(Recipe(R"({"tempo": 60, "stepsPerBeat": 1, "voices": [{"wave": "sine", "notes": "A4 A5"}]})"));
    EXPECT_NEAR(Pitch(tune, 4410, 22050), 440, 5);
    // One step a beat at tempo 60 gives each note a second, so 48510 = 44100 + 4410 lies 0.1 s
    // into the second note.
    EXPECT_NEAR(Pitch(tune, 48510, 22050), 880, 10);
    EXPECT_FLOAT_EQ(SoundRecipe::NoteFrequency("A4"), 440);
    EXPECT_NEAR(SoundRecipe::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_FLOAT_EQ(SoundRecipe::NoteFrequency("F#3"), SoundRecipe::NoteFrequency("Gb3"));
    // Zero is the answer for a name that is no note.
    EXPECT_EQ(SoundRecipe::NoteFrequency("H2"), 0);
}

TEST(AudioSynth, ALoopingTuneWrapsItsTailsToTheStart) {
    // The last note rings past the end of the loop; its release is heard at the start.
    SoundBuffer b = Synth::Render(Recipe(R"({"tempo": 120, "voices": [
        {"wave": "sine", "freq": 220, "envelope": {"attack": 0, "release": 0.2}, "notes": ". . . x"}]})"));
    EXPECT_TRUE(b.loop);
    // Four steps in 1.0 s are 0.25 s each, half a beat at tempo 120, although the recipe leaves
    // stepsPerBeat out.
    EXPECT_NEAR(b.Seconds(), 1.0, 1e-4);
    float start = 0;
    // The first three steps are rests, so whatever sounds in these samples can only be the wrapped
    // tail.
    for (size_t i = 0; i < 2000; ++i) start = std::max(start, std::abs(b.samples[i]));
    EXPECT_GT(start, 0.1f);
}

TEST(AudioSynth, BrokenRecipesNameTheSoundAndTheKey) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"wave": "sine", "freq": 440})", "duration"},
        {R"({"wave": "organ", "duration": 1})", "wave"},
        {R"({"wave": "sine", "freq": 0, "duration": 1})", "freq"},
        {R"({"wave": "sine", "duration": 1, "volume": 2})", "volume"},
        {R"({"duration": 1, "envelope": {"hold": 1}})", "envelope.hold"},
        {R"({"tempo": 120, "voices": [{"notes": "C4 Q9"}]})", "Q9"},
        {R"({"tempo": 120})", "voices"},
        {R"({"duration": 1, "notes": "C4"})", "notes"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "pitch": 3}]})", "layers[0].pitch"},
    };
    for (auto& [text, expected] : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(SoundRecipe::Parse(Json::parse(text), "content/sounds.json: sounds.x", errors).has_value()) << text;
        // Must stop the test here, since the next lines read errors.front().
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(errors.front().rfind("content/sounds.json: sounds.x: ", 0), 0u) << errors.front();
    }
}

TEST(AudioSynth, TheGamesSoundsAreValidAndSoundLikeSomething) {
    Content content(POCKET_CONTENT_DIR);
    SoundBank bank(content);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(bank.Problems().empty()) << bank.Problems().front();
    EXPECT_EQ(bank.Names(), std::vector<std::string>(content.SoundNames().begin(), content.SoundNames().end()));
    for (const char* name : {"click", "jump", "hit", "music"}) EXPECT_TRUE(bank.Has(name)) << name;
    for (const std::string& name : bank.Names()) {
        SCOPED_TRACE(name);
        const Pcm16* b = bank.Buffer(name);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->Seconds(), 0.02);
        EXPECT_LE(b->Peak(), Synth::kCeiling + 1e-6f);
        EXPECT_GT(b->Peak(), 0.1f);
    }
}

TEST(AudioSynth, MadeInPiecesEverySoundOfTheGameEqualsTheWholeSampleForSample) {
    // Pieces of odd sizes, so that notes, the loop's wrapped tails and the pieces'
    // edges fall everywhere; a piece asked for on its own (as a loop played from its
    // middle would be) is the same as well.
    Content content(POCKET_CONTENT_DIR);
    SoundBank bank(content);
    for (const std::string& name : bank.Names()) {
        const SoundRecipe& recipe = *bank.Recipe(name);
        if (!recipe.music) continue;
        SCOPED_TRACE(name);
        Pcm16 whole = Pcm16::From(Synth::Render(recipe));
        Synth::Plan plan = Synth::MakePlan(recipe);
        // The sizes must agree before the comparisons below, which walk whole.samples by the
        // length of the pieces.
        ASSERT_EQ(plan.samples, whole.samples.size());
        std::vector<int16_t> pieced(plan.samples);
        // Sizes run 7919, 23758, 31266, 13781 and so on, the same in each run, so a failure
        // repeats. The + 1 keeps a piece from being empty, which would stall the loop; first
        // advances by the old size before the next is worked out, and the last piece is cut to
        // what remains.
        for (size_t first = 0, piece = 7919; first < plan.samples; first += piece, piece = piece * 3 % 40009 + 1)
            Synth::RenderPiece(recipe, plan, first, std::min(piece, plan.samples - first), pieced.data() + first);
        // Compares with == inside ASSERT_TRUE so that a failure gives the index of the first
        // difference.
        ASSERT_TRUE(pieced == whole.samples) << "first difference at sample "
                                             << std::mismatch(pieced.begin(), pieced.end(), whole.samples.begin()).first -
                                                    pieced.begin();
        std::vector<int16_t> middle(1000);
        // Needs a tune of at least 2000 samples, or the 1000 from its middle would run past the
        // end.
        Synth::RenderPiece(recipe, plan, plan.samples / 2, middle.size(), middle.data());
        EXPECT_TRUE(std::equal(middle.begin(), middle.end(), whole.samples.begin() + plan.samples / 2));
    }
}

TEST(AudioSynth, AWaveFileHoldsTheSamples) {
    SoundBuffer b = Synth::Render(Recipe(R"({"wave": "sine", "freq": 440, "duration": 0.1})"));
    std::string path = (std::filesystem::temp_directory_path() / "pocket-audio-test.wav").string();
    std::string error;
    ASSERT_TRUE(WaveFile::Write(path, b, error)) << error;
    // A 44-byte header, then two bytes a sample: 4410 samples would make 8864 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 44 + b.samples.size() * 2);
    std::ifstream in(path, std::ios::binary);
    char head[4];
    in.read(head, 4);
    // The length is passed because head has no terminating zero.
    EXPECT_EQ(std::string(head, 4), "RIFF");
    std::filesystem::remove(path);
    EXPECT_FALSE(WaveFile::Write("/nonexistent-dir/x.wav", b, error));
}

}  // namespace
