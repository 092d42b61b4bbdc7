// Save and load commands: dialogs and messages around the record and game files.
#include "game/recordcommands.h"

#include "records/gamerecord.h"

#include <cctype>

using namespace gametext;

// Puts the dialogs and messages around saving and loading, with the file name's extension choosing
// between a whole game and a single position. Loading works on a candidate that is handed over
// only when reading, checking and the player's consent have all succeeded. The running game is not
// changed here: the caller receives the loaded data and applies it.
bool IsGameFileName(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".dvg";
}

void SaveGameRecordCommand(GameContext& game, const CGameLog& log, const GameFileSettings& settings)
{
    const auto path = game.view.ChooseSaveFile();
    if (!path)
        return;
    std::string error;
    const bool written = IsGameFileName(*path)
        ? WriteGameFile(*path, settings, log, error)
        : WriteGameRecord(*path, game.state.humanSide, game.state.board, error);
    if (!written)
        game.view.ShowMessage(Tr(OpenFileError), Tr(ErrorCaption), MessageIcon::Warning);
}

bool ReadLoadableFile(const std::filesystem::path& path, const Board& current, LoadedGame& loaded, std::string& message)
{
    std::string error;
    LoadedGame candidate;
    candidate.isGameFile = IsGameFileName(path);
    if (candidate.isGameFile) {
        int line = 0;
        if (!ReadGameFile(path, candidate.file, line, error)) {
            // A line of 0 means the failure belongs to no particular line, so the message gives
            // just the reason.
            message = line > 0 ? TrFormat(GameFileError, line, error.c_str()) : TrFormat(OpenFileErrorBecause, error.c_str());
            return false;
        }
    } else {
        std::string text;
        if (!ReadSmallTextFile(path, MaxRecordFileSize, text, error)) {
            message = TrFormat(OpenFileErrorBecause, error.c_str());
            return false;
        }
        GameRecord record;
        if (!ParseGameRecord(text, record, error)) {
            message = TrFormat(RecordFileError, error.c_str());
            return false;
        }
        // The record is laid over a copy of the current board, so the caller's board stays as it
        // was even after a successful read.
        candidate.board = current;
        ApplyRecordBoard(record, candidate.board);
        candidate.humanSide = record.HumanSide();
    }
    loaded = std::move(candidate);
    return true;
}

bool LoadGameRecordCommand(GameContext& game, LoadedGame& loaded)
{
    const auto path = game.view.ChooseOpenFile();
    if (!path)
        return false;
    LoadedGame candidate;
    std::string message;
    if (!ReadLoadableFile(*path, game.state.board, candidate, message)) {
        game.view.ShowMessage(message, Tr(ErrorCaption), MessageIcon::Warning);
        return false;
    }
    // Asked after the file has been checked, so the player never agrees to replace the game with a
    // file that cannot be loaded.
    if (!game.view.AskYesNo(Tr(OverwriteQuestion), Tr(FriendlyCaption)))
        return false;
    loaded = std::move(candidate);
    return true;
}
