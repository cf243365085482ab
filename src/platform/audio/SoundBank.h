#pragma once
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Types.h"

namespace platform {

class Content;

// The recipes of content/sounds.json ("sounds": {NAME: recipe}) and the samples made
// from them (16-bit, see Pcm16), each made once when first needed (or ahead of time on
// a worker thread with RenderAllInBackground).
//
// A music loop is long, so the worker only plans it ahead of time (Synth::Plan: a few
// numbers) and makes its samples, a piece at a time, when it is first played; LetGoLoops
// drops the samples of loops nothing needs any more.
class SoundBank {
public:
    // A sounds file read and checked, not yet a bank: start-up reads it on a worker.
    struct Recipes {
        std::map<std::string, SoundRecipe> recipes;
        std::set<std::string> listed;
        std::vector<std::string> problems;
    };
    // content/sounds.json as the constructor reads it; touches nothing but the files.
    static Recipes ReadRecipes(const Content& content);
    // The names ReadRecipes lists (Recipes::listed), from a check of the file that
    // builds nothing: much quicker than reading the recipes.
    static std::set<std::string> ListNames(const Content& content);

    SoundBank() = default;
    explicit SoundBank(Content& content);
    explicit SoundBank(Recipes read);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;
    // Takes recipes read elsewhere, for a bank that was made empty (and has made nothing).
    void Adopt(Recipes read);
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
    // Makes every effect and plans every loop on a worker thread, shortest first, so that
    // start-up does not wait for the music.
    void RenderAllInBackground();
    bool Rendering() const { return worker_.joinable(); }
    // Lets the samples of every music loop go but these (made again when played again).
    // Returns the names let go, whose samples are gone.
    std::vector<std::string> LetGoLoops(const std::set<std::string>& keep);
    // Whether the sound's samples are kept now.
    bool Holds(const std::string& name) const { return buffers_.count(name) > 0; }
    std::vector<std::string> Names() const;
    // Every name the sounds file lists, broken recipes too (as the content's list has them).
    const std::set<std::string>& ListedNames() const { return listed_; }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    // A sound's samples, or a loop's plan (its samples are made from it later).
    struct Made {
        Pcm16 samples;
        std::optional<Synth::Plan> plan;
    };
    struct Job {
        std::atomic<bool> claimed{false};  // by the worker or by Buffer(), whichever comes first
        std::atomic<bool> urgent{false};   // a voice waits for it: the worker takes it next
        std::packaged_task<Made()> task;
        std::future<Made> result;
    };
    static bool Loops(const SoundRecipe& recipe) { return recipe.music && recipe.loop; }
    static void Parse(const Json& data, const std::string& where, Recipes& into);
    const Pcm16* Keep(const std::string& name, Made made);
    // Queues a job for the worker (started when none runs); false without a thread.
    bool Queue(const std::string& name, std::packaged_task<Made()> task, bool urgent);
    void StopWorker();

    std::map<std::string, SoundRecipe> recipes_;  // not changed while the worker runs
    std::map<std::string, std::unique_ptr<Pcm16>> buffers_;
    std::map<std::string, Synth::Plan> plans_;
    std::vector<std::string> problems_;
    std::set<std::string> listed_;
    std::mutex jobsMutex_;                    // guards jobs_ and workerDone_
    std::vector<std::unique_ptr<Job>> jobs_;  // the worker's list; kept until it has stopped
    bool workerDone_ = true;
    std::map<std::string, Job*> waiting_;     // jobs whose result Buffer() or Ready() has not taken yet
    std::atomic<bool> stopping_{false};
    std::atomic<bool> anyUrgent_{false};
    std::thread worker_;
};

}  // namespace platform
