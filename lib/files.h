// Free functions over files and folders with the names the application calls them by: names and
// paths, copy and move (the window dispatches its pending messages while they run), folders,
// attribute bits (mapped onto POSIX as platform/folders.h tells), reading text lines, free space.
// Paths may use "\" or "/"; results use "/".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/folders.h"

namespace lib {

// Names and paths.
std::string FULLNAME(const std::string& path);
// The folder of the absolute path without trailing separator; the root stays "/".
std::string FULLPATH(const std::string& path);
std::string CFILEEXT(const std::string& name);
std::string CFILENOEXT(const std::string& name);
// The current folder with a trailing separator ("/" at the root).
std::string CURPATH();
bool LFNFNAME(const std::string& name);
// The character 127, the date as yyyymmdd and the hundredths of a second since midnight; waits
// until the hundredths have moved on, so two calls in this process never give the same name.
std::string GETNEWFNAME();
// The names (without folder) of the files matching any mask, mask by mask; a mask may name a
// folder and uses "*" and "?", letters compared without regard to case. Hidden and read-only
// files are included, folders are not.
std::vector<std::string> WILDEXP(const std::vector<std::string>& masks);
std::string GETMODULEFILENAME();
// "C:", "D:" ...: the root file system and the mounted data file systems (platform/drives.h).
std::vector<std::string> ADISK();
// The folder of the system's libraries, and the one holding the registry files and WIN.INI.
std::string GETSYSDIR();
std::string GETWINDIR();
// The drive type code (platform/drives.h) of the file system holding the path, which may begin
// with a drive letter ("D:\"); an empty path stands for the current folder.
int GETDRIVETYPE(const std::string& rootPath);

// Files and folders.
bool COPYFILE(const std::string& source, const std::string& target);
bool MOVEFILE(const std::string& source, const std::string& target);
bool CREATEDIR(const std::string& folder);
bool REMOVEDIR(const std::string& folder);
bool SETCURDIR(const std::string& folder);
std::uint32_t GETFILEATTRIBUTES(const std::string& file);
bool SETFILEATTRIBUTES(const std::string& file, std::uint32_t attributes);
void CLEARREADONLY(const std::string& file);
void CLEARHIDDEN(const std::string& file);
void SETHIDDEN(const std::string& file);
bool SETFILEDATETIME(const std::string& source, const std::string& target);
// Deletes the files of a folder (not its subfolders) up to the first that cannot be deleted.
void DELDIR(const std::string& folder);
bool DELETEDIR(const std::string& folder, bool removeFolder = true);
bool COPYDIR(const std::string& source, const std::string& target, bool createTarget = true);
// Reads the line that starts at position and moves position past it and its line end (CR LF,
// CR or LF); nothing at end of file. A line longer than maxLength comes in pieces.
std::optional<std::string> FREADLINE(platform::File& file, std::int64_t& position, std::size_t maxLength = 128);
std::int64_t DISKFREESPACE(const std::string& path);

// Shell, timing and system.
// Opens the file or address with the desktop's handler, or runs a program with its parameters
// (platform/shell_open.h); an empty verb is the default one. The window and the show mode are
// not used: nothing is shown on failure, and the handler decides how its own window appears.
// Above 32 on success, else the failure code (2 file not found, 3 path not found, 31 no handler).
std::intptr_t SHELLEXECUTE(const void* window, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& folder, int showMode);
void SLEEP(int milliseconds);
// Records the error mode and returns the previous one; POSIX shows no critical-error boxes.
int SETERRORMODE(int mode);

}  // namespace lib
