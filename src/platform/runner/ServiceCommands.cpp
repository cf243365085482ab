/*
 * Registers the script commands "signin" and "ad" on a runner, so that a line such as "ad result
 * skipped" is checked and turned into a call on the local services or adverts.
 */
#include "platform/runner/ServiceCommands.h"

#include "platform/ads/LocalAds.h"
#include "platform/gameservices/LocalGameServices.h"
#include "platform/runner/Runner.h"

namespace platform {

namespace {
// Accepts only the exact lowercase words; a missing word is a ScriptError from Word, never a
// default.
bool Flag(const ScriptLine& line, size_t i) {
    const std::string& w = line.Word(i);
    if (w == "true") return true;
    if (w == "false") return false;
    throw ScriptError("expected true or false, found \"" + w + "\"");
}
}  // namespace

// The stored commands keep references to services and ads, so both must outlive the last script
// run.
void InstallServiceCommands(Runner& runner, LocalGameServices& services, LocalAds& ads) {
    // Scripts start headless until "ad live true", which passes false here.
    ads.SetHeadless(true);
    runner.AddCommand("signin", [&services](const ScriptLine& line) { services.QueueSignInResult(Flag(line, 1)); });
    runner.AddCommand("ad", [&ads](const ScriptLine& line) {
        const std::string& what = line.Word(1);
        if (what == "ready") {
            ads.SetReady(Flag(line, 2));
        } else if (what == "live") {
            // Live adverts draw their overlay and run their countdown, for screenshots.
            ads.SetHeadless(!Flag(line, 2));
        } else if (what == "result") {
            // An unknown word throws before anything is queued.
            const std::string& r = line.Word(2);
            if (r == "finished") ads.QueueResult(Ads::Result::Finished);
            else if (r == "skipped") ads.QueueResult(Ads::Result::Skipped);
            else if (r == "failed") ads.QueueResult(Ads::Result::Failed);
            else throw ScriptError("ad result takes finished, skipped or failed, found \"" + r + "\"");
        } else {
            throw ScriptError("ad takes ready, result or live, found \"" + what + "\"");
        }
    });
}

}  // namespace platform
