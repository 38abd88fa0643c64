// TMail: hands a message with attachments to the user's mail program, which opens its compose
// window with everything filled in; the user chooses the recipients (when none are given) and
// sends. The program never talks to a mail server itself. On this system the mail program is the
// desktop's (platform/shell_open.h, handOffMail).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace print {

// A {name, address} pair; a {path, file name shown} pair for attachments.
using MailPair = std::pair<std::string, std::string>;

// What a send answers: 0 when the mail program took the message, -1 when there is none to take it.
inline constexpr int kMailSent = 0;
inline constexpr int kMailUnavailable = -1;

struct MailMessage {
    std::string cSubject;
    std::string cNoteText;
    std::string cMsgType;
    std::string cConversationID;
    bool lReceipt = false;
    bool lFromUser = true;
    std::optional<MailPair> aOrigin;
    std::vector<MailPair> aRecipients;  // the first is the addressee, every other a copy
    std::vector<MailPair> aFiles;
};

// Hands the message to the mail program; kMailUnavailable when it cannot be started.
int MAPISENDMAIL(const MailMessage& message);

class TMail {
public:
    std::vector<MailPair> aRecipients;
    std::optional<MailPair> aOrigin;
    std::vector<MailPair> aFiles;
    std::optional<int> nRetCode;
    std::string cSubject, cNoteText, cMsgType, cConversationID;
    bool lReceipt = false;
    bool lFromUser = true;

    TMail& New(std::string cSubjectArg = {}, std::string cNoteTextArg = {}, std::string cMsgTypeArg = {},
               std::string cConversationIDArg = {}, bool lReceiptArg = false, bool lFromUserArg = true,
               std::optional<MailPair> aOriginArg = std::nullopt, std::vector<MailPair> aRecipientsArg = {},
               std::vector<MailPair> aFilesArg = {});
    // Sends and keeps the result in nRetCode. After a send that found no mail program, tells the
    // user "Error initializing mail." instead of trying again.
    void Activate();
    // Nothing stays open between sends, so ending releases nothing.
    void End() {}
};

}  // namespace print
