#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameComponents.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/SceneReach.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Headless.h"
#include "platform/video/VideoClip.h"

using namespace platform;

namespace {

// The values of every field of type T (and of arrays of T) on the object and below it,
// shown or not, as the fields hold them once built (tuning values and the code's own
// defaults included).
template <class T>
void FieldValues(const Object& o, std::set<std::string>& out) {
    auto add = [&](const std::string& text) {
        if (text == "none") return;
        out.insert(text.size() > 1 && text.front() == '"' ? Json::parse(text).get<std::string>() : text);
    };
    for (auto& c : o.Components())
        for (const FieldInfo& f : c->Type().fields) {
            if (f.typeName == FieldTraits<T>::Name()) add(f.text(*c));
            if (f.length && f.typeName == FieldTraits<Array<T>>::Name())
                for (int i = 0; i < f.length(*c); ++i) add(f.entryText(*c, i));
        }
    for (auto& child : o.Children()) FieldValues<T>(*child, out);
}

}  // namespace

TEST(ScenePictures, EveryPictureARealSceneCanShowIsInItsList) {
    // Each real scene is built; its objects, every template it can create (built too),
    // every clip its players can play and every film it can show are looked at as the
    // game holds them, and each picture they can show must be in the scene's list, so
    // it is drawn before it is needed. The templates its objects name by a field must be
    // among those followed.
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    Content names(POCKET_CONTENT_DIR);
    for (const std::string& scene : names.SceneNames()) {
        SCOPED_TRACE(scene);
        Headless game(registry, POCKET_CONTENT_DIR, std::make_unique<MemoryPrefs>(), 1);
        Engine& e = *game.engine;
        e.LoadSceneNow(scene);
        ASSERT_EQ(e.SceneName(), scene);
        const std::vector<std::string>& list = game.renderer->SceneSprites(scene);
        const std::set<std::string> prepared(list.begin(), list.end());
        SceneReach* reach = e.Find<SceneReach>();
        ASSERT_NE(reach, nullptr);
        std::set<std::string> templates, clips, films;
        for (const std::string& file : reach->Files(scene)) {
            auto name = file.substr(file.find('/') + 1, file.size() - file.find('/') - 6);
            if (file.rfind("templates/", 0) == 0) templates.insert(name);
            if (file.rfind("clips/", 0) == 0) clips.insert(name);
            if (file.rfind("videos/", 0) == 0) films.insert(name);
        }
        std::set<std::string> shown, named;
        for (auto& root : e.Roots()) {
            FieldValues<Sprite>(*root, shown);
            FieldValues<TemplateRef>(*root, named);
        }
        for (const std::string& templ : templates) {
            // A group of objects is only ever placed by scene data, so the scene's
            // objects hold its copy already.
            std::string error;
            const Json* data = game.content.Template(templ, error);
            if (data && data->contains("objects")) continue;
            try {
                Object& made = e.Create(TemplateRef{templ}, {0, 0, 0}, glm::quat(1, 0, 0, 0));
                FieldValues<Sprite>(made, shown);
                FieldValues<TemplateRef>(made, named);
            } catch (const std::exception& x) {
                ADD_FAILURE() << templ << ": " << x.what();
            }
        }
        for (const std::string& t : named) EXPECT_TRUE(templates.count(t)) << "template " << t << " is not followed";
        for (const std::string& clip : clips) {
            std::string error;
            auto c = AnimationLibrary::ReadClip(game.content, clip, error);
            ASSERT_TRUE(c) << error;
            for (auto& track : c->Tracks())
                if (track.member == "sprite")
                    for (const Json& v : track.values)
                        if (v.is_string()) shown.insert(v.get<std::string>());
        }
        for (const std::string& film : films) {
            std::string error;
            std::vector<std::string> errors;
            auto data = game.content.ReadFile("videos/" + film + ".json", error);
            ASSERT_TRUE(data) << error;
            auto v = VideoClip::Parse(*data, film, errors);
            ASSERT_TRUE(v);
            for (auto& layer : v->Layers())
                if (!layer.sprite.empty()) shown.insert(layer.sprite);
        }
        for (const std::string& picture : shown) EXPECT_TRUE(prepared.count(picture)) << "picture " << picture;
        EXPECT_FALSE(shown.empty() && !prepared.empty());
    }
}
