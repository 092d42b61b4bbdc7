/*
 * Mirrors the game's text form to one file, using the remembered written and failed texts to avoid
 * needless disk work. Call Read before the first Update at start-up: an Update without played
 * actions deletes the file left by the last run.
 */
#include "autosave.h"

#include "game/gamecontroller.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <system_error>

CAutosave::CAutosave(std::filesystem::path file) : m_file(std::move(file)) {}

bool CAutosave::Update(const CGameController& game)
{
    if (!game.GameLog().HasPlayedActions()) {
        Discard();
        return m_removed;
    }
    std::string text = FormatGameFile(game.FileSettings(), game.GameLog());
    if (text == m_written)
        return true;
    if (text == m_failed)
        return false;
    // QSaveFile writes beside the file and renames over it on commit, after
    // flushing to the disk.
    QSaveFile out(QString::fromStdString(m_file.string()));
    const bool written = out.open(QIODevice::WriteOnly)
                         && out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size())
                         && out.commit();
    if (!written) {
        // m_written stays as it is, since the old file is still in place; a game that returns to
        // that text needs no write.
        out.cancelWriting();
        m_failed = std::move(text);
        return false;
    }
    m_written = std::move(text);
    m_failed.clear();
    // The file exists again, so the next Discard must really delete it.
    m_removed = false;
    return true;
}

void CAutosave::Discard()
{
    if (m_removed)
        return;
    std::error_code ec;
    std::filesystem::remove(m_file, ec);
    // Removing an absent file is no error, so it counts as removed too.
    m_removed = !ec;
    m_written.clear();
    m_failed.clear();
}

std::optional<GameFile> CAutosave::Read()
{
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec))
        return std::nullopt;
    GameFile file;
    int line = 0;
    std::string error;
    if (!ReadGameFile(m_file, file, line, error) || file.log.ActionsIn(file.log.Entries().size()) == 0) {
        Discard();
        return std::nullopt;
    }
    return file;
}
