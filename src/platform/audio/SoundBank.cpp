#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/audio/Synth.h"
#include "platform/engine/Content.h"

namespace platform {

SoundBank::SoundBank(Content& content) {
    if (content.Find("sounds.json").empty()) return;
    std::string error;
    auto data = content.ReadFile("sounds.json", error);
    if (!data) {
        problems_.push_back(error);
        return;
    }
    Load(*data, "content/sounds.json");
}

SoundBank::~SoundBank() { StopWorker(); }

void SoundBank::StopWorker() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    stopping_ = false;
    waiting_.clear();
    jobs_.clear();
}

void SoundBank::Load(const Json& data, const std::string& where) {
    StopWorker();  // the recipes change; what it had not made yet is made again on demand
    if (!data.is_object() || !data.contains("sounds") || !data["sounds"].is_object()) {
        problems_.push_back(where + ": sounds: expected an object of sound recipes");
        return;
    }
    for (auto& [key, v] : data.items())
        if (key != "sounds" && key != "comment") problems_.push_back(where + ": " + key + ": unknown key");
    for (auto& [name, recipe] : data["sounds"].items()) {
        listed_.insert(name);
        auto parsed = SoundRecipe::Parse(recipe, where + ": sounds." + name, problems_);
        if (parsed) recipes_[name] = std::move(*parsed);
    }
}

const SoundRecipe* SoundBank::Recipe(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

const Pcm16* SoundBank::Keep(const std::string& name, Pcm16 samples) {
    return buffers_.emplace(name, std::make_unique<Pcm16>(std::move(samples))).first->second.get();
}

const Pcm16* SoundBank::Buffer(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second.get();
    const SoundRecipe* recipe = Recipe(name);
    if (!recipe) return nullptr;
    auto job = waiting_.find(name);
    if (job == waiting_.end()) return Keep(name, Pcm16::From(Synth::Render(*recipe)));
    Job& j = *job->second;
    waiting_.erase(job);
    if (!j.claimed.exchange(true)) j.task();
    return Keep(name, j.result.get());
}

const Pcm16* SoundBank::Ready(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second.get();
    auto job = waiting_.find(name);
    if (job == waiting_.end() || !worker_.joinable()) return Buffer(name);
    Job& j = *job->second;
    if (j.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        j.urgent = true;
        anyUrgent_ = true;
        return nullptr;
    }
    waiting_.erase(job);
    return Keep(name, j.result.get());
}

void SoundBank::RenderAllInBackground() {
    StopWorker();
    std::vector<std::pair<double, const std::string*>> order;
    for (auto& [name, recipe] : recipes_)
        if (!buffers_.count(name)) order.push_back({recipe.Seconds(), &name});
    // Short effects first, as a scene's first taps want them; the long loops come last.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [seconds, name] : order) {
        const SoundRecipe* recipe = &recipes_.at(*name);
        auto job = std::make_unique<Job>();
        // Made into 16-bit samples on the worker: the floats never outlive the job.
        job->task = std::packaged_task<Pcm16()>([recipe] { return Pcm16::From(Synth::Render(*recipe)); });
        job->result = job->task.get_future();
        waiting_[*name] = job.get();
        jobs_.push_back(std::move(job));
    }
    try {
        worker_ = std::thread([this] {
            for (;;) {
                Job* next = nullptr;
                if (anyUrgent_.exchange(false))
                    for (auto& job : jobs_)
                        if (job->urgent && !job->claimed) {
                            next = job.get();
                            break;
                        }
                if (!next)
                    for (auto& job : jobs_)
                        if (!job->claimed) {
                            next = job.get();
                            break;
                        }
                if (!next || stopping_) return;
                if (!next->claimed.exchange(true)) next->task();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: every sound is made when first asked for instead.
    }
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (auto& [name, r] : recipes_) names.push_back(name);
    return names;
}

}  // namespace platform
