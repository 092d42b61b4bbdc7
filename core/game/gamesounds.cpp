// Sound indices to wave files.
#include "gamesounds.h"

#include "../rules/types.h"

std::filesystem::path CGameSounds::Path(int index) const
{
    static const char* const pieces[7] = {
        "king.wav", "bishop.wav", "elephant.wav", "horse.wav", "car.wav", "canon.wav", "pawn.wav",
    };
    const char* name = nullptr;
    if (index >= 1 && index <= 14)
        name = pieces[PieceKind(index) - 1];
    else if (index == SoundMove)
        name = "move.wav";
    else if (index == SoundWin)
        name = "win.wav";
    else if (index == SoundFail)
        name = "fail.wav";
    else if (index == SoundClick)
        name = "click.wav";
    else if (index == SoundFire)
        name = "fire.wav";
    else if (index == SoundDraw)
        name = "draw.wav";
    if (!name)
        return {};
    return m_startDir / "sound" / name;
}

void CGameSounds::Play(int index) const
{
    const std::filesystem::path path = Path(index);
    if (!path.empty())
        m_view.PlaySoundFile(path);
}

void CGameSounds::PlayIfChecked(int index) const
{
    if (m_view.IsSoundChecked())
        Play(index);
}
