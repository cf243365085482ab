#include "platform/ui/Button.h"

#include "platform/engine/Engine.h"

namespace platform {

void Button::RunAll(const Array<Call>& calls, const char* what) {
    Engine& e = GetEngine();
    // A copy: a handler may change the list (or remove this button's object).
    std::vector<Call> list = calls.Items();
    std::string where = std::string("Button.") + what + " on " + GetObject().Name();
    for (auto& c : list) e.Guard(where, [&] { e.Invoke(c); });
}

void Button::RunDown() {
    ++held_;
    RunAll(onDown, "onDown");
}

void Button::RunUp(bool completed) {
    if (held_ > 0) --held_;
    auto keep = Ref<Button>(this);
    RunAll(onUp, "onUp");
    if (completed && keep) RunAll(onClick, "onClick");
}

}  // namespace platform
