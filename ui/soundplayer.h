#pragma once
// CSoundPlayer: plays one wave file at a time, asynchronously. A new request
// stops the sound that is playing. A path that is not a file, an unreadable
// file or a machine without an audio output give silence and no message.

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

private:
    QSoundEffect* m_effect = nullptr;   // null when there is no audio output
    std::filesystem::path m_lastStarted;
};
