/*
 * Writes a SoundBuffer as a mono 16-bit PCM WAV file: a 44-byte header, then the samples. The
 * sizes in the header come from the sample count, so the file is written front to back without
 * seeking.
 */
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace platform {

namespace {
// Shifts put the low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::ofstream& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
    char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
                 static_cast<char>(v >> 24)};
    out.write(b, 4);
}
}  // namespace

bool WaveFile::Write(const std::string& path, const SoundBuffer& buffer, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    const uint32_t rate = static_cast<uint32_t>(buffer.sampleRate);
    const uint32_t bytes = static_cast<uint32_t>(buffer.samples.size() * 2);
    out.write("RIFF", 4);
    // The size of all that follows this field: 36 more header bytes and the samples.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    for (float s : buffer.samples) {
        // Clamped first so the result fits 16 bits. This rounds to nearest where Pcm16::FromSample
        // cuts off: 0.5 becomes 16384 here and 16383 there.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace platform
