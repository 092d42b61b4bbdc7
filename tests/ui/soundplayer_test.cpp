// The sound player: silence for anything that is not a file, and one sound
// at a time when there is an audio output.

#include "soundplayer.h"
#include "uitestsupport.h"

#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fstream>


using namespace uitest;

namespace {

// Builds small wave files in memory from a description of their header and checks that
// IsPlayableWave and Play agree on which to accept. The defaults describe a valid file, and each
// bad case changes what it needs. The size declared for the data is separate from the amount
// written, so a header can promise more than there is. Play is judged by LastStarted, which stays
// empty as long as nothing was started; the replacement test also watches the real effect and is
// skipped without an audio output.
struct WaveShape {
    const char* riff = "RIFF";
    const char* wave = "WAVE";
    bool listChunkFirst = false;   // an odd-sized chunk before the format
    bool withFormat = true;
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t declaredData = 200;
    std::uint32_t presentData = 200;
};

// Writes the RIFF header, an optional odd chunk, the optional format chunk and the data, in that
// order. With the defaults that is 12 + 24 + 8 + 200 = 244 bytes.
QByteArray MakeWave(const WaveShape& w)
{
    QByteArray bytes;
    // Copies the number as it lies in memory. Wave files are little-endian, so these helpers give
    // correct files only on a little-endian machine.
    auto u32 = [&bytes](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&bytes](std::uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    bytes.append(w.riff, 4);
    // The overall size is left at zero in every file made here, so the playable rows pass only
    // while the checker does not depend on it.
    u32(0);
    bytes.append(w.wave, 4);
    if (w.listChunkFirst) {
        bytes.append("LIST", 4);
        // Declares three bytes although four follow: RIFF pads odd chunks to an even length
        // without counting the pad byte. A reader that skips just three would miss the start of
        // the format chunk.
        u32(3);
        bytes.append("abc\0", 4);   // padded to even
    }
    if (w.withFormat) {
        bytes.append("fmt ", 4);
        u32(16);
        u16(w.format);
        u16(w.channels);
        u32(w.rate);
        // Bytes per second, 22050 * 1 * 16 / 8 = 44100 for the defaults. The next field is the
        // bytes per sample frame, 2 in that case.
        u32(w.rate * w.channels * w.bits / 8);
        u16(static_cast<std::uint16_t>(w.channels * w.bits / 8));
        u16(w.bits);
    }
    bytes.append("data", 4);
    u32(w.declaredData);
    bytes.append(QByteArray(static_cast<int>(w.presentData), '\x10'));
    return bytes;
}

// Starts from the valid defaults and applies one change, so that a row states only how it differs
// from a good file.
WaveShape Shape(std::function<void(WaveShape&)> change)
{
    WaveShape shape;
    change(shape);
    return shape;
}

}  // namespace

class CSoundPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void onlyWaveFilesTheDecoderTakesArePlayed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("playable");
        QTest::newRow("pcm 16 mono") << MakeWave({}) << true;
        QTest::newRow("pcm 8 stereo") << MakeWave(Shape([](WaveShape& w) { w.bits = 8; w.channels = 2; })) << true;
        QTest::newRow("odd chunk first") << MakeWave(Shape([](WaveShape& w) { w.listChunkFirst = true; })) << true;
        QTest::newRow("text") << QByteArray("not a sound") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not riff") << MakeWave(Shape([](WaveShape& w) { w.riff = "RIFX"; })) << false;
        QTest::newRow("not wave") << MakeWave(Shape([](WaveShape& w) { w.wave = "AVI "; })) << false;
        QTest::newRow("compressed") << MakeWave(Shape([](WaveShape& w) { w.format = 85; })) << false;
        QTest::newRow("24 bits") << MakeWave(Shape([](WaveShape& w) { w.bits = 24; })) << false;
        QTest::newRow("six channels") << MakeWave(Shape([](WaveShape& w) { w.channels = 6; })) << false;
        QTest::newRow("no rate") << MakeWave(Shape([](WaveShape& w) { w.rate = 0; })) << false;
        // The data chunk comes with no format chunk before it, so nothing says how to read the
        // samples.
        QTest::newRow("data before format") << MakeWave(Shape([](WaveShape& w) { w.withFormat = false; })) << false;
        QTest::newRow("no data") << MakeWave(Shape([](WaveShape& w) { w.declaredData = 0; w.presentData = 0; }))
                                 << false;
        // The header promises 4000 bytes but one is present.
        QTest::newRow("data cut off") << MakeWave(Shape([](WaveShape& w) { w.declaredData = 4000; w.presentData = 1; }))
                                      << false;
        // Cuts inside the format chunk: 12 bytes of file header and 8 of chunk header leave 10 of
        // the 16 format bytes.
        QTest::newRow("header cut off") << MakeWave({}).left(30) << false;
    }
    void onlyWaveFilesTheDecoderTakesArePlayed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, playable);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sound.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the check, so that the player reads the complete file and not one still
        // partly in the buffer.
        file.close();
        QCOMPARE(CSoundPlayer::IsPlayableWave(path.toStdString()), playable);
        CSoundPlayer player;
        player.Play(path.toStdString());
        // The player is new, so an empty path means that this file was refused.
        QCOMPARE(player.LastStarted().empty(), !playable);
    }

    void whatIsNotAFileIsSilence()
    {
        QTemporaryDir dir;
        CSoundPlayer player;
        // Sound index 0 names the start-up folder alone.
        player.Play(dir.path().toStdString());
        // Neither the file nor its folder exists. Both calls go to the same player, so the check
        // below covers the two together.
        player.Play(std::filesystem::path(dir.path().toStdString()) / "sound" / "missing.wav");
        QVERIFY(player.LastStarted().empty());
    }

    // A file the decoder fails on used to block the next request for good.
    void aBrokenFileDoesNotStopTheNextSound()
    {
        QTemporaryDir dir;
        const auto broken = std::filesystem::path(dir.path().toStdString()) / "broken.wav";
        const auto good = std::filesystem::path(dir.path().toStdString()) / "good.wav";
        // The tags stand where a real file has them, RIFF at 0 and WAVE at 8, but no chunk
        // follows. The temporary stream closes the file at the end of the statement.
        std::ofstream(broken) << "RIFF....WAVEnot really";
        WriteTone(good, 440, 0.2);
        CSoundPlayer player;
        player.Play(broken);
        // The wait runs the event loop, so that whatever the player still has to handle for the
        // broken file arrives before the next request.
        QTest::qWait(100);
        player.Play(good);
        QTest::qWait(100);
        // Asked for a second time, so that the player has to accept a request after the good sound
        // as well as after the broken one.
        player.Play(good);
        QCOMPARE(player.LastStarted(), good);
    }

    void aNewSoundReplacesThePlayingOne()
    {
        CSoundPlayer player;
        if (!player.HasOutput())
            QSKIP("no audio output on this machine");
        QTemporaryDir dir;
        const auto low = std::filesystem::path(dir.path().toStdString()) / "low.wav";
        const auto high = std::filesystem::path(dir.path().toStdString()) / "high.wav";
        // The lengths go with the timeout of 5000 ms at the end: had the 8 second tone not been
        // replaced, the effect would still be playing when the time runs out.
        WriteTone(low, 330, 8.0);
        WriteTone(high, 880, 0.3);
        // The one effect is a child of the player and is used for both sounds, so the pointer
        // stays good across the calls to Play.
        auto* effect = player.findChild<QSoundEffect*>();
        QVERIFY(effect);
        player.Play(low);
        // Loading takes a moment, so the test waits until the first sound is really playing.
        // Otherwise the second would replace one that had not begun.
        QTRY_VERIFY(effect->isPlaying());
        player.Play(high);
        // Checked without waiting: the new source has to be in place as soon as Play returns.
        QCOMPARE(effect->source(), QUrl::fromLocalFile(QString::fromStdString(high.string())));
        QCOMPARE(player.LastStarted(), high);
        // The short sound ends long before the long one would have.
        QTRY_VERIFY_WITH_TIMEOUT(!effect->isPlaying(), 5000);
    }
};

UI_TEST_CLASS(CSoundPlayerTest);
#include "soundplayer_test.moc"
