#pragma once
// Settings across starts of the real program under X: the parent runs the
// game's own start (CDuvoraApp::Run) twice in child processes with a fresh
// home folder; the first changes every setting and quits, the second finds
// them all.

#include <QString>

class QProcess;

constexpr const char* SettingsPhaseVariable = "DUVORA_XUI_SETTINGS";
constexpr const char* CrashPhaseVariable = "DUVORA_XUI_CRASH";

// A child of the test program on display with the given home folder (and
// none of the XDG folders of the caller), started in work, that runs phase.
void PreparePhase(QProcess& child, const QString& home, const QString& work, int display, const char* variable,
                  const char* phase);

// In the parent: both starts on display; 0 when they pass.
int CheckSettingsAcrossStarts(int display);
// In a child: the phase named by SettingsPhaseVariable.
int RunSettingsPhase(int argc, char** argv);

// The game across a crash: a first start plays a few actions and is killed
// with SIGKILL; the next start, answered yes, shows the same game and plays
// on; leaving it removes the kept game.
int CheckGameAcrossACrash(int display);
int RunCrashPhase(int argc, char** argv);
