#pragma once
// CGameSounds: the game's sound indices and their wave files under the
// start folder's "sound" directory, played through the view.
//   1..14  the kind of the moving piece (a capture)
//   20 move, 21 win, 22 fail, 23 click (a flip by the human), 24 fireworks,
//   25 draw
//   0 has no file (the computer's flip is silent)

#include "game/gameview.h"

#include <filesystem>

constexpr int SoundMove = 20;
constexpr int SoundWin = 21;
constexpr int SoundFail = 22;
constexpr int SoundClick = 23;
constexpr int SoundFire = 24;
constexpr int SoundDraw = 25;

class CGameSounds {
public:
    explicit CGameSounds(CGameView& view) : m_view(view) {}

    void SetStartDir(const std::filesystem::path& dir) { m_startDir = dir; }
    // The wave file of an index, empty when the index has none.
    std::filesystem::path Path(int index) const;
    // Plays whatever the 声音 box says.
    void Play(int index) const;
    // Plays only while the 声音 box is checked.
    void PlayIfChecked(int index) const;

private:
    CGameView& m_view;
    std::filesystem::path m_startDir;
};
