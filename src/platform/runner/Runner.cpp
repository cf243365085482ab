/*
 * Executes a line-based script against an engine, writing answers to `out_` and failures to
 * `err_`. Run passes each line through ParseScriptLine to Execute, which drives input, advances
 * frames, reads or changes objects, or compares a query's value with an expected one. Events
 * gather in `events_` as commands run, until the `events` command prints and clears them. A bad
 * line throws ScriptError and ends the run, while a failed expectation only sets `failed_`, so the
 * lines after it still run.
 */
#include "platform/runner/Runner.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/ImmediateContext.h"
#include "platform/engine/ValueText.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/SystemServices.h"

namespace platform {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Strips the quotes only when one pair encloses the whole text: `"a b"` loses them, but `"a" "b"`
// stays as it is, because its second quote is not the last character.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"' && s.find('"', 1) == s.size() - 1)
        return s.substr(1, s.size() - 2);
    return s;
}

// Reading a value for `set` or `call`: references resolve at once, problems are script errors.
class ScriptContext : public ImmediateContext {
public:
    ScriptContext(Engine& e, int line) : ImmediateContext(e), line_(line) {}
    // Throws instead of collecting, so the first problem ends the reading of the value. The
    // message starts with "line ", which keeps Execute from adding the number again.
    void Error(const std::string& path, const std::string& message) override {
        throw ScriptError("line " + std::to_string(line_) + ": " + (path.empty() ? "" : path + ": ") + message);
    }

private:
    int line_;
};

// Splits "name[3]" into "name" and 3.
std::pair<std::string, int> SplitIndex(const std::string& s) {
    auto open = s.find('[');
    // An index of -1 says that the text does not have the bracketed form, -2 that what stands in
    // the brackets is no index. Both return the whole text: "hp" gives {"hp", -1} and "hp[x]"
    // gives {"hp[x]", -2}.
    if (open == std::string::npos || s.back() != ']') return {s, -1};
    std::string num = s.substr(open + 1, s.size() - open - 2);
    try {
        size_t used = 0;
        int i = std::stoi(num, &used);
        // Comparing `used` with the length refuses "3x", which std::stoi would read as 3. It
        // throws for text without a number and for numbers too large, and the catch turns both
        // into -2.
        if (used == num.size() && i >= 0) return {s.substr(0, open), i};
    } catch (const std::exception&) {
    }
    return {s, -2};
}

// Date and time are parted by a 'T' or a blank. sscanf returns how many parts it read, so fewer
// than seven means that something is missing, and IsValid then decides on the values themselves.
std::optional<DateTime> ParseIsoTime(const std::string& s) {
    DateTime t{};
    char sep = 0;
    int n = std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d:%d", &t.year, &t.month, &t.day, &sep, &t.hour, &t.minute, &t.second);
    if (n != 7 || (sep != 'T' && sep != ' ')) return std::nullopt;
    if (!IsValid(t)) return std::nullopt;
    return t;
}

// Canonical form for comparing printed values: no blanks outside quotes, no quotes.
std::string Canonical(const std::string& s) {
    std::string out;
    bool quoted = false;
    // `(1, 2)` becomes `(1,2)`. `"a b"` becomes `a b`, while the same text without quotes becomes
    // `ab`, so a text with blanks has to be quoted on both sides of a comparison or on neither.
    for (char c : Trim(s)) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) continue;
        out += c;
    }
    return out;
}

