/*
 * Picks the game file out of the command line and opens it in the window without disturbing an
 * unfinished game already on disk.
 */
#include "startfile.h"

#include "duvoradlg.h"

#include <system_error>

std::optional<std::filesystem::path> FileToOpen(const QStringList& arguments)
{
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        // With "-x -- -a.dvg", "-x" is skipped and "-a.dvg" is returned.
        if (argument.isEmpty() || (options && argument.startsWith(QLatin1Char('-'))))
            continue;
        return std::filesystem::path(argument.toStdString());
    }
    return std::nullopt;
}

void OpenAtStart(CDuvoraDlg& window, const std::filesystem::path& file, const std::filesystem::path& unfinished)
{
    window.Controller().OpenFileNamed(file);
    window.SyncDifficulty();
    // Only where nothing is: an unfinished game, or anything unknown, stays.
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as something there.
    if (!unfinished.empty()
        && std::filesystem::symlink_status(unfinished, ec).type() == std::filesystem::file_type::not_found)
        window.KeepGamesIn(unfinished);
}
