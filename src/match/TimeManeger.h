#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Play time: stamps "FirstTime" when it starts and, when the application quits,
// appends the time since then to "PlayTime".
class TimeManeger : public platform::Component {
private:
    int64_t ts = 0;  // the span computed at quit, in 100-ns ticks

public:
    static void Describe(platform::Schema<TimeManeger>& s) {
        // A span has no scene-data form; the runner reads it as its text.
        s.Property("ts", &TimeManeger::SpanText);
    }

    void OnStart() override;
    void OnQuit() override;

    std::string SpanText() const;
};
