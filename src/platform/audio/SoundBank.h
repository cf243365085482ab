#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundBuffer.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/engine/Types.h"

namespace platform {

class Content;

// The recipes of content/sounds.json ("sounds": {NAME: recipe}) and the samples made
// from them, each made once when first needed (or all at once with RenderAll).
class SoundBank {
public:
    SoundBank() = default;
    explicit SoundBank(Content& content);
    // Reads a sounds file's data; where names it in problems.
    void Load(const Json& data, const std::string& where);

    bool Has(const std::string& name) const { return recipes_.count(name) > 0; }
    const SoundRecipe* Recipe(const std::string& name) const;
    // nullptr when there is no such sound.
    const SoundBuffer* Buffer(const std::string& name);
    void RenderAll();
    std::vector<std::string> Names() const;
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::map<std::string, SoundRecipe> recipes_;
    std::map<std::string, std::unique_ptr<SoundBuffer>> buffers_;
    std::vector<std::string> problems_;
};

}  // namespace platform
