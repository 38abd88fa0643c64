// Dialog boxes made from templates: modal ones run their own message loop until EndDialog and
// answer its value; modeless ones live on in the program's loop. The dialog procedure sees every
// message first and answers whether it handled it; the dialog's default handling does the rest
// (Tab and arrows move the focus, Enter presses the default button, Escape cancels).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gui/handles.h"

namespace platform {

struct DialogTemplate;

// A dialog procedure answers non-zero for a message it handled; for messages that need an
// answer of their own it sets it with SetWindowLong(hDlg, DWL_MSGRESULT, value).
using DLGPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Modal dialog from a compiled template, an in-memory template, or a template object. Answers
// the value given to EndDialog, or -1 when the template does not exist or cannot be read.
LRESULT DialogBoxParam(std::string_view templateName, HWND owner, DLGPROC proc, LPARAM param);
LRESULT DialogBoxIndirectParam(std::span<const BYTE> tmpl, HWND owner, DLGPROC proc, LPARAM param);
LRESULT dialogBoxFromTemplate(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param);

// Modeless dialog; null when the template does not exist or cannot be read.
HWND CreateDialogParam(std::string_view templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(std::span<const BYTE> tmpl, HWND owner, DLGPROC proc, LPARAM param);
HWND createDialogFromTemplate(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param);

// Ends a modal dialog with a value (the dialog hides at once and is destroyed when its loop
// returns).
bool EndDialog(HWND hDlg, LRESULT result);
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the dialog keys of a message meant for the dialog or one of its controls; answers
// whether it took the message (the caller then neither translates nor dispatches it).
bool IsDialogMessage(HWND hDlg, MSG* msg);
// Dialog units of the dialog's template font to pixels.
bool MapDialogRect(HWND hDlg, RECT* rect);
// True while a modal dialog box runs.
bool modalDialogRunning();

bool SetDlgItemText(HWND hDlg, int id, std::string_view text);
std::string GetDlgItemText(HWND hDlg, int id);
LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
bool CheckDlgButton(HWND hDlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND hDlg, int id);
// Checks the radio button "check" among the identifiers first..last and unchecks the others.
bool CheckRadioButton(HWND hDlg, int first, int last, int check);

}  // namespace platform
