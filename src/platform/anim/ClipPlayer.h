#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/FrameClock.h"
#include "platform/anim/MemberWriter.h"
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// Plays keyframed clips of content/clips on its object and the objects below it.
// Clips advance on scaled time (pausing holds them) unless unscaledTime is set, for
// menus that animate while the game is paused. Stopping leaves values where they are.
class ClipPlayer : public Component {
public:
    Array<std::string> clips;  // the clips PlayClip may start
    std::string defaultClip;   // what Play starts
    bool playOnStart = false;
    bool unscaledTime = false;

    static void Describe(Schema<ClipPlayer>& s) {
        s.Field("clips", &ClipPlayer::clips)
            .Field("defaultClip", &ClipPlayer::defaultClip)
            .Field("playOnStart", &ClipPlayer::playOnStart)
            .Field("unscaledTime", &ClipPlayer::unscaledTime);
        s.Operation("Play", &ClipPlayer::Play).Operation("PlayClip", &ClipPlayer::PlayClip).Operation("Stop", &ClipPlayer::Stop);
        s.Property("currentClip", &ClipPlayer::CurrentClip)
            .Property("clipPlaying", &ClipPlayer::IsPlaying)
            .Property("clipTime", &ClipPlayer::ClipTime);
    }

    // The default clip from its start.
    void Play();
    // A clip this player holds, from its start; a name it does not hold plays nothing.
    void PlayClip(std::string name);
    void Stop();
    // Any clip by name, held or not: an Animator's states name their clips themselves.
    void PlayNamed(const std::string& name);
    // The same with the clip already found under that name.
    void PlayFound(const std::string& name, std::shared_ptr<const AnimationClip> clip);
    bool Holds(const std::string& name) const;

    bool IsPlaying() const { return playing_; }
    std::string CurrentClip() const { return current_; }
    float ClipTime() const { return time_; }

    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
    void Problem(size_t track, const std::string& what);
    Object* TargetOf(const AnimationClip::Track& track) const;
    void TakeBases();

    std::shared_ptr<const AnimationClip> clip_;
    std::string current_;
    bool playing_ = false;
    float time_ = 0;
    std::vector<bool> reported_;  // per track: its problem was told once this play
    // Each track's object and component, found again only when the scene's structure changed.
    struct Bound {
        Object* target = nullptr;
        Component* member = nullptr;
        MemberWriter::Found writer;  // the member's setter, found once per binding
    };
    // Per rotation track, kept while the clip stays: its last angles and the turn made of
    // them, and the last rotation set with what the object held after it. Both hold for
    // any object, so they outlive a binding.
    struct Turn {
        bool turned = false, set = false;
        glm::vec3 euler{0.0f};
        glm::quat turn{1, 0, 0, 0}, sent{1, 0, 0, 0}, made{1, 0, 0, 0};
    };
    std::vector<Turn> turns_;
    std::vector<size_t> keyAt_;  // per track: the key its value was last sampled after
    // The clip's next key after nextKeyFrom_: the same for every time before it.
    const AnimationClip* nextKeyClip_ = nullptr;
    float nextKeyFrom_ = 0, nextKey_ = 0;
    std::vector<Bound> bound_;
    const AnimationClip* boundClip_ = nullptr;
    uint64_t boundVersion_ = 0;
    void Bind(uint64_t version);
    // Per track: where a relative track's target was when the clip started.
    std::vector<glm::vec3> basePositions_;
    std::vector<glm::quat> baseRotations_;
    FrameClock clock_;
};

}  // namespace platform
