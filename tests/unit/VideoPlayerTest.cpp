#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "platform/engine/ValueText.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/runner/Runner.h"
#include "platform/video/VideoComponents.h"
#include "platform/video/VideoPlayer.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Stand-ins with the members the drawing catalogue's components have.
struct StandInRect : Component {
    glm::vec2 anchorMin{0}, anchorMax{1}, pivot{0}, position{0}, size{0};
    static void Describe(Schema<StandInRect>& s) {
        s.Field("anchorMin", &StandInRect::anchorMin)
            .Field("anchorMax", &StandInRect::anchorMax)
            .Field("pivot", &StandInRect::pivot)
            .Field("position", &StandInRect::position)
            .Field("size", &StandInRect::size);
    }
};
struct StandInImage : Component {
    Sprite sprite{"hero"};
    Color color{0, 0, 0, 0};
    float fill = 1;
    static void Describe(Schema<StandInImage>& s) {
        s.Field("sprite", &StandInImage::sprite).Field("color", &StandInImage::color).Field("fill", &StandInImage::fill);
    }
};
struct StandInLabel : Component {
    std::string text;
    Color color;
    int fontSize = 10;
    std::string alignment;
    static void Describe(Schema<StandInLabel>& s) {
        s.Field("text", &StandInLabel::text)
            .Field("color", &StandInLabel::color)
            .Field("fontSize", &StandInLabel::fontSize)
            .Field("alignment", &StandInLabel::alignment);
    }
};
struct StandInSprite : Component {
    Sprite sprite;
    Color color;
    int sortingOrder = 0;
    static void Describe(Schema<StandInSprite>& s) {
        s.Field("sprite", &StandInSprite::sprite)
            .Field("color", &StandInSprite::color)
            .Field("sortingOrder", &StandInSprite::sortingOrder);
    }
};

// Timings the tests rely on: logo moves, fades and grows from 0 to 1 s, flash turns from 0.5 to
// 0.7 s, and title names no end, so it lasts until 2 s. Its two lines share that second evenly and
// change at 1.5 s.
const char* kIntro = R"({"length": 2, "background": [0, 0, 0.2],
    "layers": [
      {"name": "logo", "sprite": "box", "size": [200, 100], "color": [1, 0.5, 0.5, 1],
       "keys": [{"time": 0, "position": [0, -100], "alpha": 0, "scale": 0.5},
                {"time": 1, "position": [0, 0], "alpha": 1, "scale": 1}]},
      {"name": "title", "text": {"en": ["Ready", "Fight!"], "ru": ["Готовы", "Бой!"]}, "fontSize": 40,
       "alignment": "center", "start": 1, "position": [0, -150], "size": [400, 50]},
      {"name": "flash", "start": 0.5, "end": 0.7, "keys": [{"time": 0.5, "rotation": 0}, {"time": 0.7, "rotation": 90}]}
    ]})";

class VideoPlayerTest : public ::testing::Test {
protected:
    // The flag has to come through the constructor, because GoogleTest calls SetUp afterwards and
    // the registration there depends on it.
    explicit VideoPlayerTest(bool withLabel = true) : withLabel_(withLabel) {}

