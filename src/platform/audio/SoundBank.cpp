/*
 * Turns the recipes of a sounds file into 16-bit samples, on demand or ahead of time on one worker
 * thread. A background job is owned by jobs_ and stays listed in waiting_ until the calling side
 * takes its result; Buffer and Ready do so through Keep, which files it as samples or as a loop's
 * plan. The worker uses the jobs, their flags and the recipes they point to, while buffers_,
 * plans_ and waiting_ belong to the calling side. Since jobs point into recipes_, Adopt and Load
 * stop the worker before they change it.
 */
#include "platform/audio/SoundBank.h"
#include "platform/system/Threads.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/audio/Synth.h"
#include "platform/engine/Content.h"
#include "platform/engine/JsonScan.h"

namespace platform {

SoundBank::Recipes SoundBank::ReadRecipes(const Content& content) {
    Recipes read;
    // No sounds file is not a problem and gives empty recipes; one that is there but cannot be
    // read adds its error.
    if (content.Find("sounds.json").empty()) return read;
    std::string error;
    auto data = content.ReadFile("sounds.json", error);
    if (!data) {
        read.problems.push_back(error);
        return read;
    }
    Parse(*data, "content/sounds.json", read);
    return read;
}

std::set<std::string> SoundBank::ListNames(const Content& content) {
    // Whatever ReadFile refuses lists nothing, as does a file without a "sounds" object;
    // else every member of "sounds", the last of a name given twice (ScanJson holds a
    // text to exactly what ReadFile takes).
    std::set<std::string> names;
    if (content.Find("sounds.json").empty()) return names;
    std::string error;
    auto text = content.ReadText("sounds.json", error);
    JsonOutline outline;
    if (text && ScanJson(*text, Content::kMostDepth, Content::kMostNumber, "sounds", &outline) && outline.topIsObject &&
        outline.outerIsObject)
        for (auto& [name, place] : outline.members) names.insert(names.end(), name);
    return names;
}

SoundBank::SoundBank(Content& content) : SoundBank(ReadRecipes(content)) {}

// Replaces the recipes, problems and names outright, where Load adds to them. Samples and plans
// already made are not touched and would go on being used under their names.
void SoundBank::Adopt(Recipes read) {
    StopWorker();
    recipes_ = std::move(read.recipes);
    problems_ = std::move(read.problems);
    listed_ = std::move(read.listed);
}

SoundBank::SoundBank(Recipes read)
    : recipes_(std::move(read.recipes)), problems_(std::move(read.problems)), listed_(std::move(read.listed)) {}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program.
SoundBank::~SoundBank() { StopWorker(); }

namespace {
constexpr size_t kLoopPiece = 1u << 15;  // samples a loop is made in at a time

// A loop's samples from its plan, a piece at a time: only a piece's mixing floats exist
// at once.
Pcm16 MakeFromPlan(const SoundRecipe& recipe, const Synth::Plan& plan) {
    Pcm16 out;
    out.sampleRate = plan.sampleRate;
    out.loop = recipe.loop;
    out.samples.resize(plan.samples);
    // A loop of 100000 samples is made as three pieces of 32768 and a last one of 1696.
    for (size_t first = 0; first < plan.samples; first += kLoopPiece)
        Synth::RenderPiece(recipe, plan, first, std::min(kLoopPiece, plan.samples - first), out.samples.data() + first);
    return out;
}
}  // namespace

void SoundBank::StopWorker() {
    // Looked at by the worker only between jobs, so the join waits for the sound being made but
    // not for the rest of the list.
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    stopping_ = false;
    workerDone_ = true;
    // Cleared before jobs_, which owns what these pointers lead to. Results not yet taken are
    // lost, and their sounds are made again when asked for.
    waiting_.clear();
    jobs_.clear();
}

void SoundBank::Parse(const Json& data, const std::string& where, Recipes& into) {
    if (!data.is_object() || !data.contains("sounds") || !data["sounds"].is_object()) {
        into.problems.push_back(where + ": sounds: expected an object of sound recipes");
        return;
    }
    for (auto& [key, v] : data.items())
        if (key != "sounds" && key != "comment") into.problems.push_back(where + ": " + key + ": unknown key");
    for (auto& [name, recipe] : data["sounds"].items()) {
        // Listed before it is parsed, so a name with a broken recipe is in listed but not in
        // recipes.
        into.listed.insert(name);
        auto parsed = SoundRecipe::Parse(recipe, where + ": sounds." + name, into.problems);
        if (parsed) into.recipes[name] = std::move(*parsed);
    }
}

void SoundBank::Load(const Json& data, const std::string& where) {
    StopWorker();  // the recipes change; what it had not made yet is made again on demand
    Recipes read;
    Parse(data, where, read);
    problems_.insert(problems_.end(), read.problems.begin(), read.problems.end());
    listed_.merge(read.listed);
    // Only recipes that parsed replace anything: a name whose new recipe is broken keeps its
    // earlier recipe, samples and plan.
    for (auto& [name, recipe] : read.recipes) {
        recipes_[name] = std::move(recipe);
        buffers_.erase(name);
        plans_.erase(name);
    }
}

const SoundRecipe* SoundBank::Recipe(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

// Returns nullptr for a plan, which tells the caller that the samples are still to be made. A
// pointer to samples lasts until Load or LetGoLoops drops the sound.
const Pcm16* SoundBank::Keep(const std::string& name, Made made) {
    if (made.plan) {
        plans_[name] = std::move(*made.plan);
        return nullptr;
    }
    return (buffers_[name] = std::make_unique<Pcm16>(std::move(made.samples))).get();
}

const Pcm16* SoundBank::Buffer(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second.get();
    const SoundRecipe* recipe = Recipe(name);
    if (!recipe) return nullptr;
    auto job = waiting_.find(name);
    if (job != waiting_.end()) {
        Job& j = *job->second;
        waiting_.erase(job);
        // The exchange lets one side alone run the task, which would throw if run twice. If the
        // worker claimed it first, get() below waits for that one job.
        if (!j.claimed.exchange(true)) j.task();
        if (const Pcm16* kept = Keep(name, j.result.get())) return kept;
    }
    // A loop's background job may have brought only its plan, which Keep has just stored, so the
    // samples are made from it here.
    auto plan = plans_.find(name);
    if (plan != plans_.end()) return Keep(name, {MakeFromPlan(*recipe, plan->second), std::nullopt});
    return Keep(name, {Pcm16::From(Synth::Render(*recipe)), std::nullopt});
}

const Pcm16* SoundBank::Ready(const std::string& name) {
    auto it = buffers_.find(name);
    if (it != buffers_.end()) return it->second.get();
    const SoundRecipe* recipe = Recipe(name);
    // The thread stays joinable after it has run out of jobs, so this asks whether a worker was
    // started since the last StopWorker, not whether one is busy.
    if (!recipe || !worker_.joinable()) return Buffer(name);
    auto job = waiting_.find(name);
    if (job != waiting_.end()) {
        Job& j = *job->second;
        if (j.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            // The job is marked before the common flag is raised; the other way round the worker
            // could clear the flag and find no urgent job.
            j.urgent = true;
            anyUrgent_ = true;
            return nullptr;
        }
        waiting_.erase(job);
        // A planned loop gives nullptr here and goes on to a second job, which makes its samples.
        if (const Pcm16* kept = Keep(name, j.result.get())) return kept;
    }
    // Not made, or only planned: the worker makes it next.
    auto plan = plans_.find(name);
    // The job carries its own copy of the plan, so the worker never reads plans_.
    std::packaged_task<Made()> task;
    if (plan != plans_.end())
        task = std::packaged_task<Made()>([recipe, p = plan->second] { return Made{MakeFromPlan(*recipe, p), std::nullopt}; });
    else
        task = std::packaged_task<Made()>([recipe] { return Made{Pcm16::From(Synth::Render(*recipe)), std::nullopt}; });
    // With no thread to be had, Buffer finds the job just queued and runs it on this thread.
    if (!Queue(name, std::move(task), true)) return Buffer(name);
    return nullptr;
}

bool SoundBank::Queue(const std::string& name, std::packaged_task<Made()> task, bool urgent) {
    auto job = std::make_unique<Job>();
    job->task = std::move(task);
    job->result = job->task.get_future();
    job->urgent = urgent;
    Job* j = job.get();
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back(std::move(job));
    if (urgent) anyUrgent_ = true;
    // The worker decides to leave under this same lock, so a new job is either seen by it or finds
    // workerDone_ set and starts another thread; none is left lying between the two.
    if (workerDone_) {
        if (worker_.joinable()) worker_.join();  // it has left its loop already
        try {
            worker_ = std::thread(AwayFromStarter([this] {
                for (;;) {
                    Job* next = nullptr;
                    {
                        std::lock_guard lock(jobsMutex_);
                        // Clearing the flag spares a search for urgent jobs on each round; Ready
                        // raises it again whenever it is asked for a job that is not finished.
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
                        if (!next || stopping_) {
                            workerDone_ = true;
                            return;
                        }
                    }
                    // Claimed anew because Buffer may have taken the job since the lock was
                    // released.
                    if (!next->claimed.exchange(true)) next->task();
                }
            }));
            // The new thread cannot have set this to true already, as it needs the lock held here
            // to do so.
            workerDone_ = false;
        } catch (const std::system_error&) {
            // No thread to be had: the job is done when its sound is asked for.
        }
    }
    waiting_[name] = j;
    return !workerDone_;
}

void SoundBank::RenderAllInBackground() {
    StopWorker();
    std::vector<std::pair<double, const std::string*>> order;
    // Sounds already made or planned are left out; jobs that StopWorker dropped are queued afresh.
    for (auto& [name, recipe] : recipes_)
        if (!buffers_.count(name) && !plans_.count(name)) order.push_back({recipe.Seconds(), &name});
    // Short effects first, as a scene's first taps want them; the long loops come last,
    // and of them only their plans.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [seconds, name] : order) {
        const SoundRecipe* recipe = &recipes_.at(*name);
        // Made into 16-bit samples on the worker: the floats never outlive the job.
        if (Loops(*recipe))
            Queue(*name, std::packaged_task<Made()>([recipe] { return Made{{}, Synth::MakePlan(*recipe)}; }), false);
        else
            Queue(*name, std::packaged_task<Made()>([recipe] { return Made{Pcm16::From(Synth::Render(*recipe)), std::nullopt}; }),
                  false);
    }
}

std::vector<std::string> SoundBank::LetGoLoops(const std::set<std::string>& keep) {
    std::vector<std::string> gone;
    // Finished work for loops nobody waits for is taken, so its samples do not linger.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const SoundRecipe* recipe = Recipe(it->first);
        Job& j = *it->second;
        if (recipe && Loops(*recipe) && !keep.count(it->first) &&
            j.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            Made made = j.result.get();
            // The plan is worth keeping, while samples go with made. The name is not added to gone
            // here, as no pointer to those samples was ever handed out.
            if (made.plan) plans_[it->first] = std::move(*made.plan);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    // Only samples are dropped: the plan stays in plans_, so playing the loop again skips the
    // planning. Effects are kept whether or not they are in keep.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        const SoundRecipe* recipe = Recipe(it->first);
        if (recipe && Loops(*recipe) && !keep.count(it->first)) {
            gone.push_back(it->first);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    return gone;
}

std::vector<std::string> SoundBank::Names() const {
    std::vector<std::string> names;
    for (auto& [name, r] : recipes_) names.push_back(name);
    return names;
}

}  // namespace platform
