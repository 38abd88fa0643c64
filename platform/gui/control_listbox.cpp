// The "LISTBOX" class: a QListWidget answering the list box messages; with LBS_NOTIFY the user's
// selection changes and double clicks reach the parent.
#include <QListWidget>

#include "platform/gui/detail/control_list_items.h"
#include "platform/gui/detail/cp1252.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// This relies on the client being the QListWidget made by makeList.
QListWidget* listOf(Window& w) { return static_cast<QListWidget*>(w.client.data()); }

QStringList itemsOf(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

QString argText(LPARAM lParam) { return fromCp1252(lParam ? reinterpret_cast<const char*>(lParam) : ""); }

// wParam is read as an int, so -1 counts as invalid.
bool validIndex(QListWidget* l, WPARAM i) { return int(i) >= 0 && int(i) < l->count(); }

LRESULT listProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    QListWidget* l = listOf(*w);
    // Every message runs with signals blocked, so a change made by a message sends no
    // LBN_SELCHANGE; only the user's actions notify.
    const QSignalBlocker quiet(l);
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
        const QString t = argText(lParam);
        // With LBS_SORT, the item goes after every item that compares equal or lower ignoring
        // case.
        const int at = (w->style & LBS_SORT) ? sortedPosition(itemsOf(l), t) : l->count();
        l->insertItem(at, t);
        return at;
    }
    case LB_INSERTSTRING: {
        // Any index that is not valid appends, including -1 and an index equal to the count.
        const int at = validIndex(l, wParam) ? int(wParam) : l->count();
        l->insertItem(at, argText(lParam));
        return at;
    }
    case LB_DELETESTRING:
        if (!validIndex(l, wParam)) return LB_ERR;
        // takeItem hands over the item, so it is deleted here. The number of items left is
        // returned.
        delete l->takeItem(int(wParam));
        return l->count();
    case LB_RESETCONTENT: l->clear(); return 0;
    case LB_GETCOUNT: return l->count();
    // The current row counts as the selection only while it is selected; otherwise the answer is
    // LB_ERR.
    case LB_GETCURSEL: return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : LB_ERR;
    case LB_SETCURSEL:
        if (!validIndex(l, wParam)) {
            l->setCurrentRow(-1);
            l->clearSelection();
            // An index out of range clears the current row and the selection. wParam -1 asks for
            // exactly that and returns 0; any other such index returns LB_ERR.
            return int(wParam) == -1 ? 0 : LB_ERR;
        }
        l->setCurrentRow(int(wParam));
        return LRESULT(wParam);
    case LB_GETTEXT:
        if (!validIndex(l, wParam)) return LB_ERR;
        // No buffer size comes with this message, so the largest positive size is passed as the
        // limit.
        return copyText(toCp1252(l->item(int(wParam))->text()), std::size_t(-1) >> 1, lParam);
    case LB_GETTEXTLEN:
        if (!validIndex(l, wParam)) return LB_ERR;
        return l->item(int(wParam))->text().size();
    case LB_FINDSTRINGEXACT: return findItem(itemsOf(l), int(wParam), argText(lParam), true);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

ControlWidgets makeList(Window& w, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setSelectionMode((w.style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
    if (w.style & LBS_NOTIFY) {
        // currentRowChanged follows the current row as the user's clicks and keys move it.
        QObject::connect(l, &QListWidget::currentRowChanged, l, notifier(w, LBN_SELCHANGE));
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, notifier(w, LBN_DBLCLK));
    }
    return {l, l, l->viewport()};
}

}  // namespace

void registerListBoxClass() { registerControlClass("LISTBOX", listProc, makeList); }

}  // namespace platform
