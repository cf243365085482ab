#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PrefValue.h"

namespace platform {

// Persistent key-value store for everything the player owns. Keys are compared
// byte for byte (so case matters). A key holds one kind at a time: writing an int
// over a text replaces it, and reading the other kind then reads as absent.
class Prefs {
public:
    virtual ~Prefs() = default;

    // 0 when the key is absent or holds a text.
    virtual int32_t GetInt(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    // "" when the key is absent or holds an int.
    virtual std::string GetText(const std::string& key) const = 0;
    virtual void SetText(const std::string& key, const std::string& value) = 0;
    virtual bool Has(const std::string& key) const = 0;
    virtual void DeleteAll() = 0;
    // Every key with its value, sorted by key (byte order); for the test runner's dump.
    virtual std::vector<std::pair<std::string, PrefValue>> All() const = 0;

    // Grows with every write, so a reader polling a key each step can skip unchanged reads.
    uint64_t Revision() const { return revision_; }

    // Writes between BeginBatch and EndBatch reach storage together or not at all (a
    // fight's result is several keys). Batches nest; the outermost end writes.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
    // True while some write has not reached storage (a full disk): the values are kept
    // in memory, reads see them, and Retry tries to store them again.
    virtual bool Unsaved() const { return false; }
    virtual void Retry() {}
    // For tests: every write fails from now on as on a full disk, until set back.
    virtual void SimulateFullDisk(bool full) { (void)full; }

protected:
    void Changed() { ++revision_; }

private:
    uint64_t revision_ = 0;
};

// Holds a batch open for a scope, so a rule that throws half-way still ends it.
class PrefsBatch {
public:
    explicit PrefsBatch(Prefs& prefs) : prefs_(prefs) { prefs_.BeginBatch(); }
    ~PrefsBatch() { prefs_.EndBatch(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

private:
    Prefs& prefs_;
};

}  // namespace platform
