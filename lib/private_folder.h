// The private temporary folder of this run of the program: a folder under the system temporary
// folder named by GETNEWFNAME (so its name begins with the character 127), holding the file USER
// that this run keeps open exclusively until it ends. The start-up clean-up of every other copy
// deletes the folders whose name begins with 127 file by file, and the held USER file is the one
// it cannot delete, so the folder of a running copy survives while that of a crashed one (whose
// handle died with it) goes. View indexes and preview pages are written here.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file.h"

namespace lib {

// The folder name ("\x7F2026121245612345"), empty until the folder is made; a value replaces it.
std::string SETUSER(const std::optional<std::string>& name = std::nullopt);
// The folder path with a trailing separator, empty until the folder is made: what the printer
// and the views read as ACS_TEMP. A value replaces it.
std::string SETTEMP(const std::optional<std::string>& path = std::nullopt);
// The holder file (nullptr until the folder is made).
platform::File* SETHUSER();
void SETHUSER(std::unique_ptr<platform::File> holder);

// Makes the folder, its USER file and the held handle, and sets the three values above. True on
// success; on failure the path still names the folder that could not be made.
bool createPrivateFolder();
// At exit: closes the holder file and deletes the folder with everything in it.
void removePrivateFolder();

}  // namespace lib
