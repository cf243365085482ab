/*
 * Passes a source's play, stop and volume requests to the engine's AudioSystem, which keeps the
 * voices, while the source holds only settings. The system is looked up on each call because it
 * withdraws itself when destroyed; without one, requests do nothing and IsPlaying is false.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"

namespace platform {

void AudioSource::Play() {
    if (!IsActive()) return;  // a hidden or switched-off source makes no sound
    if (AudioSystem* audio = GetEngine().Find<AudioSystem>()) audio->Play(*this);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = GetEngine().Find<AudioSystem>()) audio->Stop(*this);
}

void AudioSource::SetVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == volume) return;
    // Must be stored before Refresh, which works out the heard volume from this field.
    volume = v;
    if (GetEngine().Logging()) GetEngine().Log("volume " + GetObject().Name() + " " + FormatReal(v));
    if (AudioSystem* audio = GetEngine().Find<AudioSystem>()) audio->Refresh(*this);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* audio = GetEngine().Find<AudioSystem>();
    return audio && audio->IsPlaying(*this);
}

void AudioSource::OnActivated() {
    if (playOnWake) Play();
}

void AudioSource::OnDeactivated() { Stop(); }

void AudioSource::OnFieldWritten() { GetEngine().ResumeHeldSteps(GetObject()); }

}  // namespace platform
