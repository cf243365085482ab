#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/FrameClock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"
#include "platform/video/VideoClip.h"

namespace platform {

// Shows a video of content/videos in its object: each layer becomes a child object
// with the drawing components of the catalogue, made by type name (Image and Label
// under a UIRect when the player has one, SpriteRenderer and Label otherwise), so a
// type that is not registered only leaves its layers out. Videos run on real time;
// a finished one holds its last frame.
class VideoPlayer : public Component {
public:
    std::string clip;          // the video's name in content/videos
    bool playOnStart = false;
    std::string language;      // for texts; empty: the system's language

    static void Describe(Schema<VideoPlayer>& s) {
        s.Field("clip", &VideoPlayer::clip)
            .Field("playOnStart", &VideoPlayer::playOnStart)
            .Field("language", &VideoPlayer::language);
        s.Operation("SetClip", &VideoPlayer::SetClip).Operation("Play", &VideoPlayer::Play).Operation("Clear", &VideoPlayer::Clear);
        s.Property("clip", &VideoPlayer::ClipName, &VideoPlayer::SetClip)
            .Property("playing", &VideoPlayer::IsPlaying)
            .Property("time", &VideoPlayer::Time, &VideoPlayer::Seek);
    }

    // Shows the video's first frame, not playing; a missing video is a Fault.
    void SetClip(std::string name);
    // From the start (the clip field's video when none is set yet).
    void Play();
    // Removes the frame and forgets the video.
    void Clear();
    void Seek(float time);

    std::string ClipName() const { return clip; }
    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }
    // The child objects of the frame now shown, in drawing order.
    std::vector<Object*> FrameObjects() const;

    void OnStart() override;
    void OnFrame() override;

private:
    struct Part {
        ObjectRef object;
        int layer = -1;            // -1: the background
        std::string drawer;        // "Image", "SpriteRenderer" or "Label"
        bool ui = false;           // placed by a UIRect
        std::map<std::string, Json> written;  // what was last set, so only changes are written
    };
    void Build();
    void DestroyFrame();
    void ShowFrame();
    void Write(Part& part, const std::string& type, const std::string& member, const Json& value);
    std::string Language() const;

    std::shared_ptr<const VideoClip> video_;
    std::vector<Part> parts_;
    bool playing_ = false;
    float time_ = 0;
    FrameClock clock_;
};

}  // namespace platform
