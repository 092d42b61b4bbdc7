#pragma once
// The seeded session whose view calls the transcript tests pin, and the
// reading of the pinned files.

#include <filesystem>
#include <string>
#include <vector>

// Every view call of the session, in order, in the language of the game's
// translator of the moment.
std::vector<std::string> PlayScriptedSession();
std::string ReadFile(const std::filesystem::path& path);
std::vector<std::string> Lines(const std::string& text);
// Empty when the calls are the golden file's lines; else the first
// difference. DUVORA_UPDATE_TRANSCRIPT=1 writes the file instead.
std::string TranscriptDifference(const std::vector<std::string>& calls, const std::filesystem::path& golden);
