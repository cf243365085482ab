/*
 * Loads a clip, builds one child object per drawable layer and keeps those children matched to the
 * playing time. SetClip reads the file and calls Build, which creates the children hidden and sets
 * what stays constant; ShowFrame then writes what depends on time_ and may be called as often as
 * needed. OnFrame advances time_ while playing. Members go through Write, which remembers the last
 * value per part and skips repeats.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>

#include "platform/anim/MemberWriter.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"
#include "platform/system/SystemServices.h"

namespace platform {

namespace {

std::shared_ptr<const VideoClip> ReadVideo(Content& content, const std::string& name, std::string& error) {
    // The name becomes part of a path, so parent steps, backslashes and a leading slash are
    // refused. A name with an inner slash, such as intro/first, passes.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' || name.find('\\') != std::string::npos) {
        error = "no video named \"" + name + "\"";
        return nullptr;
    }
    std::string file = "videos/" + name + ".json";
    auto data = content.ReadFile(file, error);
    if (!data) {
        error = "no video named \"" + name + "\" (" + error + ")";
        return nullptr;
    }
    std::vector<std::string> errors;
    auto parsed = VideoClip::Parse(*data, content.Shown(file), errors);
    if (!parsed) {
        // There is a first error here: the list began empty, and Parse fails only after adding to
        // it.
        error = errors.front();
        for (size_t i = 1; i < errors.size(); ++i) error += "; " + errors[i];
        return nullptr;
    }
    return std::make_shared<const VideoClip>(std::move(*parsed));
}

Json Pair(float x, float y) { return Json::array({MemberWriter::Number(x), MemberWriter::Number(y)}); }

// The layer's alpha multiplies the colour's own: 0.5 on a colour with alpha 0.5 gives 0.25.
Json ColorJson(const Color& c, float alpha) {
    return Json::array({MemberWriter::Number(c.r), MemberWriter::Number(c.g), MemberWriter::Number(c.b),
                        MemberWriter::Number(c.a * alpha)});
}

}  // namespace

void VideoPlayer::SetClip(std::string name) {
    std::string error;
    auto video = ReadVideo(GetEngine().GetContent(), name, error);
    // Thrown before anything is changed, so after a missing or faulty video the former one is
    // still shown.
    if (!video) throw Fault("VideoPlayer on " + GetObject().Name() + ": " + error);
    DestroyFrame();
    video_ = std::move(video);
    clip = name;
    playing_ = false;
    time_ = 0;
    GetEngine().Log("video set " + name);
    // Build needs video_ and leaves the children inactive; ShowFrame then activates those visible
    // at time 0.
    Build();
    ShowFrame();
}

void VideoPlayer::Play() {
    if (!video_) {
        if (clip.empty()) throw Fault("VideoPlayer on " + GetObject().Name() + " has no video to play");
        SetClip(clip);
    }
    // Set after SetClip, which turns playing_ off.
    time_ = 0;
    playing_ = true;
    clock_.Reset(GetEngine());
    GetEngine().Log("video play " + clip);
    ShowFrame();
}

void VideoPlayer::Clear() {
    DestroyFrame();
    video_.reset();
    clip.clear();
    playing_ = false;
    time_ = 0;
    GetEngine().Log("video clear");
}

// Moves within the video without changing whether it plays: a finished one shows the new moment
// but does not resume. Without a loaded video the call does nothing.
void VideoPlayer::Seek(float time) {
    if (!video_) return;
    time_ = std::clamp(time, 0.0f, video_->Length());
    clock_.Reset(GetEngine());
    ShowFrame();
}

std::vector<Object*> VideoPlayer::FrameObjects() const {
    std::vector<Object*> objects;
    for (auto& p : parts_)
        if (Object* o = p.object.Get(); o && !o->Destroyed()) objects.push_back(o);
    return objects;
}

void VideoPlayer::OnStart() {
    // A video set before the start is kept and not loaded again.
    if (!clip.empty() && !video_) SetClip(clip);
    if (playOnStart) Play();
}

void VideoPlayer::OnFrame() {
    if (!playing_ || !video_) return;
    time_ += clock_.Tick(GetEngine(), true);
    if (time_ >= video_->Length()) {
        // Held at exactly the length so that the last frame is what remains, however far the tick
        // overshot.
        time_ = video_->Length();
        playing_ = false;
        ShowFrame();
        GetEngine().Log("video end " + clip);
        return;
    }
    ShowFrame();
    // time_ is below the length here, so the wait is above zero: at 1.2 s with the next key at 2 s
    // it is 0.8 s.
    GetEngine().WakeIn(video_->NextChangeAfter(time_) - time_);
}

std::string VideoPlayer::Language() const {
    if (!language.empty()) return language;
    if (SystemServices* system = GetEngine().Find<SystemServices>()) return system->SystemLanguage();
    return "en";
}

void VideoPlayer::DestroyFrame() {
    for (auto& p : parts_)
        if (Object* o = p.object.Get()) GetEngine().Destroy(*o);
    // This also drops the remembered values, so new children get all their members written.
    parts_.clear();
}

void VideoPlayer::Build() {
    Engine& engine = GetEngine();
    ComponentRegistry& registry = engine.Registry();
    const ComponentType* rect = registry.Find("UIRect");
    // Decides between canvas and world drawing for all parts: the type must be registered and the
    // player's own object must have it.
    bool ui = rect && GetObject().FindComponent("UIRect");
    auto make = [&](const std::string& name, int layer, const std::string& drawer) {
        const ComponentType* type = registry.Find(drawer);
        if (!type) return;  // that part of the catalogue is not there: the layer is left out
        Object& o = engine.CreateObject(name, &GetObject());
        // Hidden while it is put together, so its components wake with their values set.
        o.SetActive(false);
        Part part;
        part.object = ObjectRef(&o);
        // The index is stored because a background or a skipped layer makes positions in parts_
        // differ from those in the clip.
        part.layer = layer;
        part.drawer = drawer;
        part.ui = ui;
        if (ui) engine.AddComponent(o, *rect);
        engine.AddComponent(o, *type);
        parts_.push_back(std::move(part));
    };
    // Made first, so it comes before the layers among the children. Without a UIRect there is no
    // rectangle to fill and the background is left out.
    if (video_->Background() && ui) make("background", -1, "Image");
    const auto& layers = video_->Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        make(layers[i].name, static_cast<int>(i), layers[i].text ? "Label" : ui ? "Image" : "SpriteRenderer");
    for (Part& p : parts_) {
        if (p.ui) {
            bool whole = p.layer < 0;  // the background stretches over the player's rectangle
            // Layers are anchored to the middle of the player's rectangle, which makes their
            // positions count from its centre.
            Write(p, "UIRect", "anchorMin", whole ? Pair(0, 0) : Pair(0.5f, 0.5f));
            Write(p, "UIRect", "anchorMax", whole ? Pair(1, 1) : Pair(0.5f, 0.5f));
            Write(p, "UIRect", "pivot", Pair(0.5f, 0.5f));
            if (whole) {
                Write(p, "UIRect", "position", Pair(0, 0));
                Write(p, "UIRect", "size", Pair(0, 0));
            }
        }
        if (p.layer < 0) {
            Write(p, "Image", "sprite", Json());
            Write(p, "Image", "color", ColorJson(*video_->Background(), 1));
            continue;
        }
        const VideoClip::Layer& layer = layers[static_cast<size_t>(p.layer)];
        if (p.drawer == "Label") {
            Write(p, "Label", "fontSize", MemberWriter::Number(layer.fontSize));
            if (!layer.alignment.is_null()) Write(p, "Label", "alignment", layer.alignment);
        } else {
            Write(p, p.drawer, "sprite", layer.sprite.empty() ? Json() : Json(layer.sprite));
            // The layer's index is its sorting order, which carries the clip's order into the
            // world.
            if (p.drawer == "SpriteRenderer") Write(p, p.drawer, "sortingOrder", Json(p.layer));
        }
    }
}

void VideoPlayer::ShowFrame() {
    if (!video_) return;
    const auto& layers = video_->Layers();
    std::string lang = Language();
    for (Part& p : parts_) {
        Object* o = p.object.Get();
        if (!o || o->Destroyed()) continue;
        if (p.layer < 0) {
            // The background was made inactive by Build and has no times of its own, so it is only
            // switched on once.
            if (!o->ActiveSelf()) o->SetActive(true);
            continue;
        }
        const VideoClip::Layer& layer = layers[static_cast<size_t>(p.layer)];
        VideoClip::Pose pose = video_->Sample(layer, time_);
        if (p.ui) {
            Write(p, "UIRect", "position", Pair(pose.position.x, pose.position.y));
            // Under a UIRect the scale goes into the size: 100 by 50 at 1.5 becomes 150 by 75.
            // World objects use their local scale instead.
            Write(p, "UIRect", "size", Pair(layer.size.x * pose.scale, layer.size.y * pose.scale));
        } else {
            glm::vec3 at(pose.position.x, pose.position.y, 0);
            if (o->LocalPosition() != at) o->SetLocalPosition(at);
            glm::vec3 scale(pose.scale);
            if (o->LocalScale() != scale) o->SetLocalScale(scale);
        }
        glm::quat turn = QuatFromEuler(glm::vec3(0, 0, pose.rotation));
        if (o->LocalRotation() != turn) o->SetLocalRotation(turn);
        Write(p, p.drawer, "color", ColorJson(layer.color, pose.alpha));
        if (layer.text) Write(p, "Label", "text", Json(video_->Text(layer, lang, time_)));
        // Done last, so a layer that appears already has this moment's values.
        if (o->ActiveSelf() != pose.shown) o->SetActive(pose.shown);
    }
}

void VideoPlayer::Write(Part& part, const std::string& type, const std::string& member, const Json& value) {
    std::string key = type + "." + member;
    auto it = part.written.find(key);
    if (it != part.written.end() && it->second == value) return;
    // Remembered before the write is tried, so a value that fails is reported once and not again
    // on each frame.
    part.written[key] = value;
    Object* o = part.object.Get();
    Component* c = o ? o->FindComponent(type) : nullptr;
    if (!c || !MemberWriter::Has(c->Type(), member)) return;  // a catalogue without that member: nothing to set
    std::string error;
    // Reported and not thrown, so the remaining members and layers are still written.
    if (!MemberWriter::Write(*c, member, value, error))
        GetEngine().ReportFault("VideoPlayer on " + GetObject().Name() + ": video " + clip + ": layer " + o->Name() +
                                ": " + error);
}

}  // namespace platform
