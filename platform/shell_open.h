// Handing documents, addresses and mails to the desktop: a file or address opens with the
// desktop's default handler (xdg-open), a program file runs with its parameters, a mail with
// attachments goes to the mail client (xdg-email). PALOMBRA_OPEN_COMMAND and
// PALOMBRA_MAIL_COMMAND name other commands to run instead, split into words as command lines
// are (tests point them at a script that records its arguments).
//
// Commands start directly from an argument vector, never through a shell, so no character of an
// address or a parameter is ever interpreted. They run detached, in a session of their own that
// nothing waits for, and inherit none of the program's open files: a viewer left open never holds
// a table or its locks. Texts (addresses, parameters, subject, body) reach the command as UTF-8;
// file names as the bytes the file system knows them by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What shellExecute answers on success; failures are at most 32.
inline constexpr std::intptr_t kShellStarted = 42;
// No handler for the verb, or the handler could not be started.
inline constexpr std::intptr_t kShellNoAssociation = 31;

// Opens file with its handler. The verb may be empty (the default), "open" or "explore"; any
// other verb has no handler here. The file is an address ("mailto:...", "https://..."), a program
// (an executable ELF file or "#!" script, run directly with the parameters split into words) or
// any other file or folder (opened by the handler; documents take no parameters). A relative name
// is taken from folder when one is given, else from the current folder; the command runs in
// folder. Answers kShellStarted, 2 for a missing file, 3 for a missing folder (of the file or the
// folder argument), 5 or another error number when a program cannot run, kShellNoAssociation
// otherwise.
std::intptr_t shellExecute(std::string_view verb, std::string_view file, std::string_view parameters,
                           std::string_view folder);

struct MailHandOff {
    std::string to;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;  // paths
    std::vector<std::string> cc = {};      // addresses that get a copy
};
// Starts the mail client with a new message; false when it could not be started.
bool handOffMail(const MailHandOff& mail);

// The words of a command line: blanks and tabs separate them, double quotes keep blanks inside a
// word, and a double quote itself is written \" (or "" inside quotes). Every other backslash is an
// ordinary character, as in "C:\DATI\x".
std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace platform
