#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// Gives the text label on its object its caption in the saved language. The first one
// to wake on a new profile takes the language from the system.
class Translate : public platform::Component {
public:
    platform::Array<std::string> translate;  // per language number: 0 English, 1 Russian, 2 Ukrainian

    static void Describe(platform::Schema<Translate>& s) { s.Field("translate", &Translate::translate); }

    void OnWake() override;
};
