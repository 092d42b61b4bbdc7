#pragma once
// The file named on the command line ("duvora game.dvg", a desktop opening
// a game file): opened in place of the offer of the unfinished game, which
// then stays untouched for the next start.

#include <QStringList>

#include <filesystem>
#include <optional>

class CDuvoraDlg;

// The first argument after the program's name that is not an option (one
// beginning with "-"), or the first after "--".
std::optional<std::filesystem::path> FileToOpen(const QStringList& arguments);

// Opens file in the window (a bad one shows its error and the fresh game
// stays), then keeps the game against a crash in unfinished only when no
// unfinished game is waiting there.
void OpenAtStart(CDuvoraDlg& window, const std::filesystem::path& file, const std::filesystem::path& unfinished);
