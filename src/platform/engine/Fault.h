#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A required object, component, template, resource or array entry is missing.
// The engine catches it around every hook and timed call, reports it and goes on,
// so game code never checks for absence unless a rule says so.
class Fault : public std::runtime_error {
public:
    explicit Fault(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform
