#pragma once
// Settings across starts of the real program under X: the parent runs the
// game's own start (CDuvoraApp::Run) twice in child processes with a fresh
// home folder; the first changes every setting and quits, the second finds
// them all.

constexpr const char* SettingsPhaseVariable = "DUVORA_XUI_SETTINGS";

// In the parent: both starts on display; 0 when they pass.
int CheckSettingsAcrossStarts(int display);
// In a child: the phase named by SettingsPhaseVariable.
int RunSettingsPhase(int argc, char** argv);
