// The printer every job of the program uses: chosen once, on first use, as the system's default
// printer, and changed only by the print set-up box. Also the list of installed printers and the
// thin wrappers over the platform's printer contexts that jobs, the preview and its print box use.
// One user-interface thread: the selection is not guarded.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/dialog_common.h"

namespace print {

using platform::HDC;
using platform::HWND;

// A context of the selected printer (made from its name and set-up); null when there is none.
// Never shows a box.
HDC GETPRINTDEFAULT();
// A context of the named printer with the selection's set-up (paper, orientation); null when no
// printer has that name.
HDC PRINTERDCFROMNAME(const std::string& cDevice);
// The print set-up box over the selection (owner: the active window when none is given). On OK
// the choice becomes the selection and its context is answered; null when the user cancels.
HDC PRINTERSETUP(HWND hWndOwner = nullptr);
// True when the user confirmed a printer in the set-up box.
bool PSETUP();
// The selected printer's name (the selection is made first when it was not yet).
std::string PRNGETNAME();
// Portrait (1) or landscape (2) for every later job.
void PRNLANDSCAPE();
void PRNPORTRAIT();
int PRNGETORIENTATION();

struct PrinterOffset {
    int x = 0, y = 0;
};
// The physical offset of the printable area from the sheet's edges, in printer pixels.
PrinterOffset PRNOFFSET(HDC hDC);

// The installed printers as the system's profile lists them, plus one empty entry, sorted (the
// empty entry first).
std::vector<std::string> ADEVNAMES();

// Plays a recorded page onto a printer page so that the recording's nWidth x nHeight printer
// pixels fill the target's printable area. A page file that is missing or unreadable draws
// nothing.
void playRecordedPage(HDC hTarget, const std::string& cPageFile, int nWidth, int nHeight);

}  // namespace print
