// Save and load commands: dialogs and messages around the record files.
#include "recordcommands.h"

#include "gamerecord.h"

using namespace gametext;

void SaveGameRecordCommand(GameContext& game)
{
    const auto path = game.view.ChooseSaveFile();
    if (!path)
        return;
    std::string error;
    if (!WriteGameRecord(*path, game.state.humanSide, game.state.board, error))
        game.view.ShowMessage(OpenFileError, ErrorCaption, MessageIcon::Warning);
}

bool LoadGameRecordCommand(GameContext& game, Board& board, Side& humanSide)
{
    const auto path = game.view.ChooseOpenFile();
    if (!path)
        return false;
    GameRecord record;
    std::string error;
    if (!ReadGameRecord(*path, record, error)) {
        game.view.ShowMessage(OpenFileError, ErrorCaption, MessageIcon::Warning);
        return false;
    }
    if (!game.view.AskYesNo(OverwriteQuestion, FriendlyCaption))
        return false;
    board = game.state.board;
    ApplyRecordBoard(record, board);
    humanSide = record.HumanSide();
    return true;
}
