/*
 * Keeps preferences in a sorted map, where a write replaces the whole entry, kind included, and
 * advances the revision through Changed.
 */
#include "platform/prefs/MemoryPrefs.h"

namespace platform {

int32_t MemoryPrefs::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    // A stored 0 and a missing key look alike here; Has tells them apart.
    return it == values_.end() || it->second.isText ? 0 : it->second.number;
}

void MemoryPrefs::SetInt(const std::string& key, int32_t value) {
    values_[key] = PrefValue{false, value, {}};
    // Once set, the flag survives later writes, even after the simulated disk has room; Retry
    // clears it then.
    unsaved_ = unsaved_ || full_;
    Changed();
}

std::string MemoryPrefs::GetText(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() || !it->second.isText ? std::string() : it->second.text;
}

void MemoryPrefs::SetText(const std::string& key, const std::string& value) {
    values_[key] = PrefValue{true, 0, value};
    unsaved_ = unsaved_ || full_;
    Changed();
}

bool MemoryPrefs::Has(const std::string& key) const { return values_.count(key) != 0; }

void MemoryPrefs::DeleteAll() {
    values_.clear();
    unsaved_ = unsaved_ || full_;
    Changed();
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefs::All() const {
    return {values_.begin(), values_.end()};
}

}  // namespace platform
