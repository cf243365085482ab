#pragma once

namespace platform {

class Runner;
class LocalGameServices;
class LocalAds;

// `signin true|false` decides the next sign-ins; `ad ready true|false` and
// `ad result finished|skipped|failed` decide the adverts; `ad live true` shows the
// real overlay with its countdown instead.
void InstallServiceCommands(Runner& runner, LocalGameServices& services, LocalAds& ads);

}  // namespace platform
