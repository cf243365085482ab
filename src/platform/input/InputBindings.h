#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

class Prefs;

// Named actions ("Attack", "Pause", "Submit", ...) and the keys and gamepad buttons that
// make them, in groups ("arena", "menu") kept in the order the settings list them.
// The defaults come from the settings of the build; what the player rebinds is kept in
// the profile, one text per action and device, and read back whenever the profile changes.
class InputBindings {
public:
    enum class Device { Keyboard, Gamepad };

    struct Action {
        std::string name;
        std::string group;
        std::vector<std::string> keys, pad;                // as bound now
        std::vector<std::string> defaultKeys, defaultPad;  // as the settings give them
        std::string control;  // an on-screen control the action presses and releases ("" for none)
        std::vector<std::string> label;  // what players read, per language number
        std::vector<std::string> also;   // shown with the pad's inputs, not rebindable (the analog stick)
    };
    // An axis made of two actions: -1 while the negative one is held, +1 for the positive one.
    struct Axis {
        std::string name, negative, positive;
    };

    // Reads "input" of the settings; problems (a malformed entry) are returned, the rest loads.
    std::vector<std::string> Load(const Json& settings);

    // Where the player's own bindings are kept: prefix + action name, one for keys and one
    // for gamepad buttons; each holds the names separated by blanks (absent or empty: the
    // defaults).
    void UseProfile(Prefs* prefs, const std::string& keysPrefix, const std::string& padPrefix);
    // Reads the profile again when it changed since the last read.
    void Refresh();

    const std::vector<Action>& Actions() const { return actions_; }
    const Action* Find(const std::string& action) const;
    std::vector<std::string> Groups() const;
    std::vector<const Action*> InGroup(const std::string& group) const;
    const std::vector<Axis>& Axes() const { return axes_; }

    // Binds one key or button to an action in place of that device's inputs. Another
    // action of the same group that had it gets the rebound action's old inputs (a swap);
    // its name is returned ("" when nothing clashed). False when the action is unknown.
    struct Result {
        bool done = false;
        std::string swappedWith;
    };
    Result Rebind(const std::string& action, Device device, const std::string& input);
    // Every action back to the defaults of the settings (and in the profile).
    void RestoreDefaults();

    // Readable names: "Escape" -> "Esc", "DpadUp" -> "D-pad up", "LeftShoulder" -> "LB".
    static std::string DisplayName(const std::string& input);
    // An action's inputs of one device in readable form, joined by ", " (the pad's with
    // what the stick also does).
    static std::string Describe(const Action& action, Device device);
    // The action's name for players in a language (the name itself when none is given).
    static std::string Label(const Action& action, int language);
    // Gamepad buttons the game knows, in the order SDL numbers them, then the left
    // stick's four directions (which act as buttons for menus).
    static const std::vector<std::string>& PadButtons();

private:
    Action* FindMutable(const std::string& action);
    void Store(const Action& a, Device device);
    static std::string Join(const std::vector<std::string>& names);
    static std::vector<std::string> Split(const std::string& text);

    std::vector<Action> actions_;
    std::vector<Axis> axes_;
    Prefs* prefs_ = nullptr;
    std::string keysPrefix_, padPrefix_;
    uint64_t readRevision_ = UINT64_MAX;
    // Per action: its profile keys, the texts last read there and the inputs made of them.
    struct Read {
        std::string keysKey, padKey, keysText, padText;
        std::vector<std::string> keys, pad;
        bool done = false;
    };
    std::vector<Read> reads_;
};

}  // namespace platform
