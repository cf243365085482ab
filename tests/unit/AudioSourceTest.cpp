/*
 * Checks the audio side of the engine from scene data down to mixed 16-bit samples. Most tests
 * share a fixture that writes a small content folder, starts a headless game on it and steps it by
 * fixed frames, reading results from the event log and from a silent backend. Two tests without
 * the fixture deal with how problems and names in the recipe file are reported. The mixer is
 * tested by calling its mix by hand and comparing exact samples. The last tests hand the game a
 * recording device through a promise, so a late opening, samples made on a worker and their
 * release can be observed frame by frame.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_audio.h>

#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <thread>

#include <iostream>

#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SoundBuffer.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/runner/Runner.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Members are destroyed in reverse order, so the game goes before the registry and the content
// folder it was built from.
class AudioSourceTest : public ::testing::Test {
protected:
    // Both files must be written before the game is built, since the recipes are read when the
    // audio system starts. The scene is then loaded at once, so each test begins with the music
    // already started by its playOnWake and that start still in the event log.
    AudioSourceTest() {
        RegisterAudioComponents(registry);
        content.Write("sounds.json", R"({"sounds": {
            "blip": {"wave": "square", "freq": 880, "duration": 0.1},
            "tune": {"tempo": 120, "voices": [{"wave": "triangle", "notes": "C4 E4 G4 E4"}]}
        }})");
        content.Write("scenes/sound.json", R"({"objects": [
            {"name": "pjump", "components": [{"type": "AudioSource", "fields": {"sound": "blip", "volume": 0.5}}]},
            {"name": "music", "components": [{"type": "AudioSource", "fields": {"sound": "tune", "playOnWake": true}}]},
            {"name": "odd", "components": [{"type": "AudioSource", "fields": {"sound": "nothing"}}]}
        ]})");
        game = std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
        auto problems = E().LoadSceneNow("sound");
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
    }

    Engine& E() { return *game->engine; }
    AudioSource& Source(const std::string& name) { return E().FindAny(name)->RequireComponent<AudioSource>(); }
    // The cast to a reference throws when the backend is of another type, so this is for tests
    // that have not handed the game a device.
    NullAudioBackend& Silent() { return dynamic_cast<NullAudioBackend&>(game->audio->Backend()); }
    // Taking the events empties the log, so those without the prefix are lost as well, and a
    // second call sees only what came later. Tests use that to separate one step's events from the
    // next.
    std::vector<std::string> Events(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& e : E().TakeEvents())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    // Game time moves only by these steps, whatever the wall clock does, so a sound's length can
    // be counted in frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) E().Frame(Engine::kFixedStep);
    }

    TestContent content;
    ComponentRegistry registry;
    std::unique_ptr<Headless> game;
};

// Lengths are bracketed by frame counts: the 0.1 s blip still plays 4 frames after a start and is
// over after 6.
TEST_F(AudioSourceTest, ASourcePlaysForItsSoundsLengthAndLogs) {
    EXPECT_EQ(Events("sound"), std::vector<std::string>{"sound music"}) << "play on wake";
    AudioSource& s = Source("pjump");
    s.Play();
    EXPECT_EQ(Events("sound"), std::vector<std::string>{"sound pjump"});
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_FLOAT_EQ(Silent().Volume(s.Id()), 0.5f);
    Frames(4);
    s.Play();  // restarts
    // Eight frames have now passed since the first Play, more than the blip lasts, so it can be
    // playing only because the second Play started it afresh.
    Frames(4);
    EXPECT_TRUE(s.IsPlaying()) << "the restart began a new 0.1 s";
    Frames(2);
    EXPECT_FALSE(s.IsPlaying());
    // One start is the music's on wake, the other two are the blip's.
    EXPECT_EQ(Silent().Starts(), 3);
    // Played again with another sound: that sound's length.
    s.sound = "tune";
    s.Play();
    Frames(10);
    EXPECT_TRUE(s.IsPlaying()) << "the tune lasts longer than the blip";
    s.sound = "blip";
    s.Play();
    Frames(6);
    EXPECT_FALSE(s.IsPlaying());
    Frames(200);
    EXPECT_TRUE(Source("music").IsPlaying()) << "music loops";
}

// SetVolume is checked at three places: the value the source keeps, the event log and the backend.
// No frame runs in between, so the change must reach the backend within the call.
TEST_F(AudioSourceTest, TheVolumePropertyClampsLogsChangesAndIsHeardAtOnce) {
    AudioSource& music = Source("music");
    E().TakeEvents();
    music.SetVolume(0.25f);
    music.SetVolume(0.25f);
    music.SetVolume(3);
    // Three calls leave two events: the repeated 0.25 changes nothing and is not logged, and 3 is
    // clamped to 1 before it is logged.
    EXPECT_EQ(Events("volume"), (std::vector<std::string>{"volume music 0.25", "volume music 1"}));
    EXPECT_FLOAT_EQ(music.Volume(), 1);
    music.SetVolume(0.4f);
    EXPECT_FLOAT_EQ(Silent().Volume(music.Id()), 0.4f);

    // The runner's get/set reach it as a property.
    Runner runner(E(), std::cout, std::cerr);
    EXPECT_EQ(runner.RunText("set music volume 0.75\nexpect get music volume == 0.75\n"), 0);
    EXPECT_FLOAT_EQ(Silent().Volume(music.Id()), 0.75f);
}

TEST_F(AudioSourceTest, MuteAndTheSoundSwitchSilenceWithoutStopping) {
    AudioSource& music = Source("music");
    // This is a plain field write that tells the audio system nothing, so a frame has to run
    // before the backend shows it, unlike SetVolume.
    music.mute = true;  // as scene data or a clip would set it
    Frames(1);
    EXPECT_EQ(Silent().Volume(music.Id()), 0);
    music.mute = false;
    game->audio->SetMuted(true);
    Frames(1);
    EXPECT_EQ(Silent().Volume(music.Id()), 0);
    EXPECT_TRUE(music.IsPlaying());
    game->audio->SetMuted(false);
    game->audio->SetMasterVolume(0.5f);
    Frames(1);
    // The backend gets the product of the source's volume and the master volume, here 1 × 0.5.
    EXPECT_FLOAT_EQ(Silent().Volume(music.Id()), 0.5f);
}

TEST_F(AudioSourceTest, HiddenOrRemovedSourcesGoQuietAndPlayNothing) {
    AudioSource& music = Source("music");
    // The id is copied first because the source must not be touched once its object has been
    // destroyed.
    uint64_t id = music.Id();
    music.GetObject().SetActive(false);
    EXPECT_FALSE(Silent().Playing(id));
    // Drops the events so far, so that the check below sees only what Play on a hidden object
    // logs.
    E().TakeEvents();
    music.Play();
    EXPECT_TRUE(Events("sound").empty());
    music.GetObject().SetActive(true);
    EXPECT_TRUE(Silent().Playing(id)) << "play on wake plays again when shown";
    E().Destroy(music.GetObject());
    Frames(1);
    EXPECT_FALSE(Silent().Playing(id));
}

// The fixture's scene names this sound without a load problem; the fault is thrown out of Play
// itself. An empty name is a different case, which plays nothing and logs nothing.
TEST_F(AudioSourceTest, AnUnknownSoundIsAFaultOfThePlay) {
    EXPECT_THROW(Source("odd").Play(), Fault);
    Source("pjump").sound.clear();
    E().TakeEvents();
    Source("pjump").Play();
    EXPECT_TRUE(Events("sound").empty()) << "no sound set: nothing to play";
}

// The first recipe has no duration and is refused, while its neighbour in the same file is still
// usable. No scene is loaded, so the one fault can come only from the recipes.
TEST_F(AudioSourceTest, ABrokenRecipeIsReportedWhenTheSystemStarts) {
    TestContent other;
    other.Write("sounds.json", R"({"sounds": {"bad": {"wave": "sine"}, "good": {"wave": "sine", "duration": 0.1}}})");
    ComponentRegistry r;
    Headless h(r, other.Root(), std::make_unique<MemoryPrefs>(), 1);
    EXPECT_EQ(h.engine->FaultCount(), 1u);
    EXPECT_TRUE(h.audio->Bank().Has("good"));
    EXPECT_FALSE(h.audio->Bank().Has("bad"));
}

// The recipes are read on a worker and waited for late, but their problems keep their
// place: before anything a script shows, in the stream and in the event log alike.
TEST(SoundProblemsReadAhead, AreShownBeforeAnythingAScriptShows) {
    TestContent other;
    other.Write("sounds.json", R"({"sounds": {"bad": {"wave": "zap", "duration": 0.1}, "good": {"wave": "sine", "duration": 0.1}}})");
    // The unknown key gives the scene a fault of its own, so the order of the two faults can be
    // compared, and scripts that load it end with two.
    other.Write("scenes/s.json", R"({"objects": [{"name": "A", "bogus": 1}]})");
    const std::string sound = "content/sounds.json: sounds.bad: wave:";
    struct Case {
        const char* script;
        const char* after;  // shown after the sound's fault
    };
    // The cases differ in what would be shown first: a scene's fault, the event log, a command's
    // answer or an unknown command. The last script shows nothing itself, and the sound's fault
    // must appear all the same.
    for (const Case& c : {Case{"pref set a 1\nload s\n", "fault: content/scenes/s.json"},
                          Case{"load s\nevents\n", "scene-load s"},
                          Case{"pref set a 1\nscene\n", "scene = "},
                          Case{"pref set a 1\nbogus\n", "bogus"},
                          Case{"pref set a 1\n", ""}}) {
        ComponentRegistry r;
        // The capture starts before the game exists, and the inner block ends the game before the
        // text is read, so output from its start and its end is included.
        testing::internal::CaptureStderr();
        std::string shown;
        size_t faults = 0;
        {
            Headless h(r, std::vector<std::string>{other.Root()}, std::make_unique<MemoryPrefs>(), 1);
            Runner runner(*h.engine, std::cerr, std::cerr);  // one stream, so the order shows
            runner.SetQuietPrefs(true);
            runner.RunText(c.script);
            faults = h.engine->FaultCount();
        }
        shown = testing::internal::GetCapturedStderr();
        const size_t at = shown.find("fault: " + sound);
        ASSERT_NE(at, std::string::npos) << c.script << shown;
        EXPECT_EQ(shown.find("fault: " + sound, at + 1), std::string::npos) << "reported once: " << shown;
        if (*c.after) {
            EXPECT_NE(shown.find(c.after, at), std::string::npos) << c.script << shown;
            // The first match in the whole text must also be the first one after the fault, which
            // rules out an earlier one.
            EXPECT_EQ(shown.find(c.after), shown.find(c.after, at)) << "shown before the sound's fault: " << c.script << shown;
        }
        EXPECT_EQ(faults, std::string(c.script).find("load") != std::string::npos ? 2u : 1u) << c.script;
        if (std::string(c.script).find("events") != std::string::npos) {
            // The log writes "fault " where the stream writes "fault: ", so this search finds the
            // logged line and not the one shown earlier.
            EXPECT_LT(shown.find("\nfault " + sound), shown.find("\nscene-load s")) << "first in the log too: " << shown;
        }
    }
}

// The names a scene is checked against come from a quick look at the file; they are the
// names the full reading lists, whatever is wrong with the file.
TEST(SoundProblemsReadAhead, QuickNamesAreTheListedNames) {
    // The texts include a recipe that is no object, repeated keys, escaped letters, a second
    // "sounds", arrays in place of objects and a file cut short. No names are spelled out here:
    // the two readings only have to agree.
    for (const char* text : {R"({"sounds": {"a": {"wave": "sine", "duration": 0.1}, "b": {"wave": "zap"}, "c": 3}})",
                             R"({"sounds": {"a": {}, "a": {"wave": "sine"}, "\u00e9t\u00e9": {}}, "extra": 1})",
                             R"({"sounds": {"a": {}}, "sounds": 4})", R"({"sounds": [1]})", R"([{"sounds": {"a": {}}}])",
                             R"({"sounds": {"a": {}})", R"({"sounds": {"a": {"volume": 1e9}}})", R"({"noises": {"a": {}}})"}) {
        TestContent other;
        other.Write("sounds.json", text);
        const Content files(other.Root());
        EXPECT_EQ(SoundBank::ListNames(files), SoundBank::ReadRecipes(files).listed) << text;
    }
    TestContent none;
    // A missing file must give an empty list and no exception.
    std::filesystem::remove(std::filesystem::path(none.Root()) / "sounds.json");
    EXPECT_TRUE(SoundBank::ListNames(Content(none.Root())).empty());
}

// SDL's dummy driver needs no sound hardware. Where even that cannot be opened the test is
// skipped, with the reason given.
TEST_F(AudioSourceTest, TheMixerBackendPlaysOnTheDummyDevice) {
    std::string error;
    auto backend = SdlAudioBackend::Open(error, "dummy");
    if (!backend) GTEST_SKIP() << error;
    SoundBank& bank = game->audio->Bank();
    backend->Start(7, "blip", bank.Buffer("blip"), 0.1, 0.5f, false);
    EXPECT_TRUE(backend->Playing(7));
    backend->Start(8, "tune", bank.Buffer("tune"), 2, 1, true);
    backend->SetVolume(8, 0.2f);
    backend->Stop(7);
    EXPECT_FALSE(backend->Playing(7));
    EXPECT_TRUE(backend->Playing(8));
}

// The device's mix: channels in their order, each at its volume as SDL scales it, added
// with clipping; a loop wraps within a buffer, an effect ends and frees its channel.
TEST(SdlAudioMixTest, ChannelsAreMixedInOrderAtTheirVolumesLoopsWrapAndEndedSoundsFreeTheirChannel) {
    // No device pulls from this mixer, so samples come out only when Mix is called and the results
    // are exact. The last argument asks for one channel, so one output value is one sample.
    auto mixer = SdlAudioBackend::Detached(SoundBuffer::kSampleRate, AUDIO_S16SYS, 1);
    Pcm16 loop, blip, loud;
    loop.samples = {1000, -2000, 3000};
    blip.samples = {100, 200, 300, 400, 501};
    loud.samples = {30000, 30000, -30000, 30000};
    mixer->Start(1, "loop", &loop, 0, 1.0f, true);
    mixer->Start(2, "blip", &blip, 0, 0.5f, false);  // volume 64 of 128
    std::vector<int16_t> out(8);
    // Mix takes a length in bytes: 8 samples of 2 bytes make 16.
    auto mix = [&] { mixer->Mix(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * 2)); };
    mix();
    // The loop gives 1000, -2000, 3000 and begins again, while the blip at 64/128 adds 50, 100,
    // 150, 200, 250. Its last sample, 501, halves to 250.5 and is cut to 250, hence -2000 + 250 =
    // -1750. From the sixth value on the loop is alone.
    const std::vector<int16_t> first = {1050, -1900, 3150, 1200, -1750, 3000, 1000, -2000};
    EXPECT_EQ(out, first);
    EXPECT_TRUE(mixer->Playing(1));
    EXPECT_FALSE(mixer->Playing(2));
    // The ended effect's channel is the first free one again; sums beyond 16 bits clip.
    mixer->Start(3, "loud", &loud, 0, 1.0f, false);
    mix();
    // Eight samples were taken before, so the loop goes on at its third, 3000. With the loud sound
    // that makes 33000, clipped to 32767, then 1000 + 30000 = 31000, -2000 - 30000 = -32000 and
    // 33000 clipped again.
    const std::vector<int16_t> second = {32767, 31000, -32000, 32767, 1000, -2000, 3000, 1000};
    EXPECT_EQ(out, second);
    // Volume 0 adds nothing; a stopped or forgotten sound is heard no more.
    mixer->SetVolume(1, 0);
    mix();
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    // The volume goes back up first, so the silence that follows is due to Forget and not to the
    // volume of 0.
    mixer->SetVolume(1, 1);
    mixer->Forget("loop");
    EXPECT_FALSE(mixer->Playing(1));
    mix();
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    // With every channel busy a new sound is not heard.
    for (uint64_t v = 10; v < 42; ++v) mixer->Start(v, "loop", &loop, 0, 1.0f, true);
    // Voices 10 to 41 are 32 loops, which never end by themselves, and the earlier sounds have
    // freed their channels. The 33rd sound finds no place, and it does not push out voice 41.
    mixer->Start(99, "blip", &blip, 0, 1.0f, false);
    EXPECT_FALSE(mixer->Playing(99));
    EXPECT_TRUE(mixer->Playing(41));
    // A loop started part of the way in begins at that sample; past its end, at its start.
    auto joined = SdlAudioBackend::Detached(SoundBuffer::kSampleRate, AUDIO_S16SYS, 1);
    joined->StartAt(1, "loop", &loop, 0, 1.0f, true, 2.0 / SoundBuffer::kSampleRate);
    joined->StartAt(2, "blip", &blip, 0, 1.0f, false, 60.0);
    // Eight bytes are four samples. The loop enters at its third sample, giving 3000, 1000, -2000,
    // 3000, and the blip, asked to start 60 s in, adds 100, 200, 300, 400 from its beginning.
    joined->Mix(reinterpret_cast<uint8_t*>(out.data()), 8);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 4), (std::vector<int16_t>{3100, 1200, -1700, 3400}));
}

// A device that wants samples, opened late, records what it is asked to play.
class SampleBackend : public AudioBackend {
public:
    std::string Name() const override { return "samples"; }
    bool WantsSamples() const override { return true; }
    void Start(uint64_t voice, const std::string& sound, const Pcm16* samples, double, float, bool) override {
        // Keeps the number of samples and not the pointer, so the record stays valid after the
        // bank lets the samples go. Null counts as 0.
        started[voice] = {sound, samples ? samples->samples.size() : 0};
    }
    void StartAt(uint64_t voice, const std::string& sound, const Pcm16* samples, double seconds, float volume,
                 bool loop, double from) override {
        // A sound started part of the way in is recorded in both maps, one started by Start in the
        // first alone. Tests tell the two apart by a missing entry in startedFrom, which Stop does
        // not clear.
        Start(voice, sound, samples, seconds, volume, loop);
        startedFrom[voice] = from;
    }
    void Stop(uint64_t voice) override { started.erase(voice); }
    void SetVolume(uint64_t, float) override {}
    bool Playing(uint64_t voice) const override { return started.count(voice) > 0; }
    void Forget(const std::string& sound) override { forgotten.push_back(sound); }
    std::map<uint64_t, std::pair<std::string, size_t>> started;
    std::map<uint64_t, double> startedFrom;
    std::vector<std::string> forgotten;
};

// The tune's place is kept in game time while nobody hears it, so turning it up must join it at
// that place and not at its beginning.
TEST_F(AudioSourceTest, ALoopNobodyHearsIsMadeOnlyWhenTurnedUpAndJoinsInWhereItWouldBe) {
    AudioSource& music = Source("music");
    music.volume = 0;
    game->audio->Refresh(music);
    std::promise<std::unique_ptr<AudioBackend>> opened;
    game->audio->OpenLater(opened.get_future());
    auto device = std::make_unique<SampleBackend>();
    // The device is about to be moved into the game, so this reference is the test's way to look
    // into it afterwards.
    SampleBackend& seen = *device;
    opened.set_value(std::move(device));
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The frames move game time, but the worker needs real time, hence the short sleep between
        // them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(music.IsPlaying()) << "it plays on, unheard";
    EXPECT_EQ(seen.started.count(music.Id()), 0u);
    EXPECT_FALSE(game->audio->Bank().Holds("tune")) << "no samples are made for a tune nobody hears";
    music.volume = 0.5f;
    game->audio->Refresh(music);
    // Starts at 30 for the frames already run and grows with the loop below, so it counts the
    // frames since the music began on wake.
    int frames = 30;
    for (int i = 0; i < 500 && !seen.started.count(music.Id()); ++i, ++frames) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(seen.started.count(music.Id()), 1u);
    EXPECT_TRUE(game->audio->Bank().Holds("tune"));
    const double loop = game->audio->Bank().Recipe("tune")->Seconds();
    ASSERT_EQ(seen.startedFrom.count(music.Id()), 1u);
    // The place is the time played modulo the tune's length: with a tune of 2 s, 2.5 s of play
    // would mean joining at 0.5 s. The tolerance allows for a few frames between the start and its
    // being seen.
    EXPECT_NEAR(seen.startedFrom[music.Id()], std::fmod(frames * Engine::kFixedStep, loop), 0.05);
    // A sound that is heard from its start starts at its beginning, as ever.
    Source("pjump").Play();
    for (int i = 0; i < 500 && !seen.started.count(Source("pjump").Id()); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(seen.startedFrom.count(Source("pjump").Id()), 0u);
}

TEST_F(AudioSourceTest, ADeviceOpenedLateTakesTheMusicAndSoundsWaitForTheirSamples) {
    // Until the device is there the game is silent; the looping music then starts on it,
    // from 16-bit samples made on the worker, while the short sound played meanwhile is over.
    std::promise<std::unique_ptr<AudioBackend>> opened;
    // The promise is not yet kept, so the frames below run as if the device were still opening.
    game->audio->OpenLater(opened.get_future());
    Source("pjump").Play();
    Frames(2);
    EXPECT_TRUE(Source("music").IsPlaying());
    auto device = std::make_unique<SampleBackend>();
    SampleBackend& seen = *device;
    opened.set_value(std::move(device));
    // The turns are limited so that samples that never arrive fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 500 && !seen.started.count(Source("music").Id()); ++i) {
        EXPECT_TRUE(Source("music").IsPlaying()) << "a waiting sound counts as playing";
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(seen.started.count(Source("music").Id()), 1u);
    auto [sound, samples] = seen.started[Source("music").Id()];
    EXPECT_EQ(sound, "tune");
    // The device must have been given the complete buffer, not a part that was ready early.
    EXPECT_EQ(samples, game->audio->Bank().Buffer("tune")->samples.size());
    EXPECT_EQ(seen.started.count(Source("pjump").Id()), 0u);
    // A sound played now comes from the bank as soon as it is made.
    Source("pjump").Play();
    for (int i = 0; i < 500 && !seen.started.count(Source("pjump").Id()); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(seen.started.count(Source("pjump").Id()), 1u);
}

TEST_F(AudioSourceTest, ALoopNoVoicePlaysAfterASceneChangeIsLetGoAndTheDeviceForgetsIt) {
    // The tune plays on a device that wants samples; in the next scene nothing plays it,
    // so its samples go (after the device has dropped what it made of them), and played
    // again it is made again, the same.
    content.Write("scenes/quiet.json", R"({"objects": [{"name": "still"}]})");
    std::promise<std::unique_ptr<AudioBackend>> opened;
    game->audio->OpenLater(opened.get_future());
    auto device = std::make_unique<SampleBackend>();
    SampleBackend& seen = *device;
    opened.set_value(std::move(device));
    SoundBank& bank = game->audio->Bank();
    for (int i = 0; i < 500 && !bank.Holds("tune"); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(bank.Holds("tune"));
    // A copy, because the bank drops its own samples in the next scene and they are compared at
    // the end.
    const std::vector<int16_t> first = bank.Buffer("tune")->samples;
    E().LoadScene("quiet");
    Frames(2);
    EXPECT_FALSE(bank.Holds("tune"));
    // The exact list also shows that the device was told once, and about no other sound.
    EXPECT_EQ(seen.forgotten, std::vector<std::string>{"tune"});
    // The music plays on wake again here, which makes the bank produce the tune a second time.
    E().LoadScene("sound");
    for (int i = 0; i < 500 && !bank.Holds("tune"); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(bank.Holds("tune"));
    EXPECT_EQ(bank.Buffer("tune")->samples, first);
}

}  // namespace