    void SetUp() override {
        RegisterVideoComponents(registry);
        registry.Register<StandInRect>("UIRect");
        registry.Register<StandInImage>("Image");
        registry.Register<StandInSprite>("SpriteRenderer");
        if (withLabel_) registry.Register<StandInLabel>("Label");
        content.Write("videos/intro.json", kIntro);
        content.Write("videos/short.json", R"({"length": 0.1, "layers": [{"sprite": "nope"}]})");
        content.Write("scenes/screen.json", R"({"objects": [
            {"name": "Screen", "components": [{"type": "UIRect"}, {"type": "VideoPlayer"}]},
            {"name": "Board", "components": [{"type": "VideoPlayer", "fields": {"clip": "intro", "language": "ru"}}]}
        ]})");
        game = std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
        auto problems = E().LoadSceneNow("screen");
        // A fatal failure here makes GoogleTest skip the test body. front() is evaluated only on
        // that failing path, when the list is not empty.
        ASSERT_TRUE(problems.empty()) << problems.front();
        Frames(1);
        // Empties the queue, so the exact event lists compared in the tests hold nothing left over
        // from loading.
        Events();
    }

    Engine& E() { return *game->engine; }
    VideoPlayer& Player(const std::string& name = "Screen") { return E().FindAny(name)->RequireComponent<VideoPlayer>(); }
    // Takes paths such as "Screen/title" and must find switched-off objects too, since that layer
    // is looked up before its start. A miss throws a Fault naming the path.
    Object& Part(const std::string& path) {
        Object* o = E().FindAny(path);
        if (!o) throw Fault("no " + path);
        return *o;
    }
    template <class T>
    T& On(const std::string& path) {
        return Part(path).RequireComponent<T>();
    }
    // Takes the queued events, so a later call sees only newer ones. It keeps those that begin
    // with "video" or "fault": rfind with position 0 can match only at the start.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (auto& e : E().TakeEvents())
            if (e.rfind("video", 0) == 0 || e.rfind("fault", 0) == 0) out.push_back(e);
        return out;
    }
    // A step is 0.02 s, so 30 frames bring a playing clip to 0.6 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) E().Frame(Engine::kFixedStep);
    }

    bool withLabel_;
    TestContent content;
    ComponentRegistry registry;
    // Members are destroyed in reverse order, so the engine goes before the registry and the
    // content it was built with.
    std::unique_ptr<Headless> game;
};

