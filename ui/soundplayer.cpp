/*
 * Plays sounds through a single QSoundEffect, made only if an audio output exists at construction.
 * Play stops the current sound, lets IsPlayableWave walk the file's chunks, and only then passes
 * the file on.
 */
#include "soundplayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

// Builds the little-endian number byte by byte, whatever the host's order. The top byte is widened
// before its shift, since 128 or more shifted by 24 does not fit an int.
std::uint32_t U32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t U16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

CSoundPlayer::CSoundPlayer(QObject* parent) : QObject(parent)
{
    // Asked once: an output plugged in later is not picked up. The effect is a child of this
    // object, which deletes it.
    if (!QMediaDevices::defaultAudioOutput().isNull())
        m_effect = new QSoundEffect(this);
}

CSoundPlayer::~CSoundPlayer() = default;

void CSoundPlayer::Stop()
{
    if (m_effect)
        m_effect->stop();
}

void CSoundPlayer::Play(const std::filesystem::path& file)
{
    // Comes before the check, so a refused file also ends the sound that was playing.
    Stop();
    if (!IsPlayableWave(file))
        return;
    // Recorded before the test for an output, so it is set on a silent machine too.
    m_lastStarted = file;
    if (!m_effect)
        return;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    if (m_effect->source() != url)
        m_effect->setSource(url);
    // Plays as soon as the file is loaded; returns at once.
    m_effect->play();
}

bool CSoundPlayer::IsPlayableWave(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const auto fileSize = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    std::array<char, 12> riff{};
    if (error || !in.read(riff.data(), riff.size()) || std::string_view(riff.data(), 4) != "RIFF" ||
        std::string_view(riff.data() + 8, 4) != "WAVE")
        return false;
    bool formatOk = false;
    std::uint32_t blockAlign = 0;
    // Offset of the next chunk header; the first 12 bytes are the RIFF header.
    std::uint64_t at = 12;
    // Chunks in order; the format must come before the data.
    for (int chunks = 0; chunks < 64 && at + 8 <= fileSize; ++chunks) {
        std::array<char, 8> header{};
        if (!in.seekg(static_cast<std::streamoff>(at)) || !in.read(header.data(), header.size()))
            return false;
        const std::string_view id(header.data(), 4);
        const std::uint32_t size = U32(header.data() + 4);
        if (id == "fmt ") {
            std::array<char, 16> fmt{};
            // A longer format chunk is accepted; its extra bytes are skipped by the step at the
            // loop's end.
            if (size < fmt.size() || !in.read(fmt.data(), fmt.size()))
                return false;
            const std::uint16_t format = U16(fmt.data());
            const std::uint16_t channels = U16(fmt.data() + 2);
            const std::uint32_t rate = U32(fmt.data() + 4);
            blockAlign = U16(fmt.data() + 12);
            const std::uint16_t bits = U16(fmt.data() + 14);
            // The frame size must agree with the other fields: two channels of 16 bits need 2 * 16
            // / 8 = 4 bytes.
            formatOk = format == 1 && channels >= 1 && channels <= 2 && rate >= 1000 && rate <= 384000 &&
                       (bits == 8 || bits == 16 || bits == 32) && blockAlign == channels * bits / 8;
            if (!formatOk)
                return false;
        } else if (id == "data") {
            // Data met before a format fails, as formatOk is still false. One whole frame must lie
            // inside the file.
            return formatOk && size >= blockAlign && at + 8 + blockAlign <= fileSize;
        }
        // Chunks are padded to an even length: size 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}
