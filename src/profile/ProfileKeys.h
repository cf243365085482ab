#pragma once
#include <string>

// Every key of the saved profile. Keys are case-sensitive; an absent integer reads 0
// and an absent text reads empty.
namespace profile {

// Balances and progress.
inline constexpr const char* kCoin = "coin";            // integer; presence-tested (first menu start stores 50)
inline constexpr const char* kRedCoin = "redCoin";      // integer
inline constexpr const char* kTrophy = "trophy";        // integer; presence-tested (a fight has ended before)
inline constexpr const char* kLevel = "level";          // integer 1..8; presence-tested
inline constexpr const char* kCountFight = "countfight";  // integer: fights started
inline constexpr const char* kCountWin = "countwin";      // integer: fights won
inline constexpr const char* kCountLose = "countLose";    // integer: losses since the last loss advert

// The selected loadout.
inline constexpr const char* kIndex = "index";              // skin 0..8
inline constexpr const char* kWeaponIndex = "weaponIndex";  // weapon 0..7
inline constexpr const char* kShieldIndex = "shieldIndex";  // shield 0..4, 0 = none
inline constexpr const char* kMagicIndex = "magicIndex";    // magic 0..5, 0 = none
inline constexpr const char* kJerkIndex = "jerkIndex";      // dash 0..5, 0 = none

// Upgrade levels; the first two are presence-tested.
inline constexpr const char* kIndexDoubleDamage = "indexDoubleDamage";
inline constexpr const char* kIndexVampirism = "indexVampirism";
inline constexpr const char* kIndexRTS = "indexRTS";

// Settings.
inline constexpr const char* kNick = "nick";          // text; presence-tested
inline constexpr const char* kLanguage = "Language";  // integer 0 English, 1 Russian, 2 Ukrainian; presence-tested
inline constexpr const char* kSound = "Sound";        // text: "no" mutes, anything else is on
inline constexpr const char* kMusic = "Music";        // text: same values as Sound

// The player's own controls: prefix + action name ("BindKeys.Attack"), a text of key or
// gamepad button names separated by blanks; absent or empty means the defaults of the
// settings.
inline constexpr const char* kBindKeys = "BindKeys.";
inline constexpr const char* kBindPad = "BindPad.";
// Integer: the on-screen touch controls 0 step aside for keys and pads (absent), 1 always shown, 2 never.
inline constexpr const char* kTouchControls = "TouchControls";
// The window: integer 1 for fullscreen; its size when not fullscreen, in pixels.
inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kWindowWidth = "WindowWidth";
inline constexpr const char* kWindowHeight = "WindowHeight";

// Run records.
inline constexpr const char* kStart = "Start";          // integer: 1 once the first loading screen filled
inline constexpr const char* kKing = "king";            // integer; presence-tested: the strongest enemy was beaten
inline constexpr const char* kFirstTime = "FirstTime";  // text: when the play-time counter last started
inline constexpr const char* kPlayTime = "PlayTime";    // text: one duration per quit, back to back

// The kinds of owned-item flags.
inline constexpr const char* kSkin = "Skin";
inline constexpr const char* kWeapon = "Weapon";
inline constexpr const char* kShield = "Shield";
inline constexpr const char* kMagic = "Magic";
inline constexpr const char* kJerk = "Jerk";

// The owned flag of one item: the kind word followed by the decimal index, "Weapon5".
inline std::string OwnedKey(const char* kind, int index) { return std::string(kind) + std::to_string(index); }

}  // namespace profile
