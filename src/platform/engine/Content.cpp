#include "platform/engine/Content.h"
#include "platform/system/Threads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <atomic>
#include <mutex>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

struct Content::Ahead {
    struct Read {
        std::string stamp;  // by the worker, before its read
        std::promise<std::optional<Json>> promise;
        std::future<std::optional<Json>> result;
        std::atomic<bool> taken{false};  // read by the asker itself: the worker leaves it
        bool started = false;  // by the worker (its own)
    };
    std::map<std::string, Read> reads;  // fixed before the worker starts; each result taken once
    std::thread worker;
    ~Ahead() {
        if (worker.joinable()) worker.join();
    }
};

struct Content::FilesAhead {
    struct Read {
        std::string stamp;  // taken before the read
        Json data;
    };
    std::mutex mutex;                   // guards the two below
    std::map<std::string, Read> ready;  // read, and not yet taken
    std::set<std::string> asked;        // asked for: the worker leaves these be
    std::atomic<bool> stop{false};
    std::thread worker;
    ~FilesAhead() {
        stop = true;
        if (worker.joinable()) worker.join();
    }
};

Content::Content(std::string root) : roots_{std::move(root)} {}

Content::Content(std::vector<std::string> roots) : roots_(std::move(roots)) {
    if (roots_.empty()) roots_.push_back(".");
}

Content::~Content() = default;

std::string Content::Stamp(const std::string& relative) const {
    // One look per folder: a load takes a stamp of every file it reads, twice for one read
    // ahead, and each look is a call into the system.
    for (auto& root : roots_) {
        struct stat st;
        if (::stat((fs::path(root) / relative).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/" +
               std::to_string(st.st_size);
    }
    return {};
}

namespace {

// The names a content text gives as "template": "NAME", in order; only a reading order
// hangs on this, so a text that is not JSON gives what it gives.
void TemplatesNamedInText(std::string_view text, std::vector<std::string>& names) {
    constexpr std::string_view key = "\"template\"";
    auto blank = [&](size_t& i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
    };
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        size_t i = at + key.size();
        blank(i);
        if (i >= text.size() || text[i] != ':') continue;
        ++i;
        blank(i);
        if (i >= text.size() || text[i] != '"') continue;
        const size_t end = text.find('"', ++i);
        if (end == std::string_view::npos) return;
        names.emplace_back(text.substr(i, end - i));
    }
}

// The same, for a template already read.
void TemplatesNamedIn(const Json& j, std::vector<std::string>& names) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() == "template" && it->is_string()) names.push_back(it->get<std::string>());
            else TemplatesNamedIn(*it, names);
    } else if (j.is_array()) {
        for (const Json& e : j) TemplatesNamedIn(e, names);
    }
}

}  // namespace

void Content::ReadTemplatesAhead(const std::vector<std::string>& firstFiles) {
    if (ahead_) return;
    auto ahead = std::make_unique<Ahead>();
    for (auto& name : TemplateNames()) {
        if (templates_.count(name)) continue;
        Ahead::Read& r = ahead->reads[name];
        r.result = r.promise.get_future();
    }
    try {
        // The worker reads files and fills its own promises; it touches nothing else here.
        ahead->worker = std::thread(AwayFromStarter([this, reads = &ahead->reads, firstFiles] {
            // Reads one not yet taken, and gives the templates it names.
            auto readOne = [this](const std::string& name, Ahead::Read& r) {
                std::vector<std::string> inner;
                r.started = true;
                if (r.taken) {
                    r.promise.set_value(std::nullopt);
                    return inner;
                }
                // Stamped here, before the read, as the asker looks only once the result is set.
                const std::string relative = "templates/" + name + ".json";
                r.stamp = Stamp(relative);
                std::string error;
                std::optional<Json> j = ReadFile(relative, error);
                if (j) TemplatesNamedIn(*j, inner);
                r.promise.set_value(std::move(j));
                return inner;
            };
            // Those the first files name, depth first: a template's own come right after it.
            std::vector<std::string> wanted;  // a stack: the next one last
            for (const std::string& file : firstFiles) {
                std::string error;
                if (auto text = ReadText(file, error)) TemplatesNamedInText(*text, wanted);
            }
            std::reverse(wanted.begin(), wanted.end());
            while (!wanted.empty()) {
                auto it = reads->find(wanted.back());
                wanted.pop_back();
                if (it == reads->end() || it->second.started) continue;
                std::vector<std::string> inner = readOne(it->first, it->second);
                wanted.insert(wanted.end(), inner.rbegin(), inner.rend());
            }
            for (auto& [name, r] : *reads)
                if (!r.started) readOne(name, r);
        }));
    } catch (const std::system_error&) {
        return;  // no worker to be had: each template is read when first asked for
    }
    ahead_ = std::move(ahead);
}

