// Handing a message to the desktop's mail program (see mail.h).
#include "print/mail.h"

#include "lib/user_prompt.h"
#include "platform/shell_open.h"

namespace print {

// The hand-off gets only what handOffMail takes: the first recipient's address becomes the
// addressee and every later address a copy, while the recipients' names are not passed. An empty
// recipient list sets no addressee here.
int MAPISENDMAIL(const MailMessage& message)
{
    platform::MailHandOff mail;
    mail.subject = message.cSubject;
    mail.body = message.cNoteText;
    for (std::size_t i = 0; i < message.aRecipients.size(); ++i) {
        const std::string& address = message.aRecipients[i].second;
        if (i == 0)
            mail.to = address;
        else
            mail.cc.push_back(address);
    }
    // Only the path half of each attachment pair is handed over; the shown file name stays behind.
    for (const MailPair& file : message.aFiles) mail.attachments.push_back(file.first);
    // The hand-off's yes or no becomes kMailSent (0) or kMailUnavailable (-1).
    return platform::handOffMail(mail) ? kMailSent : kMailUnavailable;
}

// Every field is replaced except nRetCode, so a recorded failure outlives a new message and the
// next Activate still only warns.
TMail& TMail::New(std::string cSubjectArg, std::string cNoteTextArg, std::string cMsgTypeArg,
                  std::string cConversationIDArg, bool lReceiptArg, bool lFromUserArg,
                  std::optional<MailPair> aOriginArg, std::vector<MailPair> aRecipientsArg,
                  std::vector<MailPair> aFilesArg)
{
    cSubject = std::move(cSubjectArg);
    cNoteText = std::move(cNoteTextArg);
    cMsgType = std::move(cMsgTypeArg);
    cConversationID = std::move(cConversationIDArg);
    lReceipt = lReceiptArg;
    lFromUser = lFromUserArg;
    aOrigin = std::move(aOriginArg);
    aRecipients = std::move(aRecipientsArg);
    aFiles = std::move(aFilesArg);
    return *this;
}

void TMail::Activate()
{
    // nRetCode is empty before the first send, so the first Activate always tries. Once it holds
    // -1, every later call only shows the message, and nRetCode stays -1.
    if (nRetCode == kMailUnavailable) {
        lib::userPrompt().info("Error initializing mail.", "Attenzione");
        return;
    }
    // Each send copies the current fields into a fresh MailMessage, in that struct's member order.
    nRetCode = MAPISENDMAIL({cSubject, cNoteText, cMsgType, cConversationID, lReceipt, lFromUser, aOrigin,
                             aRecipients, aFiles});
}

}  // namespace print
