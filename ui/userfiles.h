#pragma once
// CUserFiles: the window's own files, where a Linux desktop keeps them. The
// hash-key file lives in the user's data folder (written on the first run,
// read after), never in the folder the game was started from. The file
// dialogs open in the user's documents folder, then in the last one used.
// The unfinished game waits in the data folder too.

#include <QString>

#include <filesystem>

class CUserFiles {
public:
    virtual ~CUserFiles() = default;

    // The application's data folder, created when missing; empty when the
    // system names none.
    static std::filesystem::path DataFolder();
    // randkeys.txt in the data folder.
    static std::filesystem::path KeyFile();
    // The game in progress, kept against a crash (see CAutosave); empty
    // when there is no data folder.
    static std::filesystem::path UnfinishedGameFile();
    // Points the transposition tables at KeyFile(); false when there is no
    // data folder (the tables then keep fresh keys in memory).
    static bool UseKeyFile();

    // Where the file dialogs open: the folder last used while it exists,
    // else the documents folder (the home folder when there is none).
    // Without the default: the last folder only, empty before the first.
    static QString DialogFolder(bool withDefault = true);
    static void SetDialogFolder(const QString& folder);
    // The folder of a file chosen in a dialog becomes the last folder.
    static void RememberDialogFile(const QString& file);
};
