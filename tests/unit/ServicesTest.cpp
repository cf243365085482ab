/*
 * Checks the sign-in, reports and adverts of a headless game built over test content. Sign-in
 * answers arrive as frames pass, so that check steps the engine, while advert results are compared
 * straight after the calls. The record checks build their own LocalGameServices on a file and read
 * the outcome from a second instance, from the files left behind or from the engine's event list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ads/LocalAds.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Members are built in the order declared, and game takes registry and content.Root(), so both
// must stay above it.
struct ServicesTest : ::testing::Test {
    TestContent content;
    ComponentRegistry registry;
    Headless game{registry, content.Root(), std::make_unique<MemoryPrefs>(), 1};
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.engine->Frame(Engine::kStepSeconds);
    }
};

TEST_F(ServicesTest, SignInCompletesShortlyAfterItIsAskedAndFollowsTheScript) {
    std::vector<bool> results;
    game.services->QueueSignInResult(false);
    game.services->Authenticate([&](bool ok) { results.push_back(ok); });
    game.services->Authenticate([&](bool ok) { results.push_back(ok); });
    // Both requests are still waiting after 24 steps and both are answered by the 25th.
    Frames(24);
    EXPECT_TRUE(results.empty());
    Frames(1);
    // The one queued result goes to the first request; with the queue empty, the second succeeds.
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(game.services->IsAuthenticated());

    LocalGameServices offline(*game.engine, "", true);
    offline.Authenticate([&](bool ok) { results.push_back(ok); });
    // This instance is stepped by hand. The last result so far was true, so a false at the end
    // shows that its callback ran.
    offline.BeginFrame(1.0);
    EXPECT_EQ(results.back(), false);
}

TEST_F(ServicesTest, ReportsAreLoggedAndKeptInTheirFile) {
    std::string file = content.Root() + "/services.json";
    {
        // The inner scope ends this instance before another reads the file, so what that one knows
        // comes from the record.
        LocalGameServices s(*game.engine, file, false);
        s.ReportProgress("CgkIachievement01", 100.0, nullptr);
        s.ReportScore(990, "CgkIleaderboard01", nullptr);
        s.ReportScore(500, "CgkIleaderboard01", nullptr);  // not a best score
    }
    auto events = game.engine->TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "achievement CgkIachievement01"), events.end());
    // The lower score is still logged as an event, though the best kept stays 990.
    EXPECT_NE(std::find(events.begin(), events.end(), "score CgkIleaderboard01 500"), events.end());
    LocalGameServices again(*game.engine, file, false);
    EXPECT_EQ(again.Unlocked().count("CgkIachievement01"), 1u);
    EXPECT_EQ(again.BestScores().at("CgkIleaderboard01"), 990);
}

TEST_F(ServicesTest, ADamagedRecordIsMovedAsideNeverOverAnEarlierCopy) {
    const std::string file = content.Root() + "/services.json";
    // The third text is valid JSON, but its score is a string, which counts as damage too.
    for (const char* damage : {"{not json", "[1, 2", "{\"scores\": {\"x\": \"ten\"}}"}) {
        content.Write("services.json", damage);
        LocalGameServices s(*game.engine, file, false);
        EXPECT_TRUE(s.BestScores().empty());
    }
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(file + ".damaged"), "{not json");
    EXPECT_EQ(read(file + ".damaged-2"), "[1, 2");
    EXPECT_EQ(read(file + ".damaged-3"), "{\"scores\": {\"x\": \"ten\"}}");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ServicesTest, HeadlessAdvertsReportTheScriptedResult) {
    std::vector<Ads::Result> results;
    EXPECT_TRUE(game.ads->IsSupported());
    EXPECT_FALSE(game.ads->IsReady("video"));
    game.ads->Initialise("1234567", false);
    EXPECT_TRUE(game.ads->IsReady("video"));
    game.ads->QueueResult(Ads::Result::Skipped);
    game.ads->Show("rewardedVideo", [&](Ads::Result r) { results.push_back(r); });
    game.ads->Show("video", [&](Ads::Result r) { results.push_back(r); });
    // No frame runs in between, so Show has called back before it returns. Skipped was queued; the
    // second advert finds nothing queued and reports Finished.
    EXPECT_EQ(results, (std::vector<Ads::Result>{Ads::Result::Skipped, Ads::Result::Finished}));
    game.ads->SetReady(false);
    EXPECT_FALSE(game.ads->IsReady("video"));
    auto events = game.engine->TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "ad show rewardedVideo"), events.end());
}

}  // namespace
