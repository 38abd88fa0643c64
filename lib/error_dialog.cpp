// The error dialog: the rules that turn an error into a message and an answer.
#include "lib/error_dialog.h"

#include <cstdlib>
#include <iostream>

#include "lib/files.h"
#include "lib/net_error.h"
#include "lib/popmsg.h"
#include "lib/sign_in.h"
#include "storage/commands.h"
#include "ui/error_text.h"

namespace lib {

namespace {

std::function<void()>& exitSlot()
{
    static std::function<void()> exit;
    return exit;
}

// The shared-use lock of the signed-in user goes before any message: the user may leave the
// program standing at the message for a long time.
void releaseSignIn()
{
    xbase::ScopedErrorHandler quiet([](const xbase::Error&) { return xbase::ErrorAnswer::Break; });
    if (xbase::protect([] { SUNLOCK(); })) std::cerr << "palombra: blocco dell'utente non rilasciato\n";
}

}  // namespace

platform::MailHandOff errorReport(const std::string& cDescription, const std::string& cProgram)
{
    platform::MailHandOff mail;
    mail.subject = "Rapporto di errore";
    mail.body = "Applicazione: " + cProgram + "\r\n\r\n";
    for (char c : cDescription) {
        if (c == ';') mail.body += "\r\n";
        else mail.body += c;
    }
    return mail;
}

xbase::ErrorAnswer DEFERROR(const xbase::Error& e)
{
    if (std::optional<std::string> text = ui::errorText(e)) {
        releaseSignIn();
        POPMSG(*text, kPopInfo);
        return xbase::ErrorAnswer::Break;
    }
    if (e.genCode == xbase::gen::kZeroDiv) return xbase::ErrorAnswer::Default;
    if (isNetworkBusy(e)) {
        storage::NETERR(xbase::Value::logical(true));
        return xbase::ErrorAnswer::Default;
    }
    releaseSignIn();
    const std::string cDescription = ui::ERRORMESSAGE(e);
    if (POPMSG(cDescription + ";;" + kSendReport, kPopOkCancel) &&
        !platform::handOffMail(errorReport(cDescription, GETMODULEFILENAME())))
        std::cerr << "palombra: programma di posta non avviato\n";
    endProgram(1);
}

xbase::ErrorHandler installErrorDialog() { return xbase::setErrorHandler(DEFERROR); }

void setExitProcedure(std::function<void()> exit) { exitSlot() = std::move(exit); }

void endProgram(int nStatus)
{
    if (std::function<void()> exit = std::exchange(exitSlot(), nullptr)) {
        // An error during the clean-up must not come back here.
        xbase::ScopedErrorHandler quiet([](const xbase::Error&) { return xbase::ErrorAnswer::Break; });
        if (xbase::protect(exit)) std::cerr << "palombra: chiusura incompleta\n";
    }
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(nStatus);
}

}  // namespace lib
