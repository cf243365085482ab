#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform {

class FixedSystem;
class Input;

// A script error: the line is malformed or names something that does not exist.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

// One line of a script, split into words; Rest(i) is the raw text from word i on.
struct ScriptLine {
    int number = 0;
    std::string raw;
    std::vector<std::string> words;     // quotes removed
    std::vector<size_t> starts;         // where each word starts in raw
    std::string Rest(size_t i) const;   // raw text from word i, trimmed, quotes of a lone quoted word removed
    const std::string& Word(size_t i) const;  // a ScriptError when missing
    // Checked arguments for every command, the ones added later included: a missing,
    // non-finite or out-of-range argument is a ScriptError naming the line.
    double Real(size_t i, double lo = -1e9, double hi = 1e9) const;
    long long Integer(size_t i, long long lo, long long hi) const;
    const std::string& Key(size_t i) const;  // a key name the keyboard can produce
    void Need(size_t count, const std::string& usage) const;  // at least count words, command included
    [[noreturn]] void Error(const std::string& message) const;
};

// The headless runner: reads a script of commands, drives the engine frame by frame
// and checks expectations. Exit status 0 when every expect held, 1 when one failed,
// 2 on a script error.
class Runner {
public:
    using Command = std::function<void(const ScriptLine&)>;

    Runner(Engine& engine, std::ostream& out, std::ostream& err);

    // Commands that later platform pieces add (widgets, screenshots, adverts ...).
    void AddCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }
    // A query that prints `NAME = VALUE` and can stand in expect and stop-if.
    using QueryFn = std::function<std::string(const ScriptLine&)>;
    void AddQuery(const std::string& name, QueryFn query) { queries_[name] = std::move(query); }
    // A name like "@focus" that stands for an object wherever OBJ is read (nullptr: none now).
    void AddObjectAlias(const std::string& name, std::function<Object*()> find) { aliases_[name] = std::move(find); }
    // Extra object properties for `get OBJ P` / `set OBJ P V`, looked up before components'.
    void SetFixedSystem(FixedSystem* system) { system_ = system; }
    void SetInput(Input* input) { input_ = input; }
    // The profile is in memory, so setting a preference shows nothing (a saved profile
    // may say it could not save).
    void SetQuietPrefs(bool quiet) { quietPrefs_ = quiet; }

    int Run(std::istream& script);
    int RunText(const std::string& script);

    // Runs n frames of exactly one fixed step each, collecting the event log.
    void Frames(int n);
    Engine& GetEngine() { return engine_; }
    Object& ResolveObject(const std::string& name) const;  // ScriptError when missing
    std::ostream& Out() { return out_; }

private:
    enum class Outcome { Go, Stop };
    Outcome Execute(const ScriptLine& line);
    // Runs a query line and returns what it prints after " = ".
    std::string Query(const ScriptLine& line);
    std::string QueryText(const std::string& text, int number);
    std::string Get(const ScriptLine& line, size_t at);
    std::string GetObjectProperty(Object& o, const std::string& property) const;
    std::string GetPath(Object& o, const std::string& path) const;
    void Set(const ScriptLine& line);
    void Call(const ScriptLine& line);
    void Pref(const ScriptLine& line);
    void LoadScene(const ScriptLine& line, const std::string& scene);
    bool Compare(const std::string& actual, const std::string& expected, bool approximate) const;
    void CollectEvents();

    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, Command> commands_;
    std::map<std::string, QueryFn> queries_;
    std::map<std::string, std::function<Object*()>> aliases_;
    FixedSystem* system_ = nullptr;
    Input* input_ = nullptr;
    std::vector<std::string> events_;
    bool failed_ = false;
    bool quietPrefs_ = false;
};

// Parses one script line; nullopt for blank lines and comments.
std::optional<ScriptLine> ParseScriptLine(const std::string& raw, int number);

// The content files of the first scenes a script's text loads (at most `most`), to read
// them ahead: "load arena3" is "scenes/arena3.json". Only whole lines count, and names that
// could not be a scene's are left out.
std::vector<std::string> SceneFilesLoadedFirst(const std::string& text, size_t most);

}  // namespace platform
