// The main window: the menu, the message bar and the button bar from which every function of the
// program is reached. When first shown it brings the archives up to date and makes the private
// temporary folder; only then do its menu and bar do anything. Closing it ends the program.
#pragma once

#include <string>

namespace app {

inline constexpr const char* kProgramTitle = "PALOMBRA - Gestione Interventi";
inline constexpr const char* kProgramVersion = "1.08";
inline constexpr const char* kProgramYear = "2026";

// The main procedure: writes PALOMBRA.INI when missing, then builds and runs the main window;
// returns when the window has been closed. False when the start-up could not make the sign-in
// lock table and the program had to end at once.
bool MAIN();

// Whether the start-up work of the main window is done and its menu and bar are usable.
bool mainWindowReady();

// The information dialog: the logo, the title, "Versione: " and the version, and a notice with
// the year; closed by "&Chiudi" or Escape.
void INFOS(const std::string& cTitle, const std::string& cVersion, const std::string& cYear);

}  // namespace app
