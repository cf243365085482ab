#include "match/ControlAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "profile/ProfileKeys.h"

void ControlAudio::OnStart() { startVolume = Source().Volume(); }

void ControlAudio::OnFixedStep() {
    const platform::Prefs& prefs = GetEngine().GetPrefs();
    // Muting leaves the volume alone: a rule's change (the skeleton attack's swap, the
    // closing film's silence) is what plays while the switch is on.
    if (!own_) own_ = &Source();
    own_->mute = prefs.GetText(sound ? profile::kSound : profile::kMusic) == "no";
    // Nothing but a write of the prefs (or of the source's fields) changes what the next
    // steps would write, and there is one of these for every sound of the audio manager.
    GetEngine().HoldStepsUntilPrefsWritten(*this);
}

void ControlAudio::OnSceneLoaded() {
    // A kept source starts every scene at its own volume: what a rule did to it belonged
    // to the scene that is gone.
    Source().SetVolume(startVolume);
}

platform::AudioSource& ControlAudio::Source() {
    platform::AudioSource* source = source_.Get();
    if (!source) {
        source = &GetObject().RequireComponent<platform::AudioSource>();
        source_ = source;
    }
    return *source;
}
