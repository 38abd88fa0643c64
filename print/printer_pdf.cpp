// TPrinter::SavePDF: the recorded pages of a job written to a PDF file through the PDF printer,
// then opened with the desktop's viewer or handed to the mail program.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "lib/user_prompt.h"
#include "platform/file.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/printer_devices.h"
#include "platform/shell_open.h"
#include "print/mail.h"
#include "print/printer.h"
#include "print/printer_selection.h"
#include "ui/dialog.h"
#include "ui/resource_names.h"

namespace print {
namespace {

constexpr char kTitle[] = "Attenzione";
// A PDF that cannot be opened after this long was not written.
constexpr auto kWriteTimeout = std::chrono::seconds(20);

bool pdfPrinterAvailable()
{
    const std::vector<std::string> names = ADEVNAMES();
    return std::find(names.begin(), names.end(), platform::kPdfPrinterName) != names.end();
}

// The name the user chooses for the PDF, or empty when they give none or refuse to overwrite.
std::string askPdfName(const std::string& cDocument)
{
    ui::GetFileArgs args;
    args.cFilter = "File PDF (*.pdf)|*.pdf";
    args.cTitle = "Salva in";
    args.cInitDir = std::filesystem::current_path().string();
    args.lSave = true;
    args.cDefaultName = cDocument + ".pdf";
    const xbase::Value chosen = ui::CGETFILE(args);
    std::string cFile = chosen.isText() ? chosen.asText() : std::string();
    if (cFile.empty()) return {};
    if (ui::fileExists(cFile) &&
        !lib::userPrompt().okCancel("Il file " + cFile + " già esiste. Lo sovrascrivo?", kTitle))
        return {};
    if (!ui::hasExtension(cFile, "PDF")) cFile += ".pdf";
    return cFile;
}

// Waits until the written file can be opened for exclusive reading, dispatching messages
// meanwhile; false when it never can.
bool waitUntilWritten(const std::string& cFile)
{
    const auto until = std::chrono::steady_clock::now() + kWriteTimeout;
    for (;;) {
        int osError = 0;
        if (platform::File::open(cFile, platform::Access::ReadOnly, platform::Share::Exclusive,
                                 platform::Disposition::OpenExisting, osError))
            return true;
        if (std::chrono::steady_clock::now() > until) return false;
        ui::SYSREFRESH();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

std::string TPrinter::SavePDF(std::string cFile, bool lKeepWindow, std::optional<bool> lMail)
{
    if (!lKeepWindow) {
        CloseWnd();
        lPreview = false;
    }
    const bool lMailing = lMail.value_or(false);
    if (cFile.empty()) {
        if (!pdfPrinterAvailable()) {
            lib::userPrompt().info("Stampante Microsoft Print to PDF non disponibile.", kTitle);
            return {};
        }
        cFile = lMailing ? printTempFolder() + cDocument + ".pdf" : askPdfName(cDocument);
        if (cFile.empty()) return {};
    }

    lib::userPrompt().openWait("Generazione PDF in corso...", kTitle);
    HDC hPdf = platform::CreateDCA(nullptr, platform::kPdfPrinterName, nullptr, nullptr);
    platform::DOCINFOA info;
    info.lpszDocName = cDocument.c_str();
    info.lpszOutput = cFile.c_str();
    bool lWritten = hPdf && platform::StartDocA(hPdf, &info) > 0;
    if (lWritten) {
        for (const std::string& cPage : aMeta) {
            platform::StartPage(hPdf);
            playRecordedPage(hPdf, cPage, nHorzRes(), nVertRes());
            platform::EndPage(hPdf);
        }
        lWritten = platform::EndDoc(hPdf) > 0;
    }
    if (hPdf) platform::DeleteDC(hPdf);
    lWritten = lWritten && waitUntilWritten(cFile);
    lib::userPrompt().closeWait();
    if (!lWritten) {
        lib::userPrompt().info("Impossibile creare il file " + cFile + ".", kTitle);
        return {};
    }

    if (lMailing) {
        TMail oMail;
        oMail.New({}, {}, {}, {}, false, true, std::nullopt, {},
                  {{cFile, std::filesystem::path(cFile).filename().string()}});
        oMail.Activate();
        std::error_code ec;
        std::filesystem::remove(cFile, ec);
    } else if (lMail) {
        platform::shellExecute("open", cFile, "", "");
    }
    return cFile;
}

}  // namespace print
