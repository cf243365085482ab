#pragma once
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"

namespace platform {

class Engine;

// Keeps the player told about the saved profile: while a write waits for room on the
// disk a notice says that progress could not be saved (and the write is tried again
// every second); a damaged profile moved aside at start is said once, until tapped.
// Without the "notice" template (bare test content) it only retries.
class Notices : public System {
public:
    explicit Notices(Engine& engine);
    // Shows the damaged-profile notice naming both files.
    void ShowDamaged(const std::string& original, const std::string& aside);
    void EndFrame() override;

private:
    ObjectRef Raise(const std::string& kind, std::vector<std::string> args, bool closable);

    Engine& engine_;
    ObjectRef unsaved_;
    std::vector<std::vector<std::string>> damaged_;  // waiting for a scene to show over
    double lastTry_ = 0;
};

}  // namespace platform