void Content::ReadFilesAhead(std::vector<std::string> filesAndFolders) {
    if (filesAhead_) return;
    auto ahead = std::make_unique<FilesAhead>();
    try {
        // The worker lists and reads files and keeps what it read in its own map; it
        // touches nothing else here (a folder it cannot list is reported by the listing
        // that needs it, not by this).
        ahead->worker = std::thread(AwayFromStarter([this, items = std::move(filesAndFolders), a = ahead.get()] {
            for (const std::string& folder : items) {
                std::vector<std::string> files;
                if (fs::path(folder).extension() == ".json") files.push_back(folder);
                else
                    for (auto& root : roots_) {
                        std::error_code ec;
                        const fs::path dir = fs::path(root) / folder;
                        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
                        for (; !ec && it != end; it.increment(ec)) {
                            std::error_code entry;
                            if (it->path().extension() == ".json" && it->is_regular_file(entry))
                                files.push_back(folder + "/" + it->path().lexically_relative(dir).generic_string());
                        }
                    }
                std::sort(files.begin(), files.end());
                files.erase(std::unique(files.begin(), files.end()), files.end());
                for (const std::string& relative : files) {
                    if (a->stop) return;
                    {
                        std::lock_guard lock(a->mutex);
                        if (a->asked.count(relative)) continue;
                    }
                    FilesAhead::Read r;
                    r.stamp = Stamp(relative);
                    std::string error;
                    std::optional<Json> data = ReadFileNow(relative, error);
                    if (!data || r.stamp.empty()) continue;  // read again when asked for, and reported then
                    r.data = std::move(*data);
                    std::lock_guard lock(a->mutex);
                    if (!a->asked.count(relative)) a->ready.emplace(relative, std::move(r));
                }
            }
        }));
    } catch (const std::system_error&) {
        return;  // no worker to be had: each file is read when first asked for
    }
    filesAhead_ = std::move(ahead);
}

void Content::FinishReadingAhead() {
    if (filesAhead_ && filesAhead_->worker.joinable()) filesAhead_->worker.join();
}

std::string Content::Find(const std::string& relative) const {
    for (auto& root : roots_)
        if (fs::is_regular_file(fs::path(root) / relative)) return root;
    return {};
}

namespace {

// A file of the main content folder is named as the game's; one found in another folder by its path.
std::string ShownFrom(const std::string& mainRoot, const std::string& root, const std::string& relative) {
    if (root.empty() || root == mainRoot) return "content/" + relative;
    return (fs::path(root) / relative).generic_string();
}

}  // namespace

std::string Content::Shown(const std::string& relative) const {
    return ShownFrom(roots_.front(), Find(relative), relative);
}

