#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/MemberWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"

namespace platform {

bool ClipPlayer::Holds(const std::string& name) const {
    if (name.empty()) return false;
    return name == defaultClip || std::find(clips.begin(), clips.end(), name) != clips.end();
}

void ClipPlayer::Play() { PlayClip(defaultClip); }

void ClipPlayer::PlayClip(std::string name) {
    if (!Holds(name)) return;
    PlayNamed(name);
}

void ClipPlayer::PlayNamed(const std::string& name) {
    std::string error;
    auto clip = AnimationLibrary::FindClip(GetEngine(), name, error);
    if (!clip) throw Fault(error);
    // A shake started again while it shakes keeps the rest position it began from.
    bool again = playing_ && name == current_ && clip == clip_;
    clip_ = std::move(clip);
    current_ = name;
    playing_ = true;
    time_ = 0;
    reported_.assign(clip_->Tracks().size(), false);
    if (!again) TakeBases();
    clock_.Reset(GetEngine());
    if (GetEngine().Logging()) GetEngine().Log("clip " + GetObject().Name() + " " + name);
    Apply();
    if (clip_->Length() <= 0) playing_ = false;
}

void ClipPlayer::Stop() { playing_ = false; }

void ClipPlayer::OnStart() {
    if (playOnStart) Play();
}

void ClipPlayer::OnFrame() {
    if (!playing_ || !clip_) return;
    float dt = clock_.Tick(GetEngine(), unscaledTime);
    if (dt <= 0) return;
    time_ += dt;
    float length = clip_->Length();
    if (clip_->Loop()) {
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        time_ = length;
        playing_ = false;
    }
    Apply();
    if (playing_) {
        // Between keys a value is held or blends; a window waiting on a still screen
        // looks again at the next key.
        float scale = unscaledTime ? 1.0f : GetEngine().TimeScale();
        if (scale > 0) GetEngine().WakeIn((clip_->NextKeyAfter(time_) - time_) / scale);
    }
}

void ClipPlayer::Problem(size_t track, const std::string& what) {
    if (track >= reported_.size() || reported_[track]) return;
    reported_[track] = true;
    GetEngine().ReportFault("ClipPlayer on " + GetObject().Name() + ": clip " + current_ + ": track " +
                            clip_->Tracks()[track].Describe() + ": " + what);
}

Object* ClipPlayer::TargetOf(const AnimationClip::Track& track) const {
    Object* target = track.path.empty() ? &GetObject() : GetObject().FindChild(track.path);
    return target && !target->Destroyed() ? target : nullptr;
}

void ClipPlayer::TakeBases() {
    const auto& tracks = clip_->Tracks();
    basePositions_.assign(tracks.size(), glm::vec3(0));
    baseRotations_.assign(tracks.size(), glm::quat(1, 0, 0, 0));
    for (size_t i = 0; i < tracks.size(); ++i) {
        Object* target = tracks[i].relative ? TargetOf(tracks[i]) : nullptr;
        if (!target) continue;
        basePositions_[i] = target->LocalPosition();
        baseRotations_[i] = target->LocalRotation();
    }
}

void ClipPlayer::Bind() {
    uint64_t version = GetEngine().StructureVersion();
    if (boundClip_ == clip_.get() && boundVersion_ == version) return;
    const auto& tracks = clip_->Tracks();
    bound_.assign(tracks.size(), Bound{});
    for (size_t i = 0; i < tracks.size(); ++i) {
        Object* target = TargetOf(tracks[i]);
        bound_[i].target = target;
        if (target && tracks[i].target == AnimationClip::Target::Member) {
            bound_[i].member = target->FindComponent(tracks[i].component);
            if (bound_[i].member) bound_[i].writer = MemberWriter::Find(bound_[i].member->Type(), tracks[i].member);
        }
    }
    boundClip_ = clip_.get();
    boundVersion_ = version;
}

void ClipPlayer::Apply() {
    // Holds the clip: a track may hide an object whose components start another clip here.
    std::shared_ptr<const AnimationClip> clip = clip_;
    const auto& tracks = clip->Tracks();
    for (size_t i = 0; i < tracks.size() && clip_ == clip; ++i) {
        const AnimationClip::Track& track = tracks[i];
        Bind();  // again each track: the one before may have hidden or made objects
        Object* target = bound_[i].target;
        if (!target) {
            Problem(i, "no object \"" + track.path + "\" below " + GetObject().Name());
            continue;
        }
        using Target = AnimationClip::Target;
        if (track.target == Target::Active) {
            const Json& v = AnimationClip::SampleValue(track, time_);
            bool shown = v.is_boolean() && v.get<bool>();
            if (target->ActiveSelf() != shown) target->SetActive(shown);
            continue;
        }
        if (track.target == Target::Member) {
            Component* c = bound_[i].member;
            if (!c) {
                Problem(i, "object " + target->Name() + " has no " + track.component);
                continue;
            }
            std::string error;
            if (!MemberWriter::Write(*c, bound_[i].writer, AnimationClip::Sample(track, time_), error)) Problem(i, error);
            continue;
        }
        auto v = AnimationClip::SampleNumbers(track, time_);
        glm::vec3 now = track.target == Target::Position ? target->LocalPosition() : target->LocalScale();
        if (track.relative) now = basePositions_[i];
        glm::vec3 value = track.width == 3 ? glm::vec3(v[0], v[1], v[2])
                          : track.width == 2 ? glm::vec3(v[0], v[1], track.relative ? 0.0f : now.z)
                                             : glm::vec3(v[0]);
        switch (track.target) {
            case Target::Position: target->SetLocalPosition(track.relative ? now + value : value); break;
            case Target::Scale: target->SetLocalScale(value); break;
            case Target::Rotation: {
                glm::quat turn = QuatFromEuler(track.width == 1 ? glm::vec3(0, 0, v[0]) : value);
                target->SetLocalRotation(track.relative ? baseRotations_[i] * turn : turn);
                break;
            }
            default: break;
        }
    }
}

}  // namespace platform
