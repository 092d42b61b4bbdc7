// Save and load commands: dialogs and messages around the record and game files.
#include "recordcommands.h"

#include "gamerecord.h"

#include <cctype>

using namespace gametext;

bool IsGameFileName(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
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

bool LoadGameRecordCommand(GameContext& game, LoadedGame& loaded)
{
    const auto path = game.view.ChooseOpenFile();
    if (!path)
        return false;
    std::string error;
    LoadedGame candidate;
    candidate.isGameFile = IsGameFileName(*path);
    if (candidate.isGameFile) {
        int line = 0;
        if (!ReadGameFile(*path, candidate.file, line, error)) {
            const std::string text = line > 0 ? TrFormat(GameFileError, line, error.c_str()) : Tr(OpenFileError);
            game.view.ShowMessage(text, Tr(ErrorCaption), MessageIcon::Warning);
            return false;
        }
    } else {
        GameRecord record;
        if (!ReadGameRecord(*path, record, error)) {
            game.view.ShowMessage(Tr(OpenFileError), Tr(ErrorCaption), MessageIcon::Warning);
            return false;
        }
        candidate.board = game.state.board;
        ApplyRecordBoard(record, candidate.board);
        candidate.humanSide = record.HumanSide();
    }
    if (!game.view.AskYesNo(Tr(OverwriteQuestion), Tr(FriendlyCaption)))
        return false;
    loaded = std::move(candidate);
    return true;
}
