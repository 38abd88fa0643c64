// Printers: the system's (CUPS through Qt) and a built-in PDF printer that is always there and
// is the default when the system has none; printer contexts with their documents and pages.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/gdi_defs.h"

namespace platform {

// The built-in printer: it writes a PDF file with real text (A4, 600 pixels per inch, the whole
// sheet printable).
inline constexpr char kPdfPrinterName[] = "Microsoft Print to PDF";

inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_LEGAL = 5;
inline constexpr short DMPAPER_A3 = 8;
inline constexpr short DMPAPER_A4 = 9;

// How a printer is set up for a job.
struct DEVMODEA {
    char dmDeviceName[32] = {};
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmCopies = 1;
};

// The system's printers followed by the built-in PDF printer. The list is also kept as the
// [Devices] section of WIN.INI (platform/system_profile.h), where code reading the system's
// profile finds it.
std::vector<std::string> printerNames();
// The system's default printer, or the built-in PDF printer when the system has none.
std::string defaultPrinterName();

// A context of the named printer ("DISPLAY" or no name: an information context of the screen);
// null for a printer that does not exist.
HDC CreateDCA(const char* driver, const char* device, const char* port, const DEVMODEA* mode);

// Documents and pages. StartDocA answers a positive job number or SP_ERROR; a document's output
// goes to lpszOutput when given (the PDF printer without one writes "<document name>.pdf" in
// the current folder). A context deleted in the middle of a document abandons it.
int StartDocA(HDC hdc, const DOCINFOA* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

}  // namespace platform
