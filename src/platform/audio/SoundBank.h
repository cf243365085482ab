#pragma once
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/engine/Types.h"

namespace platform {

class Content;

// The recipes of content/sounds.json ("sounds": {NAME: recipe}) and the samples made
// from them (16-bit, see Pcm16), each made once when first needed (or ahead of time on
// a worker thread with RenderAllInBackground).
class SoundBank {
public:
    SoundBank() = default;
    explicit SoundBank(Content& content);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    // Reads a sounds file's data; where names it in problems.
    void Load(const Json& data, const std::string& where);

    bool Has(const std::string& name) const { return recipes_.count(name) > 0; }
    const SoundRecipe* Recipe(const std::string& name) const;
    // nullptr when there is no such sound. Makes the sound now when the worker has not
    // begun it yet and waits only when the worker is making that very sound.
    const Pcm16* Buffer(const std::string& name);
    // Without waiting: the samples when they are made, else nullptr, and the worker makes
    // this sound next. Without a worker it is Buffer().
    const Pcm16* Ready(const std::string& name);
    // Makes every sound on a worker thread, shortest first, so that start-up does not wait
    // for the music loops.
    void RenderAllInBackground();
    bool Rendering() const { return worker_.joinable(); }
    std::vector<std::string> Names() const;
    // Every name the sounds file lists, broken recipes too (as the content's list has them).
    const std::set<std::string>& ListedNames() const { return listed_; }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    struct Job {
        std::atomic<bool> claimed{false};  // by the worker or by Buffer(), whichever comes first
        std::atomic<bool> urgent{false};   // a voice waits for it: the worker takes it next
        std::packaged_task<Pcm16()> task;
        std::future<Pcm16> result;
    };
    const Pcm16* Keep(const std::string& name, Pcm16 samples);
    void StopWorker();

    std::map<std::string, SoundRecipe> recipes_;  // not changed while the worker runs
    std::map<std::string, std::unique_ptr<Pcm16>> buffers_;
    std::vector<std::string> problems_;
    std::set<std::string> listed_;
    std::vector<std::unique_ptr<Job>> jobs_;  // the worker's list; kept until it has stopped
    std::map<std::string, Job*> waiting_;     // jobs whose samples Buffer() has not taken yet
    std::atomic<bool> stopping_{false};
    std::atomic<bool> anyUrgent_{false};
    std::thread worker_;
};

}  // namespace platform
