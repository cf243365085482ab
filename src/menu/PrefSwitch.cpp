/*
 * Loads the stored number into the toggle, any nonzero value counting as on, and writes back 1 or
 * 0.
 */
#include "menu/PrefSwitch.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Toggle.h"

void PrefSwitch::OnStart() {
    GetObject().RequireComponent<platform::Toggle>().SetOn(GetEngine().GetPrefs().GetInt(key) != 0);
}

void PrefSwitch::Store() {
    GetEngine().GetPrefs().SetInt(key, GetObject().RequireComponent<platform::Toggle>().IsOn() ? 1 : 0);
}
