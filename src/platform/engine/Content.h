#pragma once
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace platform {

// The content folders: scenes, templates, tuning tables, settings and the name lists
// of sprites and sounds. The game's folder comes first; further folders (the tests'
// fixtures) add files, and where two folders hold the same file the earlier one wins.
// Files are read once and kept.
class Content {
public:
    explicit Content(std::string root);
    explicit Content(std::vector<std::string> roots);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    // The game's own folder.
    const std::string& Root() const { return roots_.front(); }
    const std::vector<std::string>& Roots() const { return roots_; }
    // The folder that holds a file (the first one that does); empty when none does.
    std::string Find(const std::string& relative) const;
    // The file's name as problems report it: "content/scenes/x.json" in the game's
    // folder, the folder as given for the others.
    std::string Shown(const std::string& relative) const;
    // content/settings.json; an empty object when missing or unreadable (see Problems()).
    const Json& Settings();
    // "developerKeys": the developer's shortcut keys (off unless the setting is true).
    bool DeveloperKeys();
    // "readAhead": scenes worth reading on a worker at start-up (every fight returns to the menu).
    std::vector<std::string> ReadAheadScenes();
    // Replaces one top-level setting for the rest of the run (the runner's `setting`).
    void SetSetting(const std::string& key, Json value);

    // Starts reading every template on a worker, so that Template() finds each one read
    // instead of reading it then. A template whose file changes before it is first asked
    // for is read afresh, and one that cannot be read is reported then, as without this.
    // The templates these files ("scenes/arena3.json") name, and those named in them in
    // turn, are read first, in the order they are named: the first load wants them soon.
    void ReadTemplatesAhead(const std::vector<std::string>& firstFiles = {});
    // Starts reading these JSON files, and every one under these folders, on a worker in
    // this order, so that ReadFile finds a file read instead of reading it then. A file
    // asked for before the worker got to it, or changed since it was read, is read then as
    // without this. Called before the other readers ahead start, as they read through it.
    void ReadFilesAhead(std::vector<std::string> filesAndFolders);
    // Waits until the worker has read them all.
    void FinishReadingAhead();
    // A file's last change and size, to tell whether it changed; empty when it cannot be seen.
    std::string Stamp(const std::string& relative) const;

    // Reads a JSON file of the folders; nullopt with a message naming the file when it fails.
    // Every file is read through here, so these bounds hold for all content: no file is
    // larger, nested deeper or holds a number of greater size (the largest today is 9000).
    static constexpr uintmax_t kMostFileBytes = 16u << 20;
    static constexpr int kMostDepth = 64;
    static constexpr double kMostNumber = 1e7;
    std::optional<Json> ReadFile(const std::string& relative, std::string& error) const;
    // The text of a file under the same checks of kind and size, for readers that check
    // the rest themselves (ScanJson holds a text to the same depth and number bounds).
    std::optional<std::string> ReadText(const std::string& relative, std::string& error) const;

    bool HasScene(const std::string& name) const;
    bool HasTemplate(const std::string& name) const;
    std::vector<std::string> SceneNames() const;
    // The names of the JSON files under a folder of every content folder, without ".json".
    std::vector<std::string> List(const std::string& folder) const { return ListJson(folder); }
    std::vector<std::string> TemplateNames() const;
    // A template's data, read once; nullptr with an error when missing or broken. The data
    // stays in place for the content's life (reading more templates moves none), so
    // builders use it where it is instead of copying it.
    const Json* Template(const std::string& name, std::string& error);

    // A value of a shared tuning table: "fighters/player/speed" is
    // content/tuning/fighters.json at the JSON pointer /player/speed.
    const Json* Tuning(const std::string& reference, std::string& error);

    const std::set<std::string>& SpriteNames();
    const std::set<std::string>& SoundNames();
    // The sprite catalogue and the sound bank read those files anyway and hand over the
    // names, so nobody reads them a second time just for the lists.
    void SetSpriteNames(std::set<std::string> names);
    // The same, asked for when the list is first wanted (the catalogue may still be reading).
    void SetSpriteNames(std::function<std::set<std::string>()> later);
    // The same, with a quicker answer for one name meanwhile (a catalogue still reading
    // knows a name as soon as it has checked a file that holds it).
    void SetSpriteNames(std::function<std::set<std::string>()> later, std::function<bool(const std::string&)> knows);
    // Whether a sprite recipe has the name: SpriteNames().count(name), without waiting
    // for the whole list where the quicker answer is there.
    bool HasSprite(const std::string& name);
    void SetSoundNames(std::set<std::string> names);
    // The same, asked for when the list is first wanted (a worker may still be reading it).
    void SetSoundNames(std::function<std::set<std::string>()> later);
    const std::vector<std::string>& LayerNames();
    int LayerIndex(const std::string& name);

    // Problems met while reading the shared files (settings, sprite and sound lists).
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> ListJson(const std::string& folder) const;
    void LoadSpriteNames();
    void LoadSoundNames();

    std::vector<std::string> roots_;
    std::optional<Json> settings_;
    std::map<std::string, Json> templates_;
    struct FilesAhead;  // other files being read on a worker; goes after the template reader, which reads through it
    std::unique_ptr<FilesAhead> filesAhead_;
    struct Ahead;  // templates being read on a worker
    std::unique_ptr<Ahead> ahead_;
    std::optional<Json> ReadFileNow(const std::string& relative, std::string& error) const;
    std::map<std::string, Json> tuning_;
    bool spritesListed_ = false, soundsListed_ = false;
    std::function<std::set<std::string>()> spritesLater_;
    std::function<bool(const std::string&)> spritesKnows_;  // only while spritesLater_ is there
    std::set<std::string> sprites_;
    std::function<std::set<std::string>()> soundsLater_;
    std::set<std::string> sounds_;
    std::vector<std::string> layers_;
    mutable std::vector<std::string> problems_;  // listing a folder may add some
};

}  // namespace platform
