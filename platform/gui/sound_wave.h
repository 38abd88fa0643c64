// Wave sounds (PlaySound with a file name). The file is checked to be a PCM wave file before it
// is handed to the desktop's sound player (paplay or aplay); on a machine without a player or
// without audio the sound is silent but the call still answers for the file. Played sounds are
// also recorded, so that tests can see them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/handles.h"

namespace platform {

inline constexpr DWORD SND_SYNC = 0x0000;       // returns when the sound has ended
inline constexpr DWORD SND_ASYNC = 0x0001;      // returns at once
inline constexpr DWORD SND_NODEFAULT = 0x0002;  // (kept for callers: no default sound is played)
inline constexpr DWORD SND_FILENAME = 0x00020000;

// Plays the wave file (backslashes accepted as separators). An empty name stops nothing and
// answers true. Answers false, playing nothing, for a file that is missing or is not a PCM wave
// file.
bool PlaySound(std::string_view fileName, DWORD flags);

// The sounds played since the last clear, by file name as given.
const std::vector<std::string>& recordedSounds();
void clearRecordedSounds();

}  // namespace platform
