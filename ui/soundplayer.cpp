#include "soundplayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <system_error>

CSoundPlayer::CSoundPlayer(QObject* parent) : QObject(parent)
{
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
    Stop();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    m_lastStarted = file;
    if (!m_effect)
        return;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    if (m_effect->source() != url)
        m_effect->setSource(url);
    // Plays as soon as the file is loaded; returns at once.
    m_effect->play();
}
