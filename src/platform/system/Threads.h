#pragma once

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

}  // namespace platform
