/*
 * Decides where the program's own files live and where file dialogs open. The file paths build on
 * DataFolder and pass its empty result on as "no data folder"; the dialog functions share one
 * remembered folder, which lasts as long as the process.
 */
#include "userfiles.h"

#include "search/transpositiontable.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::filesystem::path CUserFiles::DataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return std::filesystem::path(folder.toStdString());
}

std::filesystem::path CUserFiles::KeyFile()
{
    const auto folder = DataFolder();
    // Tested first because an empty path joined with the name would be a relative path, in the
    // working folder.
    return folder.empty() ? std::filesystem::path() : folder / "randkeys.txt";
}

std::filesystem::path CUserFiles::UnfinishedGameFile()
{
    const auto folder = DataFolder();
    return folder.empty() ? std::filesystem::path() : folder / "unfinished.dvg";
}

bool CUserFiles::UseKeyFile()
{
    const auto file = KeyFile();
    // Without a data folder the name points nowhere writable rather than at
    // the working folder: the keys are made afresh and kept in memory.
    CTranspositionTable::SetKeyFilePath(file.empty() ? std::string("/nonexistent/duvora/randkeys.txt") : file.string());
    return !file.empty();
}

namespace {

// Returned by reference, so the setters assign straight through it.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

}  // namespace

QString CUserFiles::DialogFolder(bool withDefault)
{
    if (!withDefault)
        return LastFolder();
    // A last folder that has vanished is passed over but not forgotten, so it serves again once it
    // is back.
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void CUserFiles::SetDialogFolder(const QString& folder) { LastFolder() = folder; }

void CUserFiles::RememberDialogFile(const QString& file) { LastFolder() = QFileInfo(file).absolutePath(); }
