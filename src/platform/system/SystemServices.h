#pragma once
#include <string>
#include <vector>

#include "platform/engine/System.h"

#include "platform/system/Culture.h"
#include "platform/system/DateTime.h"

namespace platform {

class Engine;

// The device around the game: clock, culture, language, links and quitting.
class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual DateTime Now() const = 0;
    virtual Culture GetCulture() const = 0;
    // Two-letter code of the system's language: "en", "ru", "uk", "de", ...
    virtual std::string SystemLanguage() const = 0;
    virtual void OpenLink(const std::string& address) = 0;
};

// The real device: local clock, the environment's locale, links through xdg-open.
// As a system of the engine it collects each link helper once it has finished, so
// none lingers as a zombie process.
class RealSystem : public SystemServices, public System {
public:
    explicit RealSystem(Engine& engine) : engine_(engine) {}
    ~RealSystem() override;
    DateTime Now() const override;
    Culture GetCulture() const override;
    std::string SystemLanguage() const override;
    void OpenLink(const std::string& address) override;
    void EndFrame() override { ReapHelpers(); }
    // Helpers started and not yet collected.
    size_t RunningHelpers() const { return helpers_.size(); }
    void ReapHelpers();

private:
    Engine& engine_;
    std::vector<int> helpers_;  // process ids
};

// A fixed device for headless runs: the runner sets the clock, culture and language.
class FixedSystem : public SystemServices {
public:
    explicit FixedSystem(Engine& engine) : engine_(engine) {}
    DateTime Now() const override { return now_; }
    Culture GetCulture() const override { return culture_; }
    std::string SystemLanguage() const override { return language_; }
    void OpenLink(const std::string& address) override;

    void SetNow(const DateTime& now) { now_ = now; }
    void SetCulture(Culture c) { culture_ = c; }
    void SetLanguage(const std::string& code) { language_ = code; }

private:
    Engine& engine_;
    DateTime now_{2026, 1, 1, 12, 0, 0, 0};
    Culture culture_ = Culture::Invariant;
    std::string language_ = "en";
};

// "English", "ru_RU.UTF-8", "uk" and the like to a two-letter code.
std::string LanguageCode(const std::string& nameOrLocale);

}  // namespace platform
