// Settings files in the INI format, read and written the way the desktop's private-profile calls
// do: "[Section]" lines, then "key=value" lines written without blanks around "=", CR LF line
// ends, names compared without regard to case, keys with blanks kept as they stand
// ("Prezzo lavoro=25.50"). When reading, blanks around keys and values are ignored and a value
// in matching double or single quotes loses them; lines without "=" and lines beginning with ";"
// are comments; the first of two equal sections or keys wins.
//
// A writer opens the file exclusively and rewrites it whole; a reader opens it shared. Either
// retries for a short while when another copy of the program holds it, so a reader never sees a
// half-written file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Whether two section or key names are the same, letters compared without regard to case.
bool profileNamesEqual(const std::string& a, const std::string& b);

// The value of a key, or nothing when the file, the section or the key is missing.
std::optional<std::string> profileValue(const std::string& section, const std::string& key, const std::string& file);
// The key names of a section, in file order (empty when missing).
std::vector<std::string> profileKeys(const std::string& section, const std::string& file);
// The section names of the file, in file order.
std::vector<std::string> profileSections(const std::string& file);

// Writers: true on success. Writing creates the file, the section and the key as needed;
// deleting what is not there succeeds and leaves the file untouched.
bool writeProfileValue(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file);
bool deleteProfileKey(const std::string& section, const std::string& key, const std::string& file);
bool deleteProfileSection(const std::string& section, const std::string& file);
// Adds an empty section when the file has none of that name.
bool createProfileSection(const std::string& section, const std::string& file);

}  // namespace platform
