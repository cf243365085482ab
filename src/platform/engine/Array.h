/*
 * Wraps a std::vector so that both index operators go through one bounds check, which throws
 * before the vector is touched. Iteration and Items() reach the vector directly, without that
 * check.
 */
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/Fault.h"

namespace platform {

// An editor-set array whose out-of-range use is a Fault instead of undefined behaviour.
template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> items) : items_(items) {}
    explicit Array(std::vector<T> items) : items_(std::move(items)) {}

    T& operator[](long long i) { return items_[Check(i)]; }
    const T& operator[](long long i) const { return items_[Check(i)]; }

    int Length() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    void Add(T item) { items_.push_back(std::move(item)); }
    void Resize(std::size_t n) { items_.resize(n); }

    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const Array& other) const = default;

private:
    // The index is signed so that -1 arrives as -1 and fails the first test instead of wrapping to
    // a huge position. With length 3, entries 0 to 2 pass and 3 throws; an empty array refuses
    // every index.
    std::size_t Check(long long i) const {
        if (i < 0 || i >= static_cast<long long>(items_.size()))
            throw Fault("array entry " + std::to_string(i) + " is missing (length " +
                        std::to_string(items_.size()) + ")");
        return static_cast<std::size_t>(i);
    }
    std::vector<T> items_;
};

}  // namespace platform
