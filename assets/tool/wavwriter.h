#pragma once

#include <string>
#include <vector>

// Writes mono 16-bit PCM wave files: a RIFF header with one "fmt " and one
// "data" chunk, little-endian whatever the host. Samples outside [-1, 1]
// are clipped.
class CWavWriter {
public:
    static bool Write(const std::string& path, const std::vector<double>& samples, int rate);
};
