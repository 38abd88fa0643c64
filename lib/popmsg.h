// The one way the program talks to the user: POPMSG shows the modal message box in six flavours
// or manages the single modeless wait box; CURMSG reads the wait box's text. Beside them the two
// sound functions and SYSWAIT. Texts are Windows-1252; ";" in a message breaks the line.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/handles.h"

namespace lib {

// The six message-box flavours.
inline constexpr int kPopInfo = 1;         // OK, information icon
inline constexpr int kPopOkCancel = 2;     // OK and Annulla, question icon
inline constexpr int kPopYesNoCancel = 3;  // Sì, No and Annulla, question icon
inline constexpr int kPopYesNo = 4;        // Sì and No, question icon
inline constexpr int kPopYesNoNo = 5;      // Sì and No, question icon, No the default button
inline constexpr int kPopOkCancelStop = 6; // OK and Annulla, stop icon

// The button codes a Yes/No/Cancel box answers.
inline constexpr int kPopAnswerYes = 6;
inline constexpr int kPopAnswerNo = 7;
inline constexpr int kPopAnswerCancel = 2;

inline constexpr const char* kPopTitle = "Attenzione";

// A message as the box shows it: old OEM accented letters converted, every ";" a line break.
std::string popText(std::string_view cMsg);

// The modal box of flavour nType (1 to 6), titled cTitle ("Attenzione" when empty), owned by the
// active window. It closes any wait box first (for good: whoever opened it opens it again), beeps
// 880 Hz for one tick for flavours above 1, and dispatches pending messages once it has closed.
// Answers 0 for flavour 1; 1 when OK or Yes was pressed and 0 otherwise for flavours 2, 4, 5 and
// 6; the button code (kPopAnswerYes, kPopAnswerNo, kPopAnswerCancel) for flavour 3.
int POPMSG(std::string_view cMsg, int nType, std::string_view cTitle = {});

// The wait-box calls (no flavour), with the optional arguments of a call.
struct WaitArgs {
    std::string cTitle;  // "Attendere" when empty
    bool lUpdate = false;
    std::optional<int> nMin, nMax, nPos;
    bool lPrint = false;
    bool lNextPage = false;
};
// Without a message (and neither print style nor next page): closes the wait box when one is
// shown. Otherwise, with no box shown, opens one (TMsgBox::New) with the message, the title, the
// progress range and the style. With a box shown: lUpdate replaces its text, nPos moves its
// progress bar, and lNextPage alone counts one more page and shows its number.
void POPMSG(const std::optional<std::string>& cMsg = std::nullopt, const WaitArgs& args = {});

// The text of the wait box on screen; nothing when none is shown.
std::optional<std::string> CURMSG();
// Whether a wait box is on screen, and its window (null when none).
bool waitBoxShown();
platform::HWND waitBoxWindow();

// Dispatches pending window messages again and again for nSeconds; answers true.
bool SYSWAIT(double nSeconds = 0.1);

// A beep of nFreq Hz lasting nTicks eighteenths of a second (ticks * 1000 / 18 ms).
void TONE(int nFreq, int nTicks);
// Plays a wave file; nFlags as the platform's sound call takes them (default asynchronous).
// False when the file is missing or is no wave file.
bool MSGSOUND(std::string_view cSound, unsigned nFlags = 1);

}  // namespace lib
