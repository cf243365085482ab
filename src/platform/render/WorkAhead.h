#pragma once

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system/Threads.h"

namespace platform {

// Results made ahead on worker threads, in the order they were asked for. Whoever wants
// one takes it at once: made, being made (waited for), or not begun (the taker makes it
// itself, so nothing waits for a worker that has not started on it).
template <class Key, class Result, class Index = std::map<Key, size_t>>
class WorkAhead {
public:
    enum class Took { Absent, Mine, Made };  // not here or taken before; not begun; made

    explicit WorkAhead(std::vector<Key> keys) {
        for (Key& key : keys) {
            if (index_.count(key)) continue;
            index_.emplace(key, jobs_.size());
            jobs_.push_back({std::move(key), State::Waiting, {}});
        }
        left_ = jobs_.size();
    }
    ~WorkAhead() { Stop(); }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // Starts workers, one for about every four results and at most one fewer than the
    // cores (eight at most); each runs `body(*this)`, which calls Work. Without a thread to
    // be had, each result is made when it is taken.
    template <class Body>
    void Start(Body body) {
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 9u) - 1;
        threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs_.size() / 4 + 1));
        try {
            for (unsigned t = 0; t < threads; ++t) workers_.emplace_back(AwayFromStarter([this, body] { body(*this); }));
        } catch (const std::system_error&) {
        }
    }

    // Makes the waiting results in order, `make(key)` outside the lock, until none is left
    // or Stop is called.
    template <class Make>
    void Work(Make make) {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (next_ < jobs_.size() && jobs_[next_].state != State::Waiting) ++next_;
            if (stop_ || next_ == jobs_.size()) return;
            Job& job = jobs_[next_];
            job.state = State::Making;
            lock.unlock();
            Result result = make(job.key);
            lock.lock();
            job.result = std::move(result);
            job.state = State::Made;
            changed_.notify_all();
        }
    }

    // The workers take nothing more and are joined; what they finished stays to be taken.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        for (auto& t : workers_) t.join();
        workers_.clear();
    }

    // Mine: the caller makes it itself (no worker had begun it). Made: `out` holds it.
    Took Take(const Key& key, Result& out) {
        auto found = index_.find(key);
        if (found == index_.end()) return Took::Absent;
        Job& job = jobs_[found->second];
        std::unique_lock lock(mutex_);
        if (job.state == State::Taken) return Took::Absent;
        const bool mine = job.state == State::Waiting;
        if (!mine) changed_.wait(lock, [&] { return job.state == State::Made; });
        out = std::move(job.result);
        job.state = State::Taken;
        --left_;
        return mine ? Took::Mine : Took::Made;
    }

    // Hands every finished result to `keep(key, result)`, in the order asked for.
    template <class Keep>
    void TakeMade(Keep keep) {
        std::lock_guard lock(mutex_);
        for (Job& job : jobs_) {
            if (job.state != State::Made) continue;
            keep(job.key, std::move(job.result));
            job.state = State::Taken;
            --left_;
        }
    }

    // Until no result is being made.
    void WaitForMaking() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return std::none_of(jobs_.begin(), jobs_.end(), [](const Job& j) { return j.state == State::Making; });
        });
    }

    bool Has(const Key& key) const { return index_.count(key) > 0; }
    size_t Left() const {
        std::lock_guard lock(mutex_);
        return left_;
    }

private:
    enum class State { Waiting, Making, Made, Taken };
    struct Job {
        Key key;
        State state = State::Waiting;
        Result result;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> jobs_;
    Index index_;
    size_t next_ = 0;  // no job before this one is waiting
    size_t left_ = 0;  // results not taken yet
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace platform
