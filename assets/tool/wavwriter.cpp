/*
 * Assembles the whole wave file in memory, a 44-byte header followed by the samples, then writes
 * it in one go. The Put helpers append bytes in order, so the sequence of calls is the file
 * layout.
 */
#include "wavwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

void Put16(std::vector<char>& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void Put32(std::vector<char>& out, std::uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutTag(std::vector<char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool CWavWriter::Write(const std::string& path, const std::vector<double>& samples, int rate)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 36 more header bytes plus the data, so 100 samples give 236.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);                                   // chunk size
    Put16(out, 1);                                    // PCM
    Put16(out, 1);                                    // mono
    Put32(out, static_cast<std::uint32_t>(rate));     // samples per second
    Put32(out, static_cast<std::uint32_t>(rate * 2)); // bytes per second
    Put16(out, 2);                                    // bytes per frame
    Put16(out, 16);                                   // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (double s : samples) {
        // Scaling by 32767 maps -1 and 1 to -32767 and 32767, both within 16 bits.
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        // The step through uint16_t keeps the bit pattern: -1 becomes 0xffff.
        Put16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open also ends here as false, since writing to a failed stream does nothing.
    return static_cast<bool>(file);
}