// Numbers may differ by 0.001, or by a thousandth of `b` once that is larger than 1 in size:
// against 200 the margin is 0.2. Arrays need the same length and are compared entry by entry with
// the same margins; other values must be equal exactly.
bool Approx(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::abs(x - y) <= 1e-3 * std::max(1.0, std::abs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Approx(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace

// Cuts from the raw line instead of joining words, so the blanks within the text survive. An index
// past the last word gives an empty text, not an error as in Word.
std::string ScriptLine::Rest(size_t i) const {
    if (i >= starts.size()) return "";
    return Unquote(Trim(raw.substr(starts[i])));
}

// Word 0 is the command, so "missing argument 1" means the first word after it. Error throws,
// which is why the access below is reached only for a word that exists.
const std::string& ScriptLine::Word(size_t i) const {
    if (i >= words.size()) Error((words.empty() ? "" : words[0]) + ": missing argument " + std::to_string(i));
    return words[i];
}

void ScriptLine::Error(const std::string& message) const {
    throw ScriptError("line " + std::to_string(number) + ": " + message);
}

// `count` includes the command word: a command with two arguments asks for 3.
void ScriptLine::Need(size_t count, const std::string& usage) const {
    if (words.size() < count) Error(words[0] + " takes " + usage);
}

double ScriptLine::Real(size_t i, double lo, double hi) const {
    const std::string& w = Word(i);
    // strtod reads "nan", "inf" and hexadecimal floats too; all three are refused below or here.
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old value would
    // be mistaken for a new failure.
    errno = 0;
    const double v = std::strtod(w.c_str(), &end);
    // The whole word has to be used up, so "3s" is refused instead of being read as 3.
    const bool whole = !w.empty() && end == w.c_str() + w.size();
    if (!whole || w.find_first_of("xXnN") != std::string::npos) Error("expected a number, found \"" + w + "\"");
    if (errno == ERANGE || !std::isfinite(v) || v < lo || v > hi)
        Error("the number " + w + " is outside " + FormatReal(static_cast<float>(lo)) + ".." +
              FormatReal(static_cast<float>(hi)));
    return v;
}

long long ScriptLine::Integer(size_t i, long long lo, long long hi) const {
    const std::string& w = Word(i);
    long long v = 0;
    // from_chars accepts neither leading blanks nor a plus sign, so "+5" is no number here. On
    // success `end` shows whether something is left over: "12a" stops at the a. A number too big
    // for the type is reported apart from a text that is no number, so its message can name the
    // allowed range.
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec == std::errc() && end != w.data() + w.size()) Error("expected a whole number, found \"" + w + "\"");
    if (ec == std::errc::invalid_argument) Error("expected a whole number, found \"" + w + "\"");
    if (ec == std::errc::result_out_of_range || v < lo || v > hi)
        Error("the number " + w + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

// Stops the script at a misspelt key before it gets to the input.
const std::string& ScriptLine::Key(size_t i) const {
    const std::string& w = Word(i);
    if (!IsKeyName(w)) Error("unknown key \"" + w + "\"");
    return w;
}

// Splits a line into words and notes where each begins in the raw text, so that callers can go
// back to the text as it was written. Blank lines and lines with only a comment give nullopt; a
// line that is returned therefore has at least one word, and Execute and Query read `words[0]`
// without a check.
std::optional<ScriptLine> ParseScriptLine(const std::string& rawLine, int number) {
    std::string raw = rawLine;
    // In a file with CRLF line ends std::getline can leave the '\r', which would otherwise stick
    // to the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ScriptLine line;
    line.number = number;
    size_t i = 0;
    bool comment = false;
    while (i < raw.size() && !comment) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        if (i >= raw.size()) break;
        // Looked at only where a word would begin: `a#b` is one word, while `a #b` is the word `a`
        // and a comment.
        if (raw[i] == '#') {
            comment = true;
            break;
        }
        size_t start = i;
        std::string word;
        if (raw[i] == '"') {
            size_t end = raw.find('"', i + 1);
            if (end == std::string::npos) throw ScriptError("line " + std::to_string(number) + ": unclosed quote");
            word = raw.substr(i + 1, end - i - 1);
            // The next word may follow the closing quote directly: `"a"b` gives the two words a
            // and b.
            i = end + 1;
        } else {
            while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word += raw[i++];
        }
        line.words.push_back(word);
        // For a quoted word this is the position of the opening quote, which the word itself no
        // longer holds. Call looks there to see whether an argument was quoted.
        line.starts.push_back(start);
    }
    if (comment) {
        // A '#' starts a comment only outside quotes, which the loop above guarantees.
        raw = raw.substr(0, i);
    }
    // Stored after the comment is cut off, so Rest and the comparisons do not see it.
    line.raw = raw;
    if (line.words.empty()) return std::nullopt;
    return line;
}

Runner::Runner(Engine& engine, std::ostream& out, std::ostream& err) : engine_(engine), out_(out), err_(err) {}

int Runner::RunText(const std::string& script) {
    std::istringstream in(script);
    return Run(in);
}

// Returns 0 when every expectation held, 1 when one failed and 2 for a script error, which takes
// precedence over failures before it. A `stop-if` that holds only leaves the loop, so the result
// then depends on what failed up to there.
int Runner::Run(std::istream& script) {
    std::string raw;
    int number = 0;
    try {
        while (std::getline(script, raw)) {
            ++number;
            auto line = ParseScriptLine(raw, number);
            if (!line) continue;
            if (Execute(*line) == Outcome::Stop) break;
        }
    } catch (const ScriptError& e) {
        // Faults the engine still holds are reported before the error that ended the script.
        engine_.ReportPending();
        err_ << e.what() << "\n";
        return 2;
    }
    engine_.ReportPending();
    return failed_ ? 1 : 0;
}

// Looks through the script's text for `load` lines and returns at most `most` different scene
// files, in the order they first appear. Nothing is executed, so a `load` that comes after a
// `stop-if` counts as well. A ScriptError from ParseScriptLine, such as for an unclosed quote,
// goes on to the caller.
std::vector<std::string> SceneFilesLoadedFirst(const std::string& text, size_t most) {
    std::vector<std::string> files;
    int number = 0;
    for (size_t at = 0, end; files.size() < most && (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        auto line = ParseScriptLine(text.substr(at, end - at), ++number);
        if (!line || line->words.size() < 2 || line->words[0] != "load") continue;
        const std::string& name = line->words[1];
        // Empty names and names with a slash or ".." are passed over; `load arena3` gives
        // "scenes/arena3.json".
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) continue;
        std::string file = "scenes/" + name + ".json";
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
    }
    return files;
}

// Appends the engine's events to the runner's own list in their order. The `events` command and
// the event expectations read that list alone, so a command that may raise events has to end with
// this call.
void Runner::CollectEvents() {
    for (auto& e : engine_.TakeEvents()) events_.push_back(std::move(e));
}

// Each frame advances the game by the fixed step, not by the time that really passed, so a run
// does not depend on the speed of the machine. Zero frames do nothing.
void Runner::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine_.Frame(Engine::kStepSeconds);
        CollectEvents();
    }
}

// Tries "@camera" first, then the aliases, then the engine's objects by name, so an alias hides an
// object of the same name. An alias is a function asked anew at each use; when it finds nothing,
// that is an error and the name is not tried as an object's.
Object& Runner::ResolveObject(const std::string& name) const {
    if (name == "@camera") {
        if (Object* cam = engine_.MainCamera()) return *cam;
        throw ScriptError("no main camera in the scene");
    }
    if (auto a = aliases_.find(name); a != aliases_.end()) {
        if (Object* o = a->second()) return *o;
        throw ScriptError("nothing is " + name + " now");
    }
    if (Object* o = engine_.FindAny(name)) return *o;
    throw ScriptError("no object named \"" + name + "\"");
}

// Runs one parsed line. The built-in commands are tried first, then the registered queries, then
// the registered commands, so a registered name that equals a built-in one is not reached here.
// Only a `stop-if` that holds returns Stop; otherwise the method returns Go or throws.
Runner::Outcome Runner::Execute(const ScriptLine& line) {
    const std::string& cmd = line.words[0];
    std::string at = "line " + std::to_string(line.number) + ": ";
    // Faults still being found at start-up are shown before anything a command shows.
    // A load shows its own through the engine, which puts them first; so does setting a
    // preference that is only in memory.
    const bool quiet = cmd == "load" || (quietPrefs_ && cmd == "pref" && line.words.size() > 1 &&
                                         (line.words[1] == "set" || line.words[1] == "settext"));
    if (!quiet) engine_.ReportPending();
    // A script runs at most a day of game time per command, which no test comes near.
    constexpr long long kMostFrames = 24LL * 3600 * 50;
    try {  // errors below get the line number once, in the catch
        if (cmd == "load") {
            LoadScene(line, line.Word(1));
        } else if (cmd == "frames") {
            // The upper bound, 24 * 3600 * 50 = 4,320,000, also keeps the cast to int in range.
            Frames(static_cast<int>(line.Integer(1, 0, kMostFrames)));
        } else if (cmd == "seconds") {
            // Rounded to the nearest whole frame, so a quotient just under a whole number does not
            // lose one: with a step of 0.02, half a second is 25 frames.
            Frames(static_cast<int>(std::lround(line.Real(1, 0, kMostFrames * Engine::kStepSeconds) / Engine::kStepSeconds)));
        } else if (cmd == "key") {
            if (!input_) throw ScriptError("no input in this run");
            const std::string& action = line.Word(1);
            const std::string& key = line.Key(2);
            // A text field being edited hears its editing keys, as the window's would.
            bool edit = input_->TextInputWanted() && (key == "Backspace" || key == "Return" || key == "Escape" || key == "Delete");
            // An editing key goes to the text field and is then pressed like any other; releasing
            // it edits nothing.
            if ((action == "down" || action == "tap") && edit) input_->EditKey(key);
            if (action == "down") input_->PressKey(key);
            else if (action == "up") input_->ReleaseKey(key);
            else if (action == "tap") {
                // The frame between press and release lets the game see the key held down. Without
                // it both would fall between two frames.
                input_->PressKey(key);
                Frames(1);
                input_->ReleaseKey(key);
            } else throw ScriptError("key takes down, up or tap, found \"" + action + "\"");
        } else if (cmd == "pad") {
            if (!input_) throw ScriptError("no input in this run");
            const std::string& action = line.Word(1);
            // A function, so the third word is read as a button only for the actions that take
            // one; `stick` has a number there and `connect` a name. Names that begin with "Stick"
            // are refused even if listed, as the stick is moved with `pad stick X Y`.
            auto button = [&]() {
                const std::string& b = line.Word(2);
                const auto& known = InputBindings::PadButtons();
                if (std::find(known.begin(), known.end(), b) == known.end() || b.rfind("Stick", 0) == 0)
                    throw ScriptError("no gamepad button \"" + b + "\"");
                return b;
            };
            if (action == "down") input_->PressButton(button());
            else if (action == "up") input_->ReleaseButton(button());
            else if (action == "tap") {
                std::string b = button();
                input_->PressButton(b);
                Frames(1);
                input_->ReleaseButton(b);
            } else if (action == "stick") {
                input_->SetGamepadStick({static_cast<float>(line.Real(2, -1, 1)), static_cast<float>(line.Real(3, -1, 1))});
            } else if (action == "connect") {
                // Rest lets the pad's name hold blanks without quotes.
                input_->ConnectPad(line.words.size() > 2 ? line.Rest(2) : "Gamepad");
            } else if (action == "disconnect") {
                input_->DisconnectPad();
            } else {
                throw ScriptError("pad takes down, up, tap, stick, connect or disconnect, found \"" + action + "\"");
            }
        } else if (cmd == "window") {
            if (!input_) throw ScriptError("no input in this run");
            std::string what = line.Rest(1);
            if (what == "focus lost") input_->WindowFocus(false);
            else if (what == "focus gained") input_->WindowFocus(true);
            else if (what == "minimised") input_->WindowMinimised(true);
            else if (what == "restored") input_->WindowMinimised(false);
            else throw ScriptError("window takes focus lost, focus gained, minimised or restored");
        } else if (cmd == "axis") {
            if (!input_) throw ScriptError("no input in this run");
            input_->SetAxis(line.Word(1), static_cast<float>(line.Real(2, -1, 1)));
        } else if (cmd == "call") {
            Call(line);
            CollectEvents();
        } else if (cmd == "set") {
            Set(line);
            CollectEvents();
        } else if (cmd == "get" || cmd == "count" || cmd == "exists" || cmd == "scene" || cmd == "timescale") {
            std::string prefix = cmd == "get" ? line.Rest(1) : cmd == "count" || cmd == "exists" ? cmd + " " + line.Word(1) : cmd;
            if (cmd == "get") {
                // The words of a `get` are joined with dots: `get Hero Health hp` prints
                // "Hero.Health.hp = " and the value.
                prefix.clear();
                for (size_t i = 1; i < line.words.size(); ++i) prefix += (i > 1 ? "." : "") + line.words[i];
            }
            // The value first: a query that fails prints nothing.
            const std::string value = Query(line);
            out_ << prefix << " = " << value << "\n";
        } else if (cmd == "pref") {
            Pref(line);
        } else if (cmd == "setting") {
            // One top-level setting of content/settings.json, as JSON, for the rest of the run.
            line.Need(3, "KEY and a JSON value");
            // Parses without exceptions: text that is not JSON comes back as a discarded value and
            // turns into a script error below.
            Json value = Json::parse(line.Rest(2), nullptr, false);
            if (value.is_discarded()) throw ScriptError("setting takes KEY and a JSON value");
            engine_.GetContent().SetSetting(line.Word(1), std::move(value));
        } else if (cmd == "random") {
            if (line.Word(1) != "next") throw ScriptError("random takes next LO HI V");
            const int lo = static_cast<int>(line.Integer(2, INT32_MIN, INT32_MAX));
            const int hi = static_cast<int>(line.Integer(3, INT32_MIN, INT32_MAX));
            const int v = static_cast<int>(line.Integer(4, INT32_MIN, INT32_MAX));
            // LO and HI may come in either order, and V may equal either of them.
            if (v < std::min(lo, hi) || v > std::max(lo, hi))
                throw ScriptError("random value " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                                  std::to_string(hi));
            engine_.Rand().Pin(lo, hi, v);
        } else if (cmd == "clock") {
            if (!system_) throw ScriptError("no fixed clock in this run");
            auto t = ParseIsoTime(line.Rest(1));
            if (!t) throw ScriptError("clock takes a local time like 2026-12-22T22:21:35");
            system_->SetNow(*t);
        } else if (cmd == "locale") {
            if (!system_) throw ScriptError("no fixed system in this run");
            system_->SetCulture(CultureFromLocaleName(line.Word(1)));
        } else if (cmd == "syslang") {
            if (!system_) throw ScriptError("no fixed system in this run");
            system_->SetLanguage(LanguageCode(line.Word(1)));
        } else if (cmd == "events") {
            CollectEvents();
            for (auto& e : events_) out_ << e << "\n";
            // Clearing the list makes this the point from which later event expectations count.
            events_.clear();
        } else if (cmd == "expect" || cmd == "stop-if") {
            line.Need(2, cmd == "expect" ? "LINE == VALUE" : "LINE == VALUE or LINE != VALUE");
            // Taken from the raw line to keep quotes and blanks: in `expect get Hero name == "A
            // B"` the query is `get Hero name` and the expected text is `"A B"`, quotes included.
            std::string text = line.raw.substr(line.starts[1]);
            bool approx = false, negate = false;
            size_t op = text.find(" == ");
            size_t opLen = 4;
            // ` == ` is looked for first; only without it does `expect` try ` ~= ` and `stop-if`
            // try ` != `. Each operator is four characters long with its blanks, so `opLen` serves
            // for all three, and an operator without blanks around it is not found.
            if (cmd == "expect" && op == std::string::npos && (op = text.find(" ~= ")) != std::string::npos) approx = true;
            if (cmd == "stop-if" && op == std::string::npos && (op = text.find(" != ")) != std::string::npos) negate = true;
            if (op == std::string::npos)
                throw ScriptError(cmd + " needs LINE == VALUE" + (cmd == "stop-if" ? " or LINE != VALUE" : ""));
            std::string query = text.substr(0, op);
            std::string expected = Trim(text.substr(op + opLen));
            std::string actual = QueryText(query, line.number);
            bool equal = Compare(actual, expected, approx);
            if (cmd == "expect") {
                if (!equal) {
                    // The script goes on; the failure shows in the result that Run returns.
                    failed_ = true;
                    err_ << at << "expect failed: " << Trim(query) << "\n  expected: " << expected
                         << "\n  actual:   " << actual << "\n";
                }
            } else if (equal != negate) {
                // With `==` the script stops when the two are equal, with `!=` when they differ.
                return Outcome::Stop;
            }
        } else if (cmd == "expect-event") {
            // Events raised since the last collection must be in the list before it is searched.
            // The search leaves the list as it is, so several expectations can look at the same
            // events in whatever order.
            CollectEvents();
            std::string text = line.Rest(1);
            bool found = false;
            for (auto& e : events_)
                if (e.find(text) != std::string::npos) found = true;
            if (!found) {
                failed_ = true;
                err_ << at << "expect-event failed: no event line holds \"" << text << "\"\n  events since the last `events`:";
                for (auto& e : events_) err_ << "\n    " << e;
                err_ << "\n";
            }
        } else if (cmd == "expect-no-event") {
            CollectEvents();
            std::string text = line.Rest(1);
            for (auto& e : events_)
                if (e.find(text) != std::string::npos) {
                    failed_ = true;
                    err_ << at << "expect-no-event failed: \"" << e << "\" holds \"" << text << "\"\n";
                    // One matching event is enough to fail, and only the first is shown.
                    break;
                }
        } else if (cmd == "quit") {
            engine_.Quit();
            // The script is not ended by this: the lines that follow still run and can look at the
            // events that came with it.
            CollectEvents();
        } else if (cmd == "restart") {
            // A second launch on the same profile: the first scene, or the one named.
            std::string first = engine_.GetContent().Settings().value("firstScene", std::string("placeholder"));
            std::string scene = line.words.size() > 1 ? line.Word(1) : first;
            engine_.Restart();
            LoadScene(line, scene);
        } else if (auto q = queries_.find(cmd); q != queries_.end()) {
            out_ << cmd << " = " << q->second(line) << "\n";
        } else if (auto it = commands_.find(cmd); it != commands_.end()) {
            it->second(line);
            CollectEvents();
        } else {
            throw ScriptError("unknown command \"" + cmd + "\"");
        }
    } catch (const ScriptError& e) {
        std::string what = e.what();
        // Errors from ScriptLine, ScriptContext and the parser carry the line number already,
        // while those thrown in this method do not. The beginning of the message is the only mark
        // between them, so a new message without a number must not start with "line ".
        if (what.rfind("line ", 0) == 0) throw;
        throw ScriptError(at + what);
    }
    return Outcome::Go;
}

void Runner::LoadScene(const ScriptLine& line, const std::string& scene) {
    std::vector<std::string> problems = engine_.LoadSceneNow(scene);
    CollectEvents();
    // A scene that did not load is the script's error, said once; problems of one that
    // did are printed and the script goes on.
    if (engine_.SceneName() != scene) {
        std::string why;
        for (auto& p : problems) why += (why.empty() ? "" : "; ") + p;
        // Throws, so the loop below prints only the problems of a scene that is now the current
        // one. When the engine gave no problem, the message says that the scene does not exist.
        line.Error(why.empty() ? "scene \"" + scene + "\" does not exist" : why);
    }
    for (auto& p : problems) err_ << "line " << line.number << ": " << p << "\n";
}

// The canonical texts are compared first, so differences in blanks and quotes do not matter, for
// `~=` as well. Only `~=` goes on to the parsed values, and a side that cannot be read as a value
// makes the answer false. As an example, 99.95 passes against 100, because the margin there is
// 0.1.
bool Runner::Compare(const std::string& actual, const std::string& expected, bool approximate) const {
    if (Canonical(actual) == Canonical(expected)) return true;
    if (!approximate) return false;
    auto a = ParseValueText(actual), b = ParseValueText(expected);
    return a && b && Approx(*a, *b);
}

// Parses the part before the operator as a line of its own, but under the number of the line it
// came from, so that errors point to the right place in the script.
std::string Runner::QueryText(const std::string& text, int number) {
    auto line = ParseScriptLine(text, number);
    if (!line) throw ScriptError("line " + std::to_string(number) + ": nothing to query");
    return Query(*line);
}

// Returns a value as text and prints nothing, so the printing commands, `expect` and `stop-if`
// share one way of asking. Only the reading forms of `pref` are known here: `pref set gold 5` ends
// in the error on the last line.
std::string Runner::Query(const ScriptLine& line) {
    const std::string& cmd = line.words[0];
    if (cmd == "get") return Get(line, 1);
    if (cmd == "count") return std::to_string(engine_.CountTag(line.Word(1)));
    if (cmd == "exists") return engine_.FindByName(line.Word(1)) ? "true" : "false";
    if (cmd == "scene") return engine_.SceneName();
    if (cmd == "timescale") return FormatReal(engine_.TimeScale());
    if (auto q = queries_.find(cmd); q != queries_.end()) return q->second(line);
    if (cmd == "pref") {
        const std::string& sub = line.Word(1);
        Prefs& p = engine_.GetPrefs();
        // Answered before the next word is asked for, since this form has no key.
        if (sub == "unsaved") return p.Unsaved() ? "true" : "false";
        const std::string& key = line.Word(2);
        if (sub == "get") return std::to_string(p.GetInt(key));
        if (sub == "gettext") return FormatText(p.GetText(key));
        if (sub == "has") return p.Has(key) ? "true" : "false";
    }
    throw ScriptError("line " + std::to_string(line.number) + ": \"" + line.raw + "\" is not a query");
}

// `at` is the position of the object's word. One word after it names a property of the object; two
// name a component and a field, joined into the path for GetPath. The field may go on through
// references, as in `get Hero Mover target.name`.
std::string Runner::Get(const ScriptLine& line, size_t at) {
    Object& o = ResolveObject(line.Word(at));
    if (line.words.size() == at + 2) return GetObjectProperty(o, line.Word(at + 1));
    if (line.words.size() != at + 3) throw ScriptError("get takes OBJ PROPERTY or OBJ COMPONENT FIELD");
    return GetPath(o, line.Word(at + 1) + "." + line.Word(at + 2));
}

// "Component.field[i].rest": a field of a component, followed through references.
std::string Runner::GetPath(Object& o, const std::string& path) const {
    // Each call takes one component and one field off the front. `Mover.targets[1].Health.hp`
    // finds Mover, follows entry 1 of `targets` to its object and starts again there with
    // `Health.hp`.
    auto dot = path.find('.');
    std::string typeName = path.substr(0, dot);
    Component* c = o.FindComponent(typeName);
    if (!c) throw ScriptError("object \"" + o.Name() + "\" has no component \"" + typeName + "\"");
    std::string rest = dot == std::string::npos ? "" : path.substr(dot + 1);
    auto next = rest.find('.');
    auto [field, index] = SplitIndex(rest.substr(0, next));
    if (index == -2) throw ScriptError("bad index in \"" + rest + "\"");
    const FieldInfo* f = c->Type().FindField(field);
    if (!f) {
        // Reached only when no field has the name, so a field hides a property. A property can
        // only end a path: it takes no index and is not followed further.
        if (const PropertyInfo* p = c->Type().FindProperty(field); p && index < 0 && next == std::string::npos)
            return p->text(*c);
        throw ScriptError(typeName + " has no field \"" + field + "\"");
    }
    // The path ends here: without an index the whole field is printed, with one a single entry.
    if (next == std::string::npos) {
        if (index < 0) return f->text(*c);
        if (!f->length) throw ScriptError("field \"" + field + "\" is not an array");
        if (index >= f->length(*c))
            throw ScriptError("field \"" + field + "\" has no entry " + std::to_string(index) + " (length " +
                              std::to_string(f->length(*c)) + ")");
        return f->entryText(*c, index);
    }
    if (!f->follow) throw ScriptError("field \"" + field + "\" is not a reference");
    if (index >= 0 && index >= f->length(*c)) throw ScriptError("field \"" + field + "\" has no entry " + std::to_string(index));
    // A reference without an index is followed as entry 0.
    Object* target = f->follow(*c, index < 0 ? 0 : index);
    // An unset reference anywhere on the way gives "none" instead of an error, so a script can
    // expect it.
    if (!target) return "none";
    std::string after = rest.substr(next + 1);
    // A single name left over is a property of the object just reached; with a dot in it, it is a
    // component and a field again.
    if (after.find('.') == std::string::npos) return GetObjectProperty(*target, after);
    return GetPath(*target, after);
}

// The names known here come first, then the components in order, and the first one with such a
// property answers. A component's own "position" is therefore reached only by naming the component
// too.
std::string Runner::GetObjectProperty(Object& o, const std::string& p) const {
    if (p == "position") return FormatVec(o.Position());
    if (p == "localPosition") return FormatVec(o.LocalPosition());
    if (p == "rotation") return FormatEuler(o.Rotation());
    if (p == "localRotation") return FormatEuler(o.LocalRotation());
    if (p == "scale") return FormatVec(o.LocalScale());
    if (p == "active") return o.ActiveSelf() ? "true" : "false";
    if (p == "activeInHierarchy") return o.ActiveInHierarchy() ? "true" : "false";
    if (p == "tag") return FormatText(o.Tag());
    if (p == "name") return FormatText(o.Name());
    if (p == "layer") {
        auto& names = engine_.GetContent().LayerNames();
        // A layer number outside the list of names is printed as the number.
        return o.Layer() >= 0 && o.Layer() < static_cast<int>(names.size()) ? names[static_cast<size_t>(o.Layer())]
                                                                             : std::to_string(o.Layer());
    }
    if (p == "children") {
        std::string s = "[";
        for (int i = 0; i < o.ChildCount(); ++i) s += (i ? ", " : "") + FormatText(o.Child(i).Name());
        return s + "]";
    }
    for (auto& c : o.Components())
        if (const PropertyInfo* info = c->Type().FindProperty(p)) return info->text(*c);
    throw ScriptError("object \"" + o.Name() + "\" has no property \"" + p + "\"");
}

void Runner::Set(const ScriptLine& line) {
    Object& o = ResolveObject(line.Word(1));
    const std::string& second = line.Word(2);
    ScriptContext ctx(engine_, line.number);
    auto parse = [&](size_t from) {
        // Everything from that word to the end of the line belongs to the value, so it may hold
        // blanks, and its quotes are still there for ParseValueText.
        std::string text = Trim(line.raw.substr(line.starts.at(from)));
        auto v = ParseValueText(text);
        if (!v) throw ScriptError("cannot read the value \"" + text + "\"");
        return *v;
    };
    auto vec3 = [&](const Json& j) {
        glm::vec3 v{0};
        FieldTraits<glm::vec3>::Read(j, v, ReadArgs{ctx, "", nullptr});
        return v;
    };
    // Both conditions are needed: a value with blanks can also bring the line to five words, so
    // the count alone does not show that a component is meant. Otherwise the third word is taken
    // as a property of the object.
    if (Component* c = o.FindComponent(second); c && line.words.size() >= 5) {
        auto [field, index] = SplitIndex(line.Word(3));
        const FieldInfo* f = c->Type().FindField(field);
        const PropertyInfo* p = f ? nullptr : c->Type().FindProperty(field);
        Json value = parse(4);
        // A property that has no reader, or is given an index, falls through to the "has no field"
        // error.
        if (p && p->read && index < 0) {
            p->read(*c, value, ReadArgs{ctx, "", nullptr});
            return;
        }
        if (!f) throw ScriptError(second + " has no field \"" + field + "\"");
        if (index == -2) throw ScriptError("bad index in \"" + line.Word(3) + "\"");
        if (index < 0) {
            f->read(*c, value, ReadArgs{ctx, "", nullptr});
            return;
        }
        if (!f->readEntry) throw ScriptError("field \"" + field + "\" is not an array");
        // Entries can be replaced but not added: the index has to be below the present length.
        if (index >= f->length(*c)) throw ScriptError("field \"" + field + "\" has no entry " + std::to_string(index));
        f->readEntry(*c, index, value, ReadArgs{ctx, "", nullptr});
        return;
    }
    if (line.words.size() < 4) throw ScriptError("set takes OBJ PROPERTY VALUE or OBJ COMPONENT FIELD VALUE");
    Json value = parse(3);
    // `rotation` is given as Euler angles and turned into a quaternion, as GetObjectProperty
    // prints it back in Euler form. `scale` is the local scale in both directions.
    if (second == "position") o.SetPosition(vec3(value));
    else if (second == "localPosition") o.SetLocalPosition(vec3(value));
    else if (second == "rotation") o.SetRotation(QuatFromEuler(vec3(value)));
    else if (second == "scale") o.SetLocalScale(vec3(value));
    else if (second == "active") {
        bool b = false;
        FieldTraits<bool>::Read(value, b, ReadArgs{ctx, "", nullptr});
        o.SetActive(b);
    } else {
        // The first component whose property of this name can be written takes the value; one that
        // can only be read is passed over.
        for (auto& c : o.Components())
            if (const PropertyInfo* info = c->Type().FindProperty(second); info && info->read) {
                info->read(*c, value, ReadArgs{ctx, "", nullptr});
                return;
            }
        throw ScriptError("object \"" + o.Name() + "\" has no component or settable property \"" + second + "\"");
    }
}

// Finds the object, component and operation, turns the remaining words into values and checks
// their number. Mistakes up to there are script errors; the operation itself then runs inside the
// engine's Guard.
void Runner::Call(const ScriptLine& line) {
    Object& o = ResolveObject(line.Word(1));
    const std::string& typeName = line.Word(2);
    const std::string& opName = line.Word(3);
    Component* c = o.FindComponent(typeName);
    if (!c) throw ScriptError("object \"" + o.Name() + "\" has no component \"" + typeName + "\"");
    const OperationInfo* op = c->Type().FindOperation(opName);
    if (!op) throw ScriptError(typeName + " has no operation \"" + opName + "\"");
    std::vector<Json> args;
    for (size_t i = 4; i < line.words.size(); ++i) {
        // The word has lost its quotes, so the raw text is asked: "5" in quotes is passed on as
        // text, while a bare 5 is read as a value.
        bool quoted = line.raw[line.starts[i]] == '"';
        auto v = quoted ? std::optional<Json>(line.words[i]) : ParseValueText(line.words[i]);
        if (!v) throw ScriptError("cannot read argument \"" + line.words[i] + "\"");
        args.push_back(*v);
    }
    if (args.size() != op->argTypes.size())
        throw ScriptError(opName + " takes " + std::to_string(op->argTypes.size()) + " argument(s), given " +
                          std::to_string(args.size()));
    // Check the arguments first so a bad one is a script error, not a game fault.
    ScriptContext ctx(engine_, line.number);
    // The label given to Guard reads like "Health.Hit on Hero".
    engine_.Guard(typeName + "." + opName + " on " + o.Name(), [&] { engine_.CallOperation(*c, opName, args); });
}

// Changes go straight to the preferences, while `get`, `gettext` and `has` go through Query, so
// what is printed is the same text that `expect` compares.
void Runner::Pref(const ScriptLine& line) {
    const std::string& sub = line.Word(1);
    Prefs& p = engine_.GetPrefs();
    if (sub == "set") {
        p.SetInt(line.Word(2), static_cast<int32_t>(line.Integer(3, INT32_MIN, INT32_MAX)));
    } else if (sub == "settext") {
        line.Word(2);
        // The text may be left out, which stores an empty one; Rest keeps the blanks within it.
        p.SetText(line.Word(2), line.words.size() > 3 ? line.Rest(3) : "");
    } else if (sub == "get" || sub == "gettext" || sub == "has") {
        // Asked for before anything is written, so a failing query leaves no half line in the
        // output.
        const std::string value = Query(line);
        out_ << "pref " << (sub == "has" ? "has " : "") << line.Word(2) << " = " << value << "\n";
    } else if (sub == "clear") {
        p.DeleteAll();
    } else if (sub == "full") {
        // The disk as full: every write fails until `pref full false`.
        const std::string& on = line.Word(2);
        if (on != "true" && on != "false") line.Error("pref full takes true or false, found \"" + on + "\"");
        p.SimulateFullDisk(on == "true");
    } else if (sub == "unsaved") {
        out_ << "pref unsaved = " << (p.Unsaved() ? "true" : "false") << "\n";
    } else if (sub == "dump") {
        for (auto& [key, value] : p.All())
            out_ << "pref " << key << " = " << (value.isText ? FormatText(value.text) : std::to_string(value.number)) << "\n";
    } else {
        throw ScriptError("unknown pref command \"" + sub + "\"");
    }
}

}  // namespace platform
