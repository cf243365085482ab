#pragma once
#include <string>

#include "platform/audio/SoundBuffer.h"

namespace platform {

// 16-bit mono WAV files of synthesised sounds, for listening to a recipe outside the game.
class WaveFile {
public:
    static bool Write(const std::string& path, const SoundBuffer& buffer, std::string& error);
};

}  // namespace platform