TEST_F(VideoPlayerTest, SettingAClipBuildsItsFirstFrameInsideTheRectangle) {
    Player().SetClip("intro");
    EXPECT_EQ(Events(), std::vector<std::string>{"video set intro"});
    auto parts = Player().FrameObjects();
    // One background and three layers: title counts although it is switched off until 1 s.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0]->Name(), "background");
    EXPECT_EQ(parts[1]->Name(), "logo");
    EXPECT_EQ(On<StandInRect>("Screen/background").anchorMax, glm::vec2(1, 1)) << "the background fills the rectangle";
    EXPECT_EQ(On<StandInImage>("Screen/background").color, (Color{0, 0, 0.2f, 1}));
    EXPECT_TRUE(On<StandInImage>("Screen/background").sprite.Empty());
    EXPECT_EQ(On<StandInImage>("Screen/logo").sprite.name, "box");
    EXPECT_EQ(On<StandInRect>("Screen/logo").anchorMin, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(On<StandInRect>("Screen/logo").position, glm::vec2(0, -100));
    EXPECT_EQ(On<StandInRect>("Screen/logo").size, glm::vec2(100, 50));
    EXPECT_EQ(On<StandInImage>("Screen/logo").color, (Color{1, 0.5f, 0.5f, 0}));
    EXPECT_EQ(On<StandInLabel>("Screen/title").fontSize, 40);
    EXPECT_EQ(On<StandInLabel>("Screen/title").alignment, "center");
    EXPECT_FALSE(Part("Screen/title").ActiveSelf()) << "its time has not come";
    EXPECT_TRUE(Part("Screen/logo").ActiveSelf());
    EXPECT_FALSE(Player().IsPlaying());
    Frames(10);
    EXPECT_EQ(Player().Time(), 0) << "set, not playing";
}

TEST_F(VideoPlayerTest, PlayingMovesFadesAndSwitchesLayersOnRealTime) {
    Player().SetClip("intro");
    E().SetTimeScale(0);  // a paused game still shows its videos
    Player().Play();
    EXPECT_EQ(Events(), (std::vector<std::string>{"video set intro", "video play intro"}));
    Frames(30);  // 0.6 s
    EXPECT_NEAR(Player().Time(), 0.6f, 1e-4);
    auto& logo = On<StandInRect>("Screen/logo");
    // 0.6 of the way between logo's keys gives y = -100 + 0.6 * 100 = -40 and scale = 0.5 + 0.6 *
    // 0.5 = 0.8, hence a width of 200 * 0.8 = 160.
    EXPECT_NEAR(logo.position.y, -40, 1e-3);
    EXPECT_NEAR(logo.size.x, 160, 1e-3);
    EXPECT_NEAR(On<StandInImage>("Screen/logo").color.a, 0.6f, 1e-4);
    EXPECT_TRUE(Part("Screen/flash").ActiveSelf());
    // 0.6 s is halfway between flash's keys at 0.5 and 0.7 s, so 45 of the 90 degrees.
    EXPECT_NEAR(EulerFromQuat(Part("Screen/flash").LocalRotation()).z, 45, 0.01);
    Frames(25);  // 1.1 s
    EXPECT_FALSE(Part("Screen/flash").ActiveSelf());
    EXPECT_TRUE(Part("Screen/title").ActiveSelf());
    EXPECT_EQ(On<StandInLabel>("Screen/title").text, "Ready");
    Frames(25);  // 1.6 s: the second line's half of the layer's time
    EXPECT_EQ(On<StandInLabel>("Screen/title").text, "Fight!");
}

TEST_F(VideoPlayerTest, AFinishedClipReportsItsEndOnceAndHoldsItsLastFrame) {
    Player().SetClip("intro");
    Player().Play();
    // 99 steps reach 1.98 s, just short of the end. Five more would make 2.08 s, but time stops at
    // the clip's length.
    Frames(99);
    EXPECT_TRUE(Player().IsPlaying());
    Frames(5);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FLOAT_EQ(Player().Time(), 2);
    Frames(20);
    EXPECT_EQ(Events(), (std::vector<std::string>{"video set intro", "video play intro", "video end intro"}));
    EXPECT_EQ(Player().FrameObjects().size(), 4u);
    EXPECT_EQ(On<StandInLabel>("Screen/title").text, "Fight!");
    EXPECT_EQ(On<StandInRect>("Screen/logo").position, glm::vec2(0, 0));
    Player().Play();
    EXPECT_EQ(Player().Time(), 0) << "played again from the start";
}

TEST_F(VideoPlayerTest, ClearRemovesTheFrame) {
    Player().SetClip("intro");
    Player().Play();
    Frames(5);
    Player().Clear();
    EXPECT_EQ(Events(), (std::vector<std::string>{"video set intro", "video play intro", "video clear"}));
    EXPECT_TRUE(Player().FrameObjects().empty());
    EXPECT_EQ(Player().ClipName(), "");
    // FrameObjects is empty straight after Clear, while Screen's children are counted only once
    // another frame has run.
    Frames(1);
    EXPECT_EQ(Part("Screen").ChildCount(), 0);
    EXPECT_THROW(Player().Play(), Fault) << "nothing left to play";
}

TEST_F(VideoPlayerTest, WithoutARectangleLayersAreSpritesPlacedByTheirTransform) {
    // Board names its clip in scene data and reads Russian texts.
    VideoPlayer& board = Player("Board");
    auto parts = board.FrameObjects();
    ASSERT_EQ(parts.size(), 3u) << "no background outside a rectangle";
    EXPECT_EQ(On<StandInSprite>("Board/logo").sprite.name, "box");
    // flash is the clip's third layer, which is 2 when counted from 0.
    EXPECT_EQ(On<StandInSprite>("Board/flash").sortingOrder, 2);
    EXPECT_EQ(Part("Board/logo").LocalPosition(), glm::vec3(0, -100, 0));
    EXPECT_EQ(Part("Board/logo").LocalScale(), glm::vec3(0.5f));
    // Exactly the moment title changes lines, and the later line wins.
    board.Seek(1.5f);
    EXPECT_EQ(On<StandInLabel>("Board/title").text, "Бой!");
}

TEST_F(VideoPlayerTest, TextsFollowTheSystemLanguageThenEnglish) {
    game->system->SetLanguage("de");
    Player().SetClip("intro");
    Player().Seek(1.2f);
    EXPECT_EQ(On<StandInLabel>("Screen/title").text, "Ready") << "no German: English";
    // Both seeks land in the first line's half, 1 to 1.5 s, so only the language can change the
    // text. It takes effect on the next seek, without setting the clip again.
    Player().language = "ru";
    Player().Seek(1.3f);
    EXPECT_EQ(On<StandInLabel>("Screen/title").text, "Готовы");
}

TEST_F(VideoPlayerTest, MissingVideosAndSpritesAreFaults) {
    EXPECT_THROW(Player().SetClip("outro"), Fault);
    // scenes/screen.json does exist in the test content, yet a name leading out of the videos
    // folder must fault.
    EXPECT_THROW(Player().SetClip("../scenes/screen"), Fault);
    // Guard turns the thrown Fault into an event. The two throwing calls above must add none, or
    // the count of two below would not hold.
    E().Guard("test", [&] { Player().SetClip("short"); });
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].find("no sprite named \"nope\""), std::string::npos) << events[1];
}

