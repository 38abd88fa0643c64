// The program's start and end: the global settings made before the main window exists (INIT),
// the settings file PALOMBRA.INI written with its defaults when missing, and the clean-up at exit
// (EXIT).
#pragma once

#include <array>
#include <string>

namespace app {

// The settings file and its one section with the three unit prices.
inline constexpr const char* kSettingsFile = ".\\PALOMBRA.INI";
inline constexpr const char* kSettingsSection = "Parametri";
inline constexpr std::array<const char*, 3> kPriceKeys = {"Prezzo lavoro", "Prezzo viaggio", "Prezzo km"};

// Deletes what crashed runs left behind: the files of the working folder whose name begins with
// the character 127, and the folders of the system temporary folder whose name begins with it
// (emptied up to the first file that cannot go, then removed when empty). The folder of a copy
// still running keeps its held USER file and therefore survives. Failures are ignored.
void removeAbandonedTemporaries();

// The start-up settings, run once before anything else: the engine's settings, the clean-up of
// abandoned temporaries, no critical-error boxes.
void INIT();

// Writes the three prices at "0" when the working folder has no PALOMBRA.INI; a file that cannot
// be written is not reported (the prices then read as 0).
void writeDefaultSettings();

// A unit price as the settings file holds it: a decimal number with a full stop; a missing key or
// a value that is not a number reads as 0.
double readPrice(const std::string& key);

// Run once the main window is shown: makes the sign-in lock table when missing and the private
// temporary folder. False when the sign-in lock table cannot be made: the program must end.
bool USER();

// The exit clean-up: every table closed with the view index files, and the private temporary
// folder with everything in it.
void EXIT();

}  // namespace app
