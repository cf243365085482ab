#pragma once

namespace platform {

class Runner;
class LocalGameServices;
class LocalAds;

// `signin true|false` decides the next sign-ins; `ad ready true|false` and
// `ad result finished|skipped|failed` decide the adverts.
void InstallServiceCommands(Runner& runner, LocalGameServices& services, LocalAds& ads);

}  // namespace platform
