/*
 * Measures one run of the game by the system clock. The start time travels through the preferences
 * as text, and OnQuit reads it back, takes the difference and extends the stored play time. Both
 * ends must use the same culture, or the text may not parse.
 */
#include "match/TimeManeger.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/SystemServices.h"
#include "platform/system/TextForms.h"
#include "profile/ProfileKeys.h"

void TimeManeger::OnStart() {
    auto& system = GetEngine().Service<platform::SystemServices>();
    GetEngine().GetPrefs().SetText(profile::kFirstTime, platform::FormatDateTime(system.Now(), system.GetCulture()));
}

void TimeManeger::OnQuit() {
    auto& system = GetEngine().Service<platform::SystemServices>();
    platform::Prefs& prefs = GetEngine().GetPrefs();
    const std::string first = prefs.GetText(profile::kFirstTime);
    // Read back in the same culture; a text that no longer reads (the device's format
    // changed) stores nothing.
    std::optional<platform::DateTime> start = platform::ParseDateTime(first, system.GetCulture());
    // Thrown before ts and the play time are touched, so both keep their earlier values.
    if (!start) throw platform::Fault("FirstTime \"" + first + "\" does not read as a date and time");
    // Ticks are 100 ns long, so a run of 90 seconds gives 900,000,000.
    ts = platform::ToTicks(system.Now()) - platform::ToTicks(*start);
    prefs.SetText(profile::kPlayTime, prefs.GetText(profile::kPlayTime) + platform::FormatDuration(ts));
}

std::string TimeManeger::SpanText() const { return platform::FormatDuration(ts); }
