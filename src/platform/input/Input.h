#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

// Keyboard keys by name ("B", "Space", "Escape", "Up", ...) and named axes
// ("Vertical"). Backends (SDL, the runner) feed events; they take effect at the
// start of the next frame, so "went down" lasts exactly one frame.
class Input : public System {
public:
    bool GetKeyDown(const std::string& key) const { return down_.count(key) > 0; }
    bool GetKey(const std::string& key) const { return held_.count(key) > 0; }
    bool GetKeyUp(const std::string& key) const { return up_.count(key) > 0; }
    float GetAxis(const std::string& name) const;

    void PressKey(const std::string& key) { queued_.push_back({key, true}); }
    void ReleaseKey(const std::string& key) { queued_.push_back({key, false}); }
    void SetAxis(const std::string& name, float value) { axes_[name] = value; }

    void BeginFrame(double) override;

private:
    struct KeyEvent {
        std::string key;
        bool down;
    };
    std::vector<KeyEvent> queued_;
    std::set<std::string> held_, down_, up_;
    std::map<std::string, float> axes_;
};

}  // namespace platform
