#pragma once
// CSoundPlayer: plays one wave file at a time, asynchronously. A new request
// stops the sound that is playing. A path that is not a file, a file that is
// not a PCM wave file the decoder takes, or a machine without an audio
// output give silence and no message. Such files never reach QSoundEffect:
// after a file it fails to decode, its sample cache blocks the next
// request for good, which would freeze the window.

#include <QObject>

#include <filesystem>
#include <memory>

class QSoundEffect;

class CSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit CSoundPlayer(QObject* parent = nullptr);
    ~CSoundPlayer() override;

    void Play(const std::filesystem::path& file);
    void Stop();
    // The file of the last request that could be started, for the record.
    const std::filesystem::path& LastStarted() const { return m_lastStarted; }
    bool HasOutput() const { return m_effect != nullptr; }

    // A readable RIFF WAVE file: PCM, 8, 16 or 32 bits, one or two
    // channels, a sample rate, and at least one frame of data.
    static bool IsPlayableWave(const std::filesystem::path& file);

private:
    QSoundEffect* m_effect = nullptr;   // null when there is no audio output
    std::filesystem::path m_lastStarted;
};
