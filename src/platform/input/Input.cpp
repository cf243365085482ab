#include "platform/input/Input.h"

#include <algorithm>

namespace platform {

float Input::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : std::clamp(it->second, -1.0f, 1.0f);
}

void Input::BeginFrame(double) {
    down_.clear();
    up_.clear();
    for (auto& e : queued_) {
        if (e.down) {
            if (held_.insert(e.key).second) down_.insert(e.key);
        } else if (held_.erase(e.key)) {
            up_.insert(e.key);
        }
    }
    queued_.clear();
}

}  // namespace platform
