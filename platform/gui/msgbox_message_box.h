// Message boxes and beeps. A message box is a real modal Qt box with the program's Italian
// buttons (OK, Annulla, Sì, No) and the icon the type asks for; it answers the identifier of the
// button pressed. Beeps sound through Qt and are also recorded, so that tests can see them.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gui/handles.h"

namespace platform {

// type: MB_OK, MB_OKCANCEL, MB_YESNOCANCEL or MB_YESNO, with an MB_ICON... and MB_DEFBUTTON2/3.
// Answers IDOK, IDCANCEL, IDYES or IDNO ("\r\n" in the text breaks lines).
int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type);

// The system sound of a message-box icon (MB_ICON...), and a tone of a frequency for a time.
bool MessageBeep(UINT type);
bool Beep(DWORD frequency, DWORD milliseconds);

struct BeepRecord {
    UINT type = 0;        // the MessageBeep type; 0 for a Beep
    DWORD frequency = 0;  // Hz, 0 for a MessageBeep
    DWORD milliseconds = 0;
    friend bool operator==(const BeepRecord&, const BeepRecord&) = default;
};
const std::vector<BeepRecord>& recordedBeeps();
void clearRecordedBeeps();

}  // namespace platform
