#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"

using namespace platform;

namespace {

// Two effects and two loops of different lengths, so the worker is still busy with the
// long ones while the test asks for sounds.
Json Sounds(float tempo) {
    Json loop = Json::parse(R"({"stepsPerBeat": 2, "voices": [
        {"wave": "saw", "lowpass": 900, "notes": "A2 . A3 . C3 . E3 . | F2 . F3 . G2 . G3 ."},
        {"wave": "noise", "duration": 0.05, "highpass": 5000, "notes": "x x x x"}]})");
    Json slow = loop;
    loop["tempo"] = tempo;
    slow["tempo"] = tempo / 4;
    Json data;
    data["sounds"]["click"] = Json::parse(R"({"wave": "square", "freq": 900, "duration": 0.05})");
    data["sounds"]["hit"] = Json::parse(R"({"wave": "noise", "freq": [3000, 200], "duration": 0.2})");
    data["sounds"]["loop"] = loop;
    data["sounds"]["slow-loop"] = slow;
    return data;
}

void ExpectSameAsAlone(SoundBank& bank, const std::string& name) {
    SCOPED_TRACE(name);
    const Pcm16* b = bank.Buffer(name);
    ASSERT_NE(b, nullptr);
    Pcm16 alone = Pcm16::From(Synth::Render(*bank.Recipe(name)));
    EXPECT_EQ(b->samples, alone.samples);
    EXPECT_EQ(b->loop, alone.loop);
    EXPECT_EQ(bank.Buffer(name), b);  // made once
}

// Ready() until the worker has made the sound (bounded: a stuck worker fails the test).
const Pcm16* WhenReady(SoundBank& bank, const std::string& name) {
    for (int i = 0; i < 2000; ++i) {
        if (const Pcm16* p = bank.Ready(name)) return p;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

}  // namespace

TEST(SoundBankWorker, LoopsAreMadeWhenPlayedAndLetGoWhenNothingNeedsThem) {
    // In the background the loops are only planned; played, one is made (from its plan)
    // as it sounds alone. Let go, its samples are gone, the effects stay, and played again
    // it comes back the same.
    SoundBank bank;
    bank.Load(Sounds(140), "sounds.json");
    bank.RenderAllInBackground();
    const Pcm16 alone = Pcm16::From(Synth::Render(*bank.Recipe("loop")));
    const Pcm16* first = WhenReady(bank, "loop");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->samples, alone.samples);
    EXPECT_TRUE(first->loop);
    ASSERT_NE(WhenReady(bank, "click"), nullptr);
    EXPECT_FALSE(bank.Holds("slow-loop"));  // never played

    EXPECT_EQ(bank.LetGoLoops({"slow-loop"}), std::vector<std::string>{"loop"});
    EXPECT_FALSE(bank.Holds("loop"));
    EXPECT_TRUE(bank.Holds("click"));
    const Pcm16* again = WhenReady(bank, "loop");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples, alone.samples);
    EXPECT_TRUE(bank.LetGoLoops({"loop"}).empty());
}

TEST(SoundBankWorker, SoundsMadeInTheBackgroundMatchSoundsMadeAlone) {
    // Asked for at once (the longest first, which the worker comes to last) and again
    // after a first sound, which the worker has likely made by then: either way the
    // same samples.
    SoundBank bank;
    bank.Load(Sounds(140), "sounds.json");
    ASSERT_TRUE(bank.Problems().empty()) << bank.Problems().front();
    bank.RenderAllInBackground();
    for (const char* name : {"slow-loop", "click", "loop", "hit"}) ExpectSameAsAlone(bank, name);
    EXPECT_EQ(bank.Buffer("missing"), nullptr);
}

TEST(SoundBankWorker, LoadingOrLeavingWhileTheWorkerRunsIsSafe) {
    // Reading new recipes stops the worker; the replaced sounds are made from the new
    // ones. A bank that goes away mid-work stops its worker before its recipes go.
    SoundBank bank;
    bank.Load(Sounds(140), "sounds.json");
    bank.RenderAllInBackground();
    bank.Load(Sounds(70), "sounds.json");
    EXPECT_DOUBLE_EQ(bank.Recipe("loop")->tempo, 70);
    ExpectSameAsAlone(bank, "loop");
    bank.RenderAllInBackground();
    ExpectSameAsAlone(bank, "slow-loop");

    for (int i = 0; i < 3; ++i) {
        SoundBank leaving;
        leaving.Load(Sounds(60), "sounds.json");
        leaving.RenderAllInBackground();
    }
}
