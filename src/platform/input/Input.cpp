#include "platform/input/Input.h"

#include <algorithm>

namespace platform {

bool IsKeyName(const std::string& name) {
    static const std::set<std::string> named = {"Space",     "Escape",   "Up",        "Down",       "Left",
                                                "Right",     "Return",   "Backspace", "Tab",        "Delete",
                                                "LeftShift", "RightShift", "LeftControl", "RightControl"};
    if (named.count(name)) return true;
    if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const std::string n = name.substr(1);
        if (n.find_first_not_of("0123456789") != std::string::npos || n[0] == '0') return false;
        const int f = std::stoi(n);
        return f >= 1 && f <= 12;
    }
    return false;
}

float Input::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    float v = it == axes_.end() ? 0.0f : it->second;
    if (name == "Vertical") v += (Held("Up", "W") ? 1.0f : 0.0f) - (Held("Down", "S") ? 1.0f : 0.0f);
    else if (name == "Horizontal") v += (Held("Right", "D") ? 1.0f : 0.0f) - (Held("Left", "A") ? 1.0f : 0.0f);
    return std::clamp(v, -1.0f, 1.0f);
}

glm::vec2 Input::KeyboardStick() const {
    return {(Held("Right", "D") ? 1.0f : 0.0f) - (Held("Left", "A") ? 1.0f : 0.0f), Held("Up", "W") ? 1.0f : 0.0f};
}

void Input::Apply(const std::vector<KeyEvent>& events, std::set<std::string>& held, std::set<std::string>& down,
                  std::set<std::string>& up) {
    down.clear();
    up.clear();
    for (auto& e : events) {
        if (e.down) {
            if (held.insert(e.key).second) down.insert(e.key);
        } else if (held.erase(e.key)) {
            up.insert(e.key);
        }
    }
}

void Input::BeginFrame(double) {
    Apply(queued_, held_, down_, up_);
    queued_.clear();
    Apply(queuedButtons_, buttonsHeld_, buttonsDown_, buttonsUp_);
    queuedButtons_.clear();
    pointers_.swap(queuedPointers_);
    queuedPointers_.clear();
    text_.swap(queuedText_);
    queuedText_.clear();
    edits_.swap(queuedEdits_);
    queuedEdits_.clear();
}

}  // namespace platform
