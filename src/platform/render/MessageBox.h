#pragma once
#include <string>

namespace platform {

// Tells the player that the saved profile is held by another copy of the game, in a
// message box in the system's language (the texts are "profileInUse" in the content's
// settings). Nothing is shown without a display; the caller prints the reason too.
void ShowProfileInUse(const std::string& contentRoot, const std::string& profile, const std::string& owner);

}  // namespace platform
