#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Memory.h"

namespace platform {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      bank_(engine.GetContent()) {
    for (auto& p : bank_.Problems()) engine_.ReportFault(p);
    if (backend_->WantsSamples()) bank_.RenderAllInBackground();
}

AudioSystem::AudioSystem(Engine& engine, std::future<SoundBank::Recipes> recipes)
    : engine_(engine), backend_(std::make_unique<NullAudioBackend>()), recipes_(std::move(recipes)) {
    if (!recipes_.valid()) return;
    engine_.ReportLater([this] { return Bank().Problems(); });
}

AudioSystem::~AudioSystem() {
    engine_.ReportPending();  // a report still to come from the bank is not left behind
    // Sources removed after this point find no system instead of a dangling one.
    if (engine_.Find<AudioSystem>() == this) engine_.Provide<AudioSystem>(nullptr);
    if (opening_.valid()) opening_.wait();
    opening_ = {};
    // The device stops before the samples it plays from go with the bank.
    backend_.reset();
}

void AudioSystem::OpenLater(std::future<std::unique_ptr<AudioBackend>> backend) {
    opening_ = std::move(backend);
    if (!Bank().Rendering()) bank_.RenderAllInBackground();
}

void AudioSystem::TakeOpenedBackend() {
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::unique_ptr<AudioBackend> opened = opening_.get();
    if (!opened) return;
    backend_ = std::move(opened);
    // What plays on and on (the music) goes on on the device; short sounds are over.
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.loop || !v.source) {
            it = voices_.erase(it);
            continue;
        }
        v.waiting = true;
        ++it;
    }
}

void AudioSystem::StartWaiting() {
    for (auto& [id, v] : voices_) {
        if (!v.waiting) continue;
        AudioSource* source = v.source.Get();
        // A loop nobody hears (a tune kept at volume 0 until the play turns it up, or
        // all music switched off) is not made until it is heard; it then joins in where
        // it would be had it played all along.
        if (v.loop && source && Heard(*source) <= 0) {
            v.unheard = true;
            continue;
        }
        const Pcm16* samples = Bank().Ready(v.sound);
        if (!samples) continue;
        v.waiting = false;
        if (!source) continue;
        v.applied = Heard(*source);
        if (v.unheard && v.seconds > 0)
            backend_->StartAt(id, v.sound, samples, v.seconds, v.applied, v.loop, std::fmod(clock_ - v.since, v.seconds));
        else
            backend_->Start(id, v.sound, samples, v.seconds, v.applied, v.loop);
        v.unheard = false;
    }
}

float AudioSystem::Heard(const AudioSource& source) const {
    if (muted_ || source.mute) return 0;
    return std::clamp(source.volume, 0.0f, 1.0f) * masterVolume_;
}

void AudioSystem::Play(AudioSource& source) {
    if (source.sound.empty()) return;
    // A source played again with the same sound (footsteps and beeps, at every step) finds
    // the recipe on its voice.
    auto voice = voices_.find(source.Id());
    const bool again = voice != voices_.end() && voice->second.sound == source.sound;
    const SoundRecipe* recipe = again ? voice->second.recipe : Bank().Recipe(source.sound);
    if (!recipe) throw Fault("no sound named \"" + source.sound + "\" in content/sounds.json");
    const bool loop = source.loop || recipe->loop;
    const double seconds = recipe->Seconds();
    float heard = Heard(source);
    const bool unheard = loop && heard <= 0 && backend_->WantsSamples();  // made when heard (see StartWaiting)
    const Pcm16* samples = backend_->WantsSamples() && !unheard ? Bank().Ready(source.sound) : nullptr;
    const bool waiting = backend_->WantsSamples() && !samples;
    if (waiting) backend_->Stop(source.Id());
    else backend_->Start(source.Id(), source.sound, samples, seconds, heard, loop);
    if (again) {
        Voice& v = voice->second;
        if (v.source.Get() != &source) v.source = Ref<AudioSource>(&source);
        v.applied = heard;
        v.loop = loop;
        v.waiting = waiting;
        v.seconds = seconds;
        v.since = clock_;
        v.unheard = unheard;
    } else {
        voices_[source.Id()] = {Ref<AudioSource>(&source), heard, loop, waiting, source.sound, seconds, recipe,
                                clock_, unheard};
    }
    if (engine_.Logging()) engine_.Log("sound " + source.GetObject().Name());
}

void AudioSystem::Stop(AudioSource& source) {
    auto it = voices_.find(source.Id());
    if (it == voices_.end()) return;
    backend_->Stop(source.Id());
    voices_.erase(it);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    auto it = voices_.find(source.Id());
    return it != voices_.end() && (it->second.waiting || backend_->Playing(source.Id()));
}

void AudioSystem::Refresh(AudioSource& source) {
    auto it = voices_.find(source.Id());
    if (it == voices_.end() || it->second.waiting) return;
    float heard = Heard(source);
    if (heard != it->second.applied) {
        backend_->SetVolume(source.Id(), heard);
        it->second.applied = heard;
    }
}

bool AudioSystem::Busy() const {
    for (auto& [id, voice] : voices_)
        if (!voice.loop) return true;
    return false;
}

void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::LetGoUnusedLoops() {
    if (engine_.SceneName() == scene_) return;
    scene_ = engine_.SceneName();
    // The scene's own loops have started (or wait for their samples) by now. A loop a
    // table could pick (the music source names every arena's tune) is made again when
    // it is played: its plan makes that quick.
    std::set<std::string> keep;
    for (auto& [id, voice] : voices_) keep.insert(voice.sound);
    std::vector<std::string> gone = Bank().LetGoLoops(keep);
    for (const std::string& sound : gone) backend_->Forget(sound);
    if (!gone.empty()) ReturnFreedMemory();
}

void AudioSystem::BeginFrame(double realDeltaTime) {
    clock_ += realDeltaTime;
    TakeOpenedBackend();
    if (backend_->WantsSamples()) LetGoUnusedLoops();
    StartWaiting();
    backend_->Advance(realDeltaTime);
}

void AudioSystem::EndFrame() {
    // Finished voices go; the rest follow volume and mute changes made by any path
    // (a clip, scene data, the sound switch).
    for (auto it = voices_.begin(); it != voices_.end();) {
        AudioSource* source = it->second.source.Get();
        if (it->second.waiting && source) {
            ++it;
            continue;
        }
        if (!source || !backend_->Playing(it->first)) {
            if (!source) backend_->Stop(it->first);
            it = voices_.erase(it);
            continue;
        }
        Refresh(*source);
        ++it;
    }
}

}  // namespace platform
