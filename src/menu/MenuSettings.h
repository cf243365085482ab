#pragma once
#include <string>

namespace platform {
class Engine;
}

// The menu's settings of the build, from content/settings.json. A missing or malformed
// entry is a Fault.
namespace menu {

// Taps on the hidden admin spot that open the admin panel ("admin" / "tapCount").
int AdminTapCount(platform::Engine& engine);
// Calls of OpenAdmin it takes before the panel opens ("admin" / "openThreshold"); lower
// than the tap count, so the tap that reaches the count always opens it.
int AdminOpenThreshold(platform::Engine& engine);

// The address a link of "links" opens: a web address as written, or a path relative to
// the folder that holds the content folder, as a file:// address.
std::string LinkAddress(platform::Engine& engine, const std::string& which);
// Opens that address in the system browser.
void OpenSettingLink(platform::Engine& engine, const std::string& which);

// A local path as a file:// address, with everything but unreserved characters and '/'
// percent-encoded, so the browser reads the path exactly.
std::string FileAddress(const std::string& absolutePath);

}  // namespace menu
