#pragma once
#include <map>

#include "platform/prefs/Prefs.h"

namespace platform {

// Prefs kept in memory only; for tests and headless runs.
class MemoryPrefs : public Prefs {
public:
    int32_t GetInt(const std::string& key) const override;
    void SetInt(const std::string& key, int32_t value) override;
    std::string GetText(const std::string& key) const override;
    void SetText(const std::string& key, const std::string& value) override;
    bool Has(const std::string& key) const override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, PrefValue>> All() const override;
    // In memory every value is kept anyway; a simulated full disk only marks writes unsaved.
    bool Unsaved() const override { return unsaved_; }
    void Retry() override { unsaved_ = full_ && unsaved_; }
    void SimulateFullDisk(bool full) override { full_ = full; }

private:
    // std::string orders by unsigned bytes, the same order the file store uses.
    std::map<std::string, PrefValue> values_;
    bool full_ = false;
    bool unsaved_ = false;
};

}  // namespace platform
