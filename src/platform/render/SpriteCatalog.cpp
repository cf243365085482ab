#include "platform/render/SpriteCatalog.h"
#include "platform/system/Threads.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/engine/Content.h"
#include "platform/engine/Fault.h"
#include "platform/engine/JsonScan.h"

namespace platform {

struct SpriteCatalog::Checking {
    struct File {
        std::string rel;
        std::optional<std::string> text;
        JsonOutline outline;
        bool usable = false;
    };
    Checking(const Content& content, const std::vector<std::string>& listed) : content(content), done(listed.size()) {
        for (auto& name : listed) files.push_back({"sprites/" + name + ".json", {}, {}, false});
    }
    const Content& content;
    std::vector<File> files;     // in listed order
    std::vector<size_t> order;   // of checking (indices into files), fixed before it starts
    std::atomic<size_t> next{0};  // in order: the next file nobody has taken
    std::vector<char> done;      // files[i] is checked, its outline complete (under checkingLock_)
    size_t checked = 0;          // how many are (likewise)
};

SpriteCatalog::SpriteCatalog() = default;

SpriteCatalog::~SpriteCatalog() { Ready(); }

SpriteCatalog::SpriteCatalog(const Content& content) {
    checking_ = std::make_unique<Checking>(content, content.List("sprites"));
    std::vector<size_t>& order = checking_->order;
    order.resize(checking_->files.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    Scan(content);
}

SpriteCatalog::SpriteCatalog(const Content& content, Background, std::vector<std::string> first) {
    // Listing may note problems in the content, so it is done here; the worker only reads files.
    checking_ = std::make_unique<Checking>(content, content.List("sprites"));
    // The order only decides which files are known first; the recipes join in listed
    // order. It is fixed here, so that a caller of Knows can check files from the start.
    const auto& files = checking_->files;
    std::vector<std::pair<uintmax_t, size_t>> sized;
    std::vector<size_t> order;
    for (size_t i = 0; i < files.size(); ++i) {
        if (std::find(first.begin(), first.end(), files[i].rel) != first.end()) {
            order.push_back(i);
            continue;
        }
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(std::filesystem::path(content.Find(files[i].rel)) / files[i].rel, ec);
        sized.push_back({ec ? 0 : bytes, i});
    }
    std::stable_sort(sized.begin(), sized.end());
    for (auto& [bytes, i] : sized) order.push_back(i);
    checking_->order = std::move(order);
    auto check = [this, &content] { Scan(content); };
    try {
        scanned_ = std::async(std::launch::async, AwayFromStarter(check)).share();
    } catch (const std::system_error&) {
        check();  // no worker to be had
    }
}

void SpriteCatalog::Scan(const Content& content) {
    // Every folder's recipes, each file once: the earlier folder's copy wins. Listed
    // through the content, which reports an unreadable folder or a link loop instead of
    // throwing. A file is held to the same bounds as any content file; only where each
    // recipe lies is kept, and reading it waits until it is asked for.
    Checking& c = *checking_;
    std::vector<Checking::File>& files = c.files;
    // The files are checked side by side (a caller of Knows may take some); their recipes
    // join in the listed order once all are.
    auto scan = [&] {
        while (CheckNext(c)) {
        }
    };
    const unsigned threads = std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u),
                                                static_cast<unsigned>(files.size()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(AwayFromStarter(scan));
    scan();
    for (auto& th : pool) th.join();
    {
        std::unique_lock hold(checkingLock_);
        checked_.wait(hold, [&] { return c.checked == files.size(); });
    }
    for (Checking::File& f : files) {
        if (!f.usable) continue;
        auto shared = std::make_shared<const std::string>(std::move(*f.text));
        const std::string where = content.Shown(f.rel) + ": sprites.";
        for (auto& [recipe, place] : f.outline.members) {
            Entry& e = entries_.emplace_back();
            e.name = recipe;
            e.text = shared;
            e.begin = place.first;
            e.end = place.second;
            e.where = where + recipe;
            byName_[recipe] = &e;
        }
    }
    {
        std::lock_guard hold(checkingLock_);
        checking_.reset();
    }
    checked_.notify_all();
}

bool SpriteCatalog::CheckNext(Checking& c) const {
    const size_t k = c.next++;
    if (k >= c.order.size()) return false;
    const size_t i = c.order[k];
    Checking::File& f = c.files[i];
    std::string error;
    f.text = c.content.ReadText(f.rel, error);
    // Unreadable files and a missing "sprites" object are the content check's to report.
    f.usable = f.text && ScanJson(*f.text, Content::kMostDepth, Content::kMostNumber, "sprites", &f.outline) &&
               f.outline.topIsObject && f.outline.outerIsObject;
    {
        std::lock_guard hold(checkingLock_);
        c.done[i] = true;
        ++c.checked;
    }
    checked_.notify_all();
    return true;
}

bool SpriteCatalog::Knows(const std::string& name) const {
    std::unique_lock hold(checkingLock_);
    // Each file checked may answer; once all are, the whole list does. The caller checks
    // files itself rather than wait for workers that may not have started.
    while (checking_) {
        Checking& c = *checking_;
        for (size_t i = 0; i < c.files.size(); ++i)
            if (c.done[i] && c.files[i].usable && c.files[i].outline.members.count(name)) return true;
        if (c.checked == c.files.size()) break;
        hold.unlock();
        const bool took = CheckNext(c);  // checking_ stays while a file is unchecked
        hold.lock();
        if (!took && checking_ && checking_->checked < checking_->files.size()) checked_.wait(hold);
    }
    hold.unlock();
    return Has(name);
}

void SpriteCatalog::AddRecipes(const nlohmann::json& document, const std::string& where) {
    Ready();
    if (!document.contains("sprites") || !document["sprites"].is_object()) {
        Entry& e = entries_.emplace_back();
        std::call_once(e.read, [&] { e.problems.push_back(where + ": sprites: expected an object of sprite recipes"); });
        return;
    }
    for (auto& [name, recipe] : document["sprites"].items()) {
        Entry& e = entries_.emplace_back();
        e.name = name;
        e.where = where + ": sprites." + name;
        std::call_once(e.read, [&] { e.recipe = SpriteRecipe::Read(name, recipe, e.where, e.problems); });
        byName_[name] = &e;
    }
}

const SpriteRecipe& SpriteCatalog::Read(const Entry& e) const {
    std::call_once(e.read, [&] {
        // The file passed the content bounds as a whole, so its part parses.
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(e.text->data() + e.begin, e.text->data() + e.end);
        } catch (const nlohmann::json::exception& ex) {
            e.problems.push_back(e.where + ": invalid JSON: " + ex.what());
        }
        e.recipe = SpriteRecipe::Read(e.name, j, e.where, e.problems);
        e.text.reset();  // the file's text goes with its last recipe read
    });
    return e.recipe;
}

const SpriteRecipe* SpriteCatalog::Find(const std::string& name) const {
    Ready();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &Read(*it->second);
}

const SpriteRecipe& SpriteCatalog::Require(const std::string& name) const {
    if (const SpriteRecipe* r = Find(name)) return *r;
    throw Fault("sprite " + name + " is missing");
}

const std::vector<std::string>& SpriteCatalog::Problems() const {
    Ready();
    std::lock_guard<std::mutex> hold(problemsLock_);
    problems_.clear();
    for (const Entry& e : entries_) {
        Read(e);
        problems_.insert(problems_.end(), e.problems.begin(), e.problems.end());
    }
    return problems_;
}

std::set<std::string> SpriteCatalog::NameSet() const {
    Ready();
    std::set<std::string> names;
    for (auto& [n, r] : byName_) names.insert(names.end(), n);
    return names;
}

std::vector<std::string> SpriteCatalog::Names() const {
    Ready();
    std::vector<std::string> names;
    for (auto& [n, r] : byName_) names.push_back(n);
    return names;
}

}  // namespace platform
