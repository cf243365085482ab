#include "match/ControlAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "profile/ProfileKeys.h"

void ControlAudio::OnStart() { startVolume = GetObject().RequireComponent<platform::AudioSource>().Volume(); }

void ControlAudio::OnFixedStep() {
    const char* key = sound ? profile::kSound : profile::kMusic;
    const bool off = GetEngine().GetPrefs().GetText(key) == "no";
    GetObject().RequireComponent<platform::AudioSource>().SetVolume(off ? 0 : startVolume);
}
