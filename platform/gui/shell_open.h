// Handing documents, addresses and mails to the desktop: a file or URL opens with the desktop's
// default handler (xdg-open), a mail with attachments goes to the mail client (xdg-email).
// PALOMBRA_OPEN_COMMAND and PALOMBRA_MAIL_COMMAND name other commands to run instead (tests
// point them at a script that records its arguments).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/handles.h"

namespace platform {

// Opens file (a path, or a URL such as "mailto:...") with its handler. Answers a value above 32
// on success, 2 when a local file does not exist, 31 when no handler could be started.
std::intptr_t ShellExecute(HWND hwnd, std::string_view operation, std::string_view file,
                           std::string_view parameters, std::string_view directory, int show);

struct MailHandOff {
    std::string to;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;  // paths
};
// Starts the mail client with a new message; false when it could not be started.
bool handOffMail(const MailHandOff& mail);

}  // namespace platform
