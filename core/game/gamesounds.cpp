// Sound indices to wave files.
#include "game/gamesounds.h"

#include "rules/types.h"

#include <iterator>

// Maps a sound index to a wave file and plays it through the view. Play skips an index without a
// file, and PlayIfChecked asks the check box first and then relies on Play.
std::filesystem::path CGameSounds::Path(int index) const
{
    static const char* const pieces[7] = {
        "king.wav", "bishop.wav", "elephant.wav", "horse.wav", "car.wav", "canon.wav", "pawn.wav",
    };
    // The game's own sounds, from SoundMove on.
    static const char* const events[] = {"move.wav", "win.wav", "fail.wav", "click.wav", "fire.wav", "draw.wav"};
    // A new sound index needs its file name in the same place in events; this stops the build when
    // the counts differ.
    static_assert(SoundDraw - SoundMove + 1 == std::size(events));
    const char* name = nullptr;
    if (index >= 1 && index <= 14)
        name = pieces[PieceKind(index) - 1];
    else if (index >= SoundMove && index <= SoundDraw)
        name = events[index - SoundMove];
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
