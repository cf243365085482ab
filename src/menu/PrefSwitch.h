#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// An on/off switch kept in the profile as the integer `key` (1 on, 0 or absent off):
// the switch shows it when it starts, and its onChanged calls Store. Fullscreen is one.
class PrefSwitch : public platform::Component {
public:
    std::string key;

    static void Describe(platform::Schema<PrefSwitch>& s) {
        s.Field("key", &PrefSwitch::key);
        s.Operation("Store", &PrefSwitch::Store);
    }

    void OnStart() override;
    void Store();
};
