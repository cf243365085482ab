#pragma once
#include <functional>
#include <string>

namespace platform {

// The advertising service: placements ("video", "rewardedVideo") shown with a result.
class Ads {
public:
    enum class Result { Finished, Skipped, Failed };
    using Done = std::function<void(Result)>;
    virtual ~Ads() = default;

    virtual bool IsSupported() const = 0;
    virtual void Initialise(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement, Done done) = 0;
};

const char* ResultName(Ads::Result r);

}  // namespace platform