TEST_F(VideoPlayerTest, TheRunnerSeesClipPlayingAndTime) {
    Runner runner(E(), std::cout, std::cerr);
    EXPECT_EQ(runner.RunText("set Screen clip intro\n"
                             "call Screen VideoPlayer Play\n"
                             "frames 10\n"
                             "expect get Screen clip == intro\n"
                             "expect get Screen playing == true\n"
                             "expect get Screen time ~= 0.2\n"
                             "expect-event video play intro\n"),
              0);
}

// TEST_F default-constructs its fixture, so passing a different flag takes a subclass.
class VideoPlayerWithoutLabelsTest : public VideoPlayerTest {
protected:
    VideoPlayerWithoutLabelsTest() : VideoPlayerTest(false) {}
};

TEST_F(VideoPlayerWithoutLabelsTest, LayersOfUnregisteredTypesAreLeftOut) {
    Player().SetClip("intro");
    Player().Play();
    Frames(120);
    EXPECT_EQ(Player().FrameObjects().size(), 3u);
    EXPECT_EQ(Part("Screen").FindChild("title"), nullptr);
    EXPECT_EQ(Events().back(), "video end intro");
    EXPECT_EQ(E().FaultCount(), 0u);
}

TEST(VideoSample, TheSampleVideoIsValid) {
    ASSERT_TRUE(std::filesystem::exists(std::string(POCKET_TEST_CONTENT_DIR) + "/videos/sample.json"));
    Content content(std::vector<std::string>{POCKET_CONTENT_DIR, POCKET_TEST_CONTENT_DIR});
    std::vector<std::filesystem::directory_entry> entries;
    // This form of directory_iterator throws when the folder is absent, so both roots need a
    // videos folder.
    for (const char* root : {POCKET_CONTENT_DIR, POCKET_TEST_CONTENT_DIR})
        for (auto& entry : std::filesystem::directory_iterator(std::string(root) + "/videos")) entries.push_back(entry);
    for (auto& entry : entries) {
        // Only the stem is kept and ".json" is added back, so each entry is expected to be a .json
        // file.
        std::string name = entry.path().stem().string();
        std::string error;
        auto data = content.ReadFile("videos/" + name + ".json", error);
        ASSERT_TRUE(data) << error;
        std::vector<std::string> errors;
        auto clip = VideoClip::Parse(*data, name, errors);
        // Not fatal, so the remaining videos are still parsed, which is why the length check tests
        // clip again.
        EXPECT_TRUE(clip.has_value()) << (errors.empty() ? "" : errors.front());
        if (name == "sample" && clip) {
            EXPECT_GE(clip->Length(), 2);
            EXPECT_LE(clip->Length(), 10);
        }
    }
}

}  // namespace
