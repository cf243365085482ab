/*
 * Plays one keyframed clip at a time, writing its sampled values into object transforms, active
 * flags and component members. Each start ends in PlayFound, which sets the time to 0 and applies
 * the first values; OnFrame then advances the time and applies again. Apply works on pointers
 * cached by Bind and binds anew when the clip or the engine's structure version has changed.
 * Writing a track can start another clip on this player, so code after Apply must read clip_ and
 * playing_ afresh.
 */
#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/MemberWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"

namespace platform {

bool ClipPlayer::Holds(const std::string& name) const {
    if (name.empty()) return false;
    return name == defaultClip || std::find(clips.begin(), clips.end(), name) != clips.end();
}

// With an empty defaultClip this does nothing: Holds refuses an empty name, so no Fault is raised.
void ClipPlayer::Play() { PlayClip(defaultClip); }

void ClipPlayer::PlayClip(std::string name) {
    if (!Holds(name)) return;
    PlayNamed(name);
}

// Throws the library's message before touching any state, so a clip already playing goes on.
void ClipPlayer::PlayNamed(const std::string& name) {
    std::string error;
    auto clip = AnimationLibrary::FindClip(GetEngine(), name, error);
    if (!clip) throw Fault(error);
    PlayFound(name, std::move(clip));
}

void ClipPlayer::PlayFound(const std::string& name, std::shared_ptr<const AnimationClip> clip) {
    // A shake started again while it shakes keeps the rest position it began from.
    bool again = playing_ && name == current_ && clip == clip_;
    if (clip != clip_) boundClip_ = nextKeyClip_ = nullptr;  // another clip may come where the last one was
    clip_ = std::move(clip);
    current_ = name;
    playing_ = true;
    time_ = 0;
    reported_.assign(clip_->Tracks().size(), false);
    // Relative values are added to these bases. Taken anew during a shake, with rest at x 10 and
    // an offset of 2 just applied, the base would become 12 and the object would drift.
    if (!again) TakeBases();
    clock_.Reset(GetEngine());
    if (GetEngine().Logging()) GetEngine().Log("clip " + GetObject().Name() + " " + name);
    Apply();
    // A clip without length shows its values once and ends, which also keeps OnFrame from taking
    // fmod by 0.
    if (clip_->Length() <= 0) playing_ = false;
}

// Clip, name and time stay readable; as playing_ is now false, starting the same clip again takes
// new bases.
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
        // Keeps the overshoot: with length 2, a time of 2.2 goes on at 0.2.
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        // Ends exactly on the last values. playing_ is cleared before Apply, so a clip started
        // from within Apply stays playing.
        time_ = length;
        playing_ = false;
    }
    Apply();
    if (playing_) {
        // Between keys a value is held or blends; a window waiting on a still screen
        // looks again at the next key.
        float scale = unscaledTime ? 1.0f : GetEngine().TimeScale();
        if (scale > 0) {
            // The next key stays the same until it is reached.
            if (nextKeyClip_ != clip_.get() || !(time_ >= nextKeyFrom_ && time_ < nextKey_)) {
                // A loop or restart that puts time_ back before nextKeyFrom_ also forces this new
                // search.
                nextKey_ = clip_->NextKeyAfter(time_);
                nextKeyFrom_ = time_;
                nextKeyClip_ = clip_.get();
            }
            // Clip seconds become real ones: 0.5 left to the key at scale 0.5 is a wait of 1.
            GetEngine().WakeIn((nextKey_ - time_) / scale);
        }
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

// Tracks that are not relative, or whose target is missing now, keep a zero position and the
// identity rotation as their base.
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

// Looks up every track's object and component again, since the raw pointers may dangle once the
// structure changes. What is missing stays null for Apply to report. Sampling positions and turns
// survive a rebind of the same clip.
void ClipPlayer::Bind(uint64_t version) {
    const auto& tracks = clip_->Tracks();
    // Bound again for the same clip, a member's setter found for its type still holds.
    if (boundClip_ != clip_.get() || bound_.size() != tracks.size()) {
        turns_.assign(tracks.size(), Turn{});
        keyAt_.assign(tracks.size(), 0);
        bound_.assign(tracks.size(), Bound{});
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        Bound& b = bound_[i];
        Object* target = TargetOf(tracks[i]);
        b.target = target;
        b.member = nullptr;
        if (target && tracks[i].target == AnimationClip::Target::Member) {
            b.member = target->FindComponent(tracks[i].component);
            // A fresh binding has a null writer type, so the first component found always gets a
            // lookup; later ones only when the type differs.
            if (b.member && b.writer.type != &b.member->Type()) b.writer = MemberWriter::Find(b.member->Type(), tracks[i].member);
        }
    }
    boundClip_ = clip_.get();
    boundVersion_ = version;
}

void ClipPlayer::Apply() {
    // Holds the clip: a track may hide an object whose components start another clip here.
    std::shared_ptr<const AnimationClip> clip = clip_;
    const auto& tracks = clip->Tracks();
    Engine& engine = GetEngine();
    // When a track has started another clip, that clip has already applied its own values, and the
    // rest of this one must not write over them.
    for (size_t i = 0; i < tracks.size() && clip_ == clip; ++i) {
        const AnimationClip::Track& track = tracks[i];
        // Again each track: the one before may have hidden or made objects.
        if (uint64_t version = engine.StructureVersion(); boundClip_ != clip_.get() || boundVersion_ != version)
            Bind(version);
        const Bound& bound = bound_[i];
        Object* target = bound.target;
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
            Component* c = bound.member;
            if (!c) {
                Problem(i, "object " + target->Name() + " has no " + track.component);
                continue;
            }
            // Reals go straight to a member of reals; anything else as the Json value it reads.
            if (track.width > 0) {
                auto v = AnimationClip::SampleNumbers(track, time_, keyAt_[i]);
                if (MemberWriter::WriteReals(*c, bound.writer, v.data(), track.width)) continue;
            }
            std::string error;
            // Width 0 is sampled as a plain Json value. A numeric track gets here only after
            // WriteReals declined it, and Write then supplies the message.
            bool written = track.width == 0
                               ? MemberWriter::Write(*c, bound.writer, AnimationClip::SampleValue(track, time_), error)
                               : MemberWriter::Write(*c, bound.writer, AnimationClip::Sample(track, time_), error);
            if (!written) Problem(i, error);
            continue;
        }
        auto v = AnimationClip::SampleNumbers(track, time_, keyAt_[i]);
        glm::vec3 now = track.target == Target::Position ? target->LocalPosition() : target->LocalScale();
        if (track.relative) now = basePositions_[i];
        // Two numbers leave z alone: (3, 4) on an object at z 5 gives (3, 4, 5), and relative to a
        // base of (10, 0, 5) it gives (13, 4, 5). A single number fills all three axes.
        glm::vec3 value = track.width == 3 ? glm::vec3(v[0], v[1], v[2])
                          : track.width == 2 ? glm::vec3(v[0], v[1], track.relative ? 0.0f : now.z)
                                             : glm::vec3(v[0]);
        switch (track.target) {
            case Target::Position: target->SetLocalPosition(track.relative ? now + value : value); break;
            case Target::Scale: target->SetLocalScale(value); break;
            case Target::Rotation: {
                glm::vec3 euler = track.width == 1 ? glm::vec3(0, 0, v[0]) : value;
                // A held or repeated angle turns the same way as last frame.
                Turn& t = turns_[i];
                if (!t.turned || std::memcmp(&euler, &t.euler, sizeof euler) != 0) {
                    t.euler = euler;
                    t.turn = QuatFromEuler(euler);
                    t.turned = true;
                }
                // The base stands on the left, so the turn is made about the object's own resting
                // axes.
                glm::quat q = track.relative ? baseRotations_[i] * t.turn : t.turn;
                // Setting what was set last, onto the rotation it made, changes nothing.
                if (t.set && std::memcmp(&q, &t.sent, sizeof q) == 0 && target->LocalRotation() == t.made) break;
                target->SetLocalRotation(q);
                t.sent = q;
                // Read back rather than copied from q, so the check above holds even if the object
                // stores the rotation differently, and fails once something else has turned it.
                t.made = target->LocalRotation();
                t.set = true;
                break;
            }
            default: break;
        }
    }
}

}  // namespace platform