namespace {

// Where the first too deep nesting starts, as "line L", or empty. nlohmann's parser is
// recursive, so a file nested thousands deep would overflow the stack before it could
// say anything; this scan outside strings stops it first.
std::string TooDeep(const std::string& text, int limit) {
    int depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return "line " + std::to_string(line);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

// Whether a number beyond what content may hold is in the tree; `way` then leads to it
// from inside out (the path is spelled only when there is one to report).
struct Step {
    const std::string* key;  // nullptr for an array entry
    size_t index;
};
bool HugeNumber(const Json& j, std::vector<Step>& way) {
    switch (j.type()) {
        case Json::value_t::number_float: {
            const double v = j.get<double>();
            return !std::isfinite(v) || std::fabs(v) > Content::kMostNumber;
        }
        case Json::value_t::number_unsigned:
            return j.get<uint64_t>() > static_cast<uint64_t>(Content::kMostNumber);
        case Json::value_t::number_integer:
            return std::llabs(j.get<int64_t>()) > static_cast<int64_t>(Content::kMostNumber);
        case Json::value_t::array:
            for (size_t i = 0; i < j.size(); ++i)
                if (HugeNumber(j[i], way)) return way.push_back({nullptr, i}), true;
            return false;
        case Json::value_t::object:
            for (auto it = j.begin(); it != j.end(); ++it)
                if (HugeNumber(it.value(), way)) return way.push_back({&it.key(), 0}), true;
            return false;
        default:
            return false;
    }
}

std::string Spell(const std::vector<Step>& way) {
    std::string at;
    for (auto step = way.rbegin(); step != way.rend(); ++step) {
        if (step->key) at = at.empty() ? *step->key : at + "." + *step->key;
        else at += "[" + std::to_string(step->index) + "]";
    }
    return at;
}

}  // namespace

std::optional<std::string> Content::ReadText(const std::string& relative, std::string& error) const {
    const std::string root = Find(relative);
    const std::string shown = ShownFrom(roots_.front(), root, relative);
    const fs::path path = fs::path(root.empty() ? roots_.front() : root) / relative;
    // Only a regular file of a sane size is read: a named pipe would block the loader for
    // ever and a huge file would take the memory of the whole game.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = shown + ": cannot be read" + (ec && ec != std::errc::no_such_file_or_directory ? ": " + ec.message() : "");
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = shown + ": is not a regular file";
        return std::nullopt;
    }
    const auto size = fs::file_size(path, ec);
    if (!ec && size > kMostFileBytes) {
        error = shown + ": is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMostFileBytes) +
                " any content file may have";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = shown + ": cannot be read";
        return std::nullopt;
    }
    std::string text;
    text.resize(static_cast<size_t>(ec ? 0 : size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::optional<Json> Content::ReadFile(const std::string& relative, std::string& error) const {
    if (filesAhead_) {
        std::optional<FilesAhead::Read> read;
        {
            std::lock_guard lock(filesAhead_->mutex);
            filesAhead_->asked.insert(relative);
            auto it = filesAhead_->ready.find(relative);
            if (it != filesAhead_->ready.end()) {
                read = std::move(it->second);
                filesAhead_->ready.erase(it);
            }
        }
        // Used as read only while the file is as it was then.
        if (read && read->stamp == Stamp(relative)) return std::move(read->data);
    }
    return ReadFileNow(relative, error);
}

std::optional<Json> Content::ReadFileNow(const std::string& relative, std::string& error) const {
    auto read = ReadText(relative, error);
    if (!read) return std::nullopt;
    const std::string& text = *read;
    if (std::string at = TooDeep(text, kMostDepth); !at.empty()) {
        error = Shown(relative) + ": " + at + ": nested deeper than " + std::to_string(kMostDepth) + " levels";
        return std::nullopt;
    }
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        // Syntax errors and numbers no double holds alike.
        std::string what = e.what();
        auto pos = what.find("parse error");
        if (pos == std::string::npos) pos = what.find("number overflow");
        error = Shown(relative) + ": invalid JSON: " + (pos == std::string::npos ? what : what.substr(pos));
        return std::nullopt;
    }
    if (std::vector<Step> way; HugeNumber(j, way)) {
        error = Shown(relative) + ": " + Spell(way) + ": a number beyond " + std::to_string(static_cast<long long>(kMostNumber)) +
                " either way, more than any content needs";
        return std::nullopt;
    }
    return j;
}

const Json& Content::Settings() {
    if (!settings_) {
        std::string error;
        if (!Find("settings.json").empty()) {
            auto j = ReadFile("settings.json", error);
            if (!j) problems_.push_back(error);
            else if (!j->is_object()) problems_.push_back("content/settings.json: expected an object");
            settings_ = j && j->is_object() ? *j : Json::object();
        } else {
            settings_ = Json::object();
        }
    }
    return *settings_;
}

bool Content::DeveloperKeys() {
    const Json& s = Settings();
    auto it = s.find("developerKeys");
    return it != s.end() && it->is_boolean() && it->get<bool>();
}

std::vector<std::string> Content::ReadAheadScenes() {
    std::vector<std::string> names;
    const Json& s = Settings();
    if (auto it = s.find("readAhead"); it != s.end() && it->is_array())
        for (auto& name : *it)
            if (name.is_string()) names.push_back(name.get<std::string>());
    return names;
}

void Content::SetSetting(const std::string& key, Json value) {
    Settings();
    (*settings_)[key] = std::move(value);
}

bool Content::HasScene(const std::string& name) const {
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
           !Find("scenes/" + name + ".json").empty();
}

bool Content::HasTemplate(const std::string& name) const {
    // One already read is kept as read (see Template), so it is there without a look on
    // disk: fights create some at every blow, and the look cost more than the building.
    if (templates_.count(name)) return true;
    return !name.empty() && name.find("..") == std::string::npos && !Find("templates/" + name + ".json").empty();
}

std::vector<std::string> Content::ListJson(const std::string& folder) const {
    std::vector<std::string> names;
    auto problem = [&](const fs::path& where, const std::error_code& ec) {
        std::string text = where.generic_string() + ": cannot be listed: " + ec.message();
        if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) problems_.push_back(text);
    };
    for (auto& root : roots_) {
        fs::path dir = fs::path(root) / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        // An unreadable folder or a link that leads nowhere (or round in a loop) is a
        // problem to report, not a reason to stop.
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
        if (ec) problem(dir, ec);
        for (; !ec && it != end; it.increment(ec)) {
            std::error_code entry;
            const bool regular = it->is_regular_file(entry);
            if (entry && it->path().extension() == ".json") problem(it->path(), entry);
            if (!regular || it->path().extension() != ".json") continue;
            // As listed under the folder (no link resolved, which a name need not know).
            names.push_back(it->path().lexically_relative(dir).replace_extension().generic_string());
        }
        if (ec) problem(dir, ec);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> Content::SceneNames() const { return ListJson("scenes"); }
std::vector<std::string> Content::TemplateNames() const { return ListJson("templates"); }

const Json* Content::Template(const std::string& name, std::string& error) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return &it->second;
    if (!HasTemplate(name)) {
        error = "no template named \"" + name + "\"";
        return nullptr;
    }
    const std::string relative = "templates/" + name + ".json";
    if (ahead_) {
        auto read = ahead_->reads.find(name);
        // Taken when the worker has read it; else read here rather than wait for a worker
        // that may not have got to it (on a busy machine it may not even have started).
        if (read != ahead_->reads.end() && read->second.result.valid()) {
            if (read->second.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                read->second.taken = true;
            } else {
                std::optional<Json> j = read->second.result.get();
                if (j && !read->second.stamp.empty() && read->second.stamp == Stamp(relative))
                    return &templates_.emplace(name, std::move(*j)).first->second;
            }
        }
    }
    auto j = ReadFile(relative, error);
    if (!j) return nullptr;
    return &templates_.emplace(name, std::move(*j)).first->second;
}

const Json* Content::Tuning(const std::string& reference, std::string& error) {
    auto slash = reference.find('/');
    std::string file = reference.substr(0, slash);
    std::string pointer = slash == std::string::npos ? "" : reference.substr(slash);
    auto it = tuning_.find(file);
    if (it == tuning_.end()) {
        if (file.empty() || file.find("..") != std::string::npos) {
            error = "bad tuning reference \"" + reference + "\"";
            return nullptr;
        }
        auto j = ReadFile("tuning/" + file + ".json", error);
        if (!j) return nullptr;
        it = tuning_.emplace(file, std::move(*j)).first;
    }
    try {
        const Json& v = it->second.at(Json::json_pointer(pointer));
        return &v;
    } catch (const std::exception&) {
        error = "tuning value \"" + reference + "\" does not exist";
        return nullptr;
    }
}

void Content::LoadSpriteNames() {
    if (spritesListed_) return;
    spritesListed_ = true;
    if (spritesLater_) {
        sprites_ = spritesLater_();
        spritesLater_ = nullptr;
        spritesKnows_ = nullptr;
        return;
    }
    for (auto& file : ListJson("sprites")) {
        std::string error;
        auto j = ReadFile("sprites/" + file + ".json", error);
        if (!j) {
            problems_.push_back(error);
            continue;
        }
        if (!j->contains("sprites") || !(*j)["sprites"].is_object()) {
            problems_.push_back(Shown("sprites/" + file + ".json") + ": sprites: expected an object of sprite recipes");
            continue;
        }
        for (auto& [name, recipe] : (*j)["sprites"].items()) sprites_.insert(name);
    }
}

void Content::LoadSoundNames() {
    if (soundsListed_) return;
    soundsListed_ = true;
    if (soundsLater_) {
        sounds_ = soundsLater_();
        soundsLater_ = nullptr;
        return;
    }
    if (Find("sounds.json").empty()) return;
    std::string error;
    auto j = ReadFile("sounds.json", error);
    if (!j) problems_.push_back(error);
    else if (j->contains("sounds") && (*j)["sounds"].is_object())
        for (auto& [name, recipe] : (*j)["sounds"].items()) sounds_.insert(name);
}

void Content::SetSpriteNames(std::set<std::string> names) {
    sprites_ = std::move(names);
    spritesListed_ = true;
    spritesLater_ = nullptr;
    spritesKnows_ = nullptr;
}

void Content::SetSpriteNames(std::function<std::set<std::string>()> later) { SetSpriteNames(std::move(later), nullptr); }

void Content::SetSpriteNames(std::function<std::set<std::string>()> later, std::function<bool(const std::string&)> knows) {
    spritesLater_ = std::move(later);
    spritesKnows_ = spritesLater_ ? std::move(knows) : nullptr;
    spritesListed_ = false;
    sprites_.clear();
}

bool Content::HasSprite(const std::string& name) {
    if (!spritesListed_ && spritesKnows_) return spritesKnows_(name);
    return SpriteNames().count(name) > 0;
}

void Content::SetSoundNames(std::function<std::set<std::string>()> later) {
    soundsLater_ = std::move(later);
    soundsListed_ = false;
    sounds_.clear();
}

void Content::SetSoundNames(std::set<std::string> names) {
    soundsLater_ = nullptr;
    sounds_ = std::move(names);
    soundsListed_ = true;
}

const std::set<std::string>& Content::SpriteNames() {
    LoadSpriteNames();
    return sprites_;
}
const std::set<std::string>& Content::SoundNames() {
    LoadSoundNames();
    return sounds_;
}
const std::vector<std::string>& Content::LayerNames() {
    if (layers_.empty()) {
        const Json& s = Settings();
        if (s.contains("layers") && s["layers"].is_array())
            for (auto& l : s["layers"])
                if (l.is_string()) layers_.push_back(l.get<std::string>());
        // Layers are bits of a 32-bit mask: names past the 32nd could never be told apart.
        if (layers_.size() > 32) {
            problems_.push_back(Shown("settings.json") + ": layers: " + std::to_string(layers_.size()) +
                                " names, more than the 32 a layer mask holds");
            layers_.resize(32);
        }
        if (layers_.empty()) layers_.push_back("Default");
    }
    return layers_;
}
int Content::LayerIndex(const std::string& name) {
    auto& l = LayerNames();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

}  // namespace platform
