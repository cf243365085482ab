#include "match/ControlAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "profile/ProfileKeys.h"

void ControlAudio::OnStart() { startVolume = GetObject().RequireComponent<platform::AudioSource>().Volume(); }

void ControlAudio::OnFixedStep() {
    const platform::Prefs& prefs = GetEngine().GetPrefs();
    if (readFrom_ != &prefs || readAt_ != prefs.Revision()) {
        off_ = prefs.GetText(sound ? profile::kSound : profile::kMusic) == "no";
        readFrom_ = &prefs;
        readAt_ = prefs.Revision();
    }
    platform::AudioSource* source = source_.Get();
    if (!source) {
        source = &GetObject().RequireComponent<platform::AudioSource>();
        source_ = source;
    }
    source->SetVolume(off_ ? 0 : startVolume);
}
