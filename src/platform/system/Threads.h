#pragma once

#include <future>
#include <system_error>
#include <utility>

namespace platform {

// The processor the calling thread runs on, or -1 where that cannot be told.
int CurrentProcessor();

// Moves the calling thread off the processor `from` at once, then lets it run on any it
// may use again. A thread just started often begins on its starter's processor and takes
// it over: on a virtual machine the starter then waited for it 2-5 ms, every other start,
// before the scheduler moved one of them. Does nothing for -1 or with one processor.
void LeaveProcessor(int from);

// A thread's body that first leaves the processor of the thread that made it.
template <class Body>
auto AwayFromStarter(Body body) {
    return [from = CurrentProcessor(), body = std::move(body)]() mutable {
        LeaveProcessor(from);
        return body();
    };
}

// Runs the body on a thread of its own that first leaves its starter's processor, or here
// and now where no thread can be had; either way the future holds what it gives or throws.
template <class Body>
auto RunAside(Body body) -> std::future<decltype(body())> {
    try {
        return std::async(std::launch::async, AwayFromStarter(body));
    } catch (const std::system_error&) {
        std::packaged_task<decltype(body())()> here(std::move(body));
        auto result = here.get_future();
        here();
        return result;
    }
}

}  // namespace platform
