// The sound player: silence for anything that is not a file, and one sound
// at a time when there is an audio output.

#include "soundplayer.h"
#include "uitestsupport.h"

#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

// A 16-bit mono PCM wave file of a sine tone.
void WriteTone(const std::filesystem::path& file, double hertz, double seconds)
{
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hertz * i / rate))));
}

}  // namespace

class CSoundPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void whatIsNotAFileIsSilence()
    {
        QTemporaryDir dir;
        CSoundPlayer player;
        // Sound index 0 names the start-up folder alone.
        player.Play(dir.path().toStdString());
        player.Play(std::filesystem::path(dir.path().toStdString()) / "sound" / "missing.wav");
        QVERIFY(player.LastStarted().empty());
    }

    void aNewSoundReplacesThePlayingOne()
    {
        CSoundPlayer player;
        if (!player.HasOutput())
            QSKIP("no audio output on this machine");
        QTemporaryDir dir;
        const auto low = std::filesystem::path(dir.path().toStdString()) / "low.wav";
        const auto high = std::filesystem::path(dir.path().toStdString()) / "high.wav";
        WriteTone(low, 330, 8.0);
        WriteTone(high, 880, 0.3);
        auto* effect = player.findChild<QSoundEffect*>();
        QVERIFY(effect);
        player.Play(low);
        QTRY_VERIFY(effect->isPlaying());
        player.Play(high);
        QCOMPARE(effect->source(), QUrl::fromLocalFile(QString::fromStdString(high.string())));
        QCOMPARE(player.LastStarted(), high);
        // The short sound ends long before the long one would have.
        QTRY_VERIFY_WITH_TIMEOUT(!effect->isPlaying(), 5000);
    }
};

UI_TEST_CLASS(CSoundPlayerTest);
#include "soundplayer_test.moc"
