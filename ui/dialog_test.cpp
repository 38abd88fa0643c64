// TDialog with the program's demonstration forms, driven by real key and mouse events: a modal
// form opened from inside another, controls bound by identifier, validation before a click,
// Enter pressing the default button, ending under bValid, the focus coming back; and a thousand
// dialogs that leave nothing behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/gui/win_message.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

// A button of a form whose click runs an action and which clicks itself on Enter, as the forms'
// buttons do.
class ActionControl : public TControl {
public:
    // The action that Click runs; with none set, the click does nothing.
    std::function<void()> bAction;
    Reply Click() override {
        if (bAction) bAction();
        return 0;
    }
    Reply KeyDown(int nKey, LPARAM nFlags) override {
        if (nKey != VK_RETURN) return TControl::KeyDown(nKey, nFlags);
        // BM_CLICK makes the button report BN_CLICKED to the dialog, so Enter goes through the
        // same validation in TDialog::Command as a mouse click.
        SendMsg(BM_CLICK);
        return 0;
    }
    static ActionControl* ReDefine(int nIdArg, TDialog& oDlg, std::function<void()> action,
                                   std::source_location where = std::source_location::current()) {
        auto o = std::make_unique<ActionControl>();
        o->nId = nIdArg;
        o->oWnd = &oDlg;
        o->oDefinedAt = where;
        o->bAction = std::move(action);
        // The new control is handed to Join, together with its id, owner and definition site, and
        // Join's pointer is returned.
        return static_cast<ActionControl*>(Join(std::move(o), oDlg));
    }
};

// application() is called first so that each form is created in a running application.
void newForm(TDialog& oDlg, const char* cResName, TWindow* oOwner = nullptr) {
    application();
    DialogArgs a;
    a.cResName = cResName;
    a.oWnd = oOwner;
    oDlg.New(a);
}

LRESULT resultOf(const TDialog& oDlg) {
    // -1 stands for "no end value": nResult holds nothing, or a window pointer.
    const auto* n = std::get_if<LRESULT>(&oDlg.nResult);
    return n ? *n : -1;
}

// The text typed into the detail form's note, taken by its validation.
struct Detail {
    TDialog oDlg;
    TControl* oNota = nullptr;
    std::string cNota;
    int nChecks = 0;
};

TEST(Dialogs, AFormOpenedFromAnotherIsValidatedOnAClickEndedByEnterAndGivesTheFocusBack) {
    TDialog outer;
    newForm(outer, "FORMDEMO");
    TControl* oCliente = TControl::ReDefine(102, outer);
    TControl* oCitta = TControl::ReDefine(104, outer);
    Detail detail;
    bool lNestedSeen = false;
    LRESULT nDetail = -1;
    // F2 in the city field opens the detail form over the first one.
    oCitta->bKeyDown = [&](int nKey, LPARAM, TWindow&) -> Reply {
        if (nKey != VK_F2) return std::nullopt;
        newForm(detail.oDlg, "FORMDEMODETAIL", &outer);
        detail.oNota = TControl::ReDefine(302, detail.oDlg);
        ActionControl::ReDefine(IDOK, detail.oDlg, [&] { detail.oDlg.End(IDOK); });
        detail.oNota->bValid = [&](TWindow& self) {
            ++detail.nChecks;
            detail.cNota = self.GetText();
            return !detail.cNota.empty();
        };
        detail.oDlg.Activate(scripted([&] {
            ASSERT_TRUE(waitActive(detail.oDlg.hWnd));
            // The outer form is still being activated, so the count is 2, and its modal loop keeps
            // LWRUNNING true.
            lNestedSeen = LWRUNNING() && DIALOGNESTING() == 2;
            EXPECT_TRUE(settle([&] { return GetFocus() == detail.oNota->hWnd; }));
            // A click on Conferma while the note is empty is dropped: the form stays.
            clickOn(GetDlgItem(detail.oDlg.hWnd, IDOK));
            SYSREFRESH();
            // The click went through Command's validation of the field being left; the empty note
            // failed, so the count is 1 and the form stays open.
            EXPECT_EQ(detail.nChecks, 1);
            EXPECT_TRUE(IsWindow(detail.oDlg.hWnd));
            clickOn(detail.oNota->hWnd);
            typeText("Filtro");
            // Enter in the note presses the default button, which validates and ends.
            pressKey(Qt::Key_Return);
        }));
        // Read after Activate has returned, once the detail form's modal loop is over.
        nDetail = resultOf(detail.oDlg);
        return 0;
    };
    HWND hCittaSeen = nullptr, hCitta = nullptr;
    std::string cClienteSeen, cCittaSeen;
    bool lFocusBack = false;
    outer.Activate(scripted([&] {
        ASSERT_TRUE(waitActive(outer.hWnd));
        EXPECT_TRUE(settle([&] { return GetFocus() == oCliente->hWnd; }));
        typeText("Rossi");
        pressKey(Qt::Key_Tab);
        hCittaSeen = GetFocus();
        hCitta = oCitta->hWnd;
        typeText("Roma");
        pressKey(Qt::Key_F2);
        // Becomes true if the focus goes back to the city field once the detail form has ended.
        lFocusBack = settle([&] { return GetFocus() == oCitta->hWnd; });
        cClienteSeen = oCliente->GetText();
        cCittaSeen = oCitta->GetText();
        // The outer form's OK has no bound object, so the click ends it with IDOK through End.
        clickOn(GetDlgItem(outer.hWnd, IDOK));
    }));

    EXPECT_EQ(hCittaSeen, hCitta);
    EXPECT_TRUE(lNestedSeen);
    EXPECT_EQ(nDetail, IDOK);
    EXPECT_EQ(detail.cNota, "Filtro");
    // Two checks: the refused click and the Enter that ended the form with "Filtro".
    EXPECT_EQ(detail.nChecks, 2);
    EXPECT_TRUE(lFocusBack);
    EXPECT_EQ(cClienteSeen, "Rossi");
    EXPECT_EQ(cCittaSeen, "Roma");
    EXPECT_EQ(resultOf(outer), IDOK);
    // After ending, the form has no window; the nesting count and modal flag are back to where
    // they started.
    EXPECT_EQ(outer.hWnd, nullptr);
    EXPECT_EQ(DIALOGNESTING(), 0);
    EXPECT_FALSE(LWRUNNING());
}

TEST(Dialogs, AClickOnACancellingControlSkipsTheValidationOfTheFieldBeingLeft) {
    struct Case {
        const char* name;
        bool lCancel;
        bool clickRuns;
    };
    // The same always-failing field is left by a click on an ordinary control and by one on a
    // control marked lCancel; only the second runs its click.
    const Case cases[] = {{"ordinary control", false, false}, {"cancelling control", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialog form;
        newForm(form, "FORMDEMO");
        TControl* oCliente = TControl::ReDefine(102, form);
        // This field never validates, so only the lCancel case lets the click through.
        oCliente->bValid = [](TWindow&) { return false; };
        bool lClicked = false;
        ActionControl* oDettagli = ActionControl::ReDefine(105, form, [&] { lClicked = true; });
        oDettagli->lCancel = c.lCancel;
        form.Activate(scripted([&] {
            ASSERT_TRUE(waitActive(form.hWnd));
            EXPECT_TRUE(settle([&] { return GetFocus() == oCliente->hWnd; }));
            clickOn(oDettagli->hWnd);
            SYSREFRESH();
            // The form has no bValid, so this end always succeeds.
            form.End(IDCANCEL);
        }));
        EXPECT_EQ(lClicked, c.clickRuns);
        EXPECT_EQ(resultOf(form), IDCANCEL);
    }
}

TEST(Dialogs, BValidKeepsAModalFormOpenOnEscapeAndOnTheCloseBox) {
    struct Case {
        const char* name;
        std::function<void(TDialog&)> close;
    };
    const Case cases[] = {
        {"Escape", [](TDialog&) { pressKey(Qt::Key_Escape); }},
        {"close box", [](TDialog& d) { frameOf(d.hWnd)->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialog form;
        newForm(form, "FORMDEMODETAIL");
        TControl::ReDefine(302, form);
        int nAsked = 0;
        bool lStayed = false;
        DialogActivateArgs act;
        // The first question is answered false and every later one true, so the first close
        // attempt must leave the form open and the second must end it.
        act.bValid = [&](TWindow&) { return ++nAsked > 1; };
        form.Activate(scripted(
            [&] {
                ASSERT_TRUE(waitActive(form.hWnd));
                c.close(form);
                SYSREFRESH();
                // True only if the first attempt was refused after exactly one question.
                lStayed = IsWindow(form.hWnd) && nAsked == 1;
                c.close(form);
            },
            act));
        EXPECT_TRUE(lStayed);
        EXPECT_EQ(nAsked, 2);
        // Both Escape and the close box end as cancelled.
        EXPECT_EQ(resultOf(form), IDCANCEL);
    }
}

TEST(Dialogs, ADialogWhoseWhenSaysNoReturnsCancelledWithoutShowing) {
    TDialog form;
    newForm(form, "FORMDEMODETAIL");
    const int nBefore = DIALOGNESTING();
    bool lInit = false;
    DialogActivateArgs act;
    // bWhen says no, so Activate must return without creating a window or calling bInit.
    act.bWhen = [](TWindow&) { return false; };
    act.bInit = [&](TWindow&) { lInit = true; };
    form.Activate(act);
    EXPECT_EQ(resultOf(form), IDCANCEL);
    EXPECT_FALSE(form.lVisible);
    EXPECT_FALSE(lInit);
    EXPECT_EQ(form.hWnd, nullptr);
    EXPECT_EQ(DIALOGNESTING(), nBefore);
}

TEST(Dialogs, TheWidenFlagStretchesTheFormAndItsControlsByTheSameFactor) {
    struct Measure {
        int nDlgWidth = 0, nLeft = 0, nWidth = 0, nTop = 0;
    };
    auto measure = [](bool lWiden) {
        TDialog form;
        newForm(form, "FORMDEMODETAIL");
        Measure m;
        DialogActivateArgs act;
        act.lResize16 = lWiden;
        // The measurements are taken in bInit, after Initiate has widened the form, and the posted
        // close then ends the modal loop.
        act.bInit = [&](TWindow& self) {
            m.nDlgWidth = self.nWidth();
            const std::vector<int> c = GETCOORS(GetDlgItem(self.hWnd, 302));
            m.nTop = c[0];
            m.nLeft = c[1];
            m.nWidth = c[3] - c[1] + 1;
            self.PostMsg(WM_CLOSE);
        };
        form.Activate(act);
        return m;
    };
    const Measure plain = measure(false), wide = measure(true);
    // The form's width, the control's left and its width must each scale by the same factor as
    // kWiden in Initiate; the top must stay.
    EXPECT_EQ(wide.nDlgWidth, int(plain.nDlgWidth * 1.16668));
    EXPECT_EQ(wide.nLeft, int(plain.nLeft * 1.16668));
    EXPECT_EQ(wide.nWidth, int(plain.nWidth * 1.16668));
    EXPECT_EQ(wide.nTop, plain.nTop);
}

TEST(InMemoryTemplates, TheHeaderHoldsTheCaptionInUtf16PaddedToFourBytes) {
    struct Case {
        const char* caption;
        std::size_t size;
    };
    // Sizes with no controls. The caption adds its UTF-16 units plus a terminator, and the total
    // is padded to four bytes: empty gives 24, "A" gives 26 padded to 28, "AB" gives 28, and
    // "Città" (5 units, 10 bytes beyond empty) gives 34 padded to 36.
    const Case cases[] = {{"", 24}, {"A", 28}, {"AB", 28}, {"Città", 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TDialog form;
        DialogArgs a;
        a.cCaption = c.caption;
        application();
        form.New(a);
        EXPECT_EQ(form.cToChar(nullptr).size(), c.size);
    }
}

TEST(InMemoryTemplates, ControlsCreatedBeforeTheWindowAreMadeFromTheTemplateAndBound) {
    TDialog form;
    DialogArgs a;
    a.nBottom = 150;
    a.nRight = 250;
    a.cCaption = "In memoria";
    application();
    form.New(a);
    // The control exists before the dialog does, so it has no window yet; Initiate binds it to the
    // item cToChar wrote.
    TControl* oEdit = TControl::New(form, "EDIT", "testo", 10, 10, 30, 120);
    EXPECT_EQ(oEdit->hWnd, nullptr);
    std::string cSeen, cClass;
    DialogActivateArgs act;
    // Inside bInit the control already has its window, its text comes from the template, and its
    // class is the one named in the template.
    act.bInit = [&](TWindow& self) {
        cSeen = oEdit->GetText();
        cClass = GetClassName(oEdit->hWnd);
        self.PostMsg(WM_CLOSE);
    };
    form.Activate(act);
    EXPECT_EQ(cSeen, "testo");
    EXPECT_EQ(cClass, "EDIT");
    EXPECT_EQ(form.cCaption, "In memoria");
}

TEST(ModelessDialogs, EndClosesThroughBValidAndActivateReturnsAtOnce) {
    TDialog form;
    newForm(form, "FORMDEMODETAIL");
    TControl* oNota = TControl::ReDefine(302, form);
    bool lAllow = false;
    DialogActivateArgs act;
    act.lModal = false;
    act.bValid = [&](TWindow&) { return lAllow; };
    // A modeless Activate returns with the dialog already visible and both it and its control
    // linked.
    form.Activate(act);
    ASSERT_NE(form.hWnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(form.hWnd));
    EXPECT_EQ(OWNDFROMHWND(form.hWnd), &form);
    EXPECT_EQ(OWNDFROMHWND(oNota->hWnd), oNota);
    HWND h = form.hWnd;
    // End posts a close that Close refuses while bValid answers false, so the window must still
    // exist after the queue is processed.
    form.End(IDOK);
    SYSREFRESH();
    EXPECT_TRUE(IsWindow(h));
    lAllow = true;
    form.End(IDOK);
    EXPECT_TRUE(settle([&] { return !IsWindow(h); }));
    EXPECT_EQ(resultOf(form), IDOK);
    // Destroying the window must release the slots of both the dialog and its control.
    EXPECT_EQ(slotOf(form), 0);
    EXPECT_EQ(slotOf(*oNota), 0);
}

TEST(FileSelection, TheChosenPathComesBackAndACancelledChoiceIsEmpty) {
    application();
    const std::string cDir = ::testing::TempDir() + "cgetfile";
    std::filesystem::create_directories(cDir);
    const std::string cFile = cDir + "/ARCHIVIO.ZIP";
    std::ofstream(cFile) << "zip";
    struct Case {
        const char* name;
        bool lCancel;
        std::string expected;
    };
    const Case cases[] = {{"chosen", false, cFile}, {"cancelled", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers the file dialog with the keyboard once it is up.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // Ticks before the file box is up and has a focused widget do nothing; the timer stops
            // after the first answer.
            if (!box || !QApplication::focusWidget()) return;
            answer.stop();
            if (!c.lCancel) {
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLocal8Bit(cFile.c_str()));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        answer.start(20);
        GetFileArgs a;
        a.cFilter = "File ZIP (*.zip)|*.zip|Tutti i file (*.*)|*.*";
        a.cTitle = "Ripristino";
        a.cInitDir = cDir;
        int nFilter = 0;
        a.pnFilterIndex = &nFilter;
        const xbase::Value v = CGETFILE(a);
        ASSERT_TRUE(v.isText());
        EXPECT_EQ(v.asText(), c.expected);
        // The filter index reports 1 for the first filter when a file is chosen, and 0 when the
        // choice is cancelled.
        EXPECT_EQ(nFilter, c.lCancel ? 0 : 1);
    }
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of statm is the resident size in pages, converted to KiB by the page size.
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int topLevelWindows() {
    int n = 0;
    // The callback returns true so that enumeration goes on through every top-level window.
    EnumWindows([&](HWND) {
        ++n;
        return true;
    });
    return n;
}

// Releases the widgets the layer hands to Qt for deferred deletion, as the program's own loop
// does between one dialog and the next (without it, a thousand dialogs run back to back from a
// test body keep every widget until the end, which only raises the memory's high-water mark).
void flushDeletions() {
    SYSREFRESH();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DialogLeaks, AThousandDialogsOpenedAndClosedLeaveNothingBehind) {
    application();
    auto runOne = [] {
        TDialog form;
        newForm(form, "FORMDEMO");
        // bValid always passes, so closing is never refused in the loop.
        TControl::ReDefine(102, form)->bValid = [](TWindow&) { return true; };
        TControl::ReDefine(104, form);
        DialogActivateArgs act;
        // Each form closes itself from bInit by posting a close, so each one ends without input.
        act.bInit = [](TWindow& self) { self.PostMsg(WM_CLOSE); };
        form.Activate(act);
        flushDeletions();
        return resultOf(form);
    };
    // The baseline is taken after fifty warm-up runs, so anything made once on first use is
    // already in it.
    for (int n = 0; n < 50; ++n) runOne();
    flushDeletions();
    const int nLive = liveWindows(), nTop = topLevelWindows();
    const std::size_t nHandles = liveWindowCount();
    const qsizetype nWidgets = QApplication::allWidgets().size();
    const std::size_t nSlots = GETALLWIN().size();
    const long nKiB = residentKiB();
    int nCancelled = 0;
    // Every run must end cancelled by its posted close.
    for (int n = 0; n < 1000; ++n) nCancelled += runOne() == IDCANCEL;
    flushDeletions();
    const long nGrowth = residentKiB() - nKiB;
    // The before and after figures are printed whether or not the checks pass.
    std::printf("live-window list %d -> %d entries (%zu -> %zu slots), window handles %zu -> %zu, "
                "top-level windows %d -> %d, Qt widgets %lld -> %lld, resident memory %ld KiB -> %ld KiB\n",
                nLive, liveWindows(), nSlots, GETALLWIN().size(), nHandles, liveWindowCount(), nTop,
                topLevelWindows(), (long long)nWidgets, (long long)QApplication::allWidgets().size(), nKiB, nKiB + nGrowth);
    EXPECT_EQ(nCancelled, 1000);
    // Each count must be back to its baseline after a thousand dialogs.
    EXPECT_EQ(liveWindows(), nLive);
    EXPECT_EQ(GETALLWIN().size(), nSlots);
    EXPECT_EQ(topLevelWindows(), nTop);
    EXPECT_EQ(liveWindowCount(), nHandles);
    EXPECT_EQ(QApplication::allWidgets().size(), nWidgets);
#ifndef __SANITIZE_ADDRESS__
    // A leak of one window, font or control per dialog would show as several megabytes here.
    // (The address sanitizer holds freed memory in quarantine, so the figure means nothing there.)
    EXPECT_LT(nGrowth, 1024);
#endif
}

// Answers the message box the framework shows before it stops the program.
void answerTheMessageBox() {
    application();
    // Every 20 ms, Return is pressed on any modal widget, so the box shown before the stop is
    // dismissed and the child process can exit.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
    });
    timer->start(20);
}

TEST(DialogDeathTest, ATemplateItemMissingForABoundControlStopsTheProgram) {
    // The threadsafe style runs the death test in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            answerTheMessageBox();
            TDialog form;
            newForm(form, "FORMDEMODETAIL");
            TControl::ReDefine(999, form);
            form.Activate();
        },
        ::testing::ExitedWithCode(1), "Id not found: 999;Function: .*TestBody.*  Line: [0-9]+");
}

TEST(DialogDeathTest, AMissingTemplateStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            answerTheMessageBox();
            TDialog form;
            newForm(form, "NESSUNO");
            form.Activate();
        },
        ::testing::ExitedWithCode(1), "Resource not found: NESSUNO");
}

TEST(DialogDeathTest, TwoControlsWithOneIdentifierStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            answerTheMessageBox();
            TDialog form;
            newForm(form, "FORMDEMODETAIL");
            TControl::ReDefine(302, form);
            TControl::ReDefine(302, form);
        },
        ::testing::ExitedWithCode(1), "Duplicate id 302;Function: .*  Line: [0-9]+");
}

}  // namespace
}  // namespace ui
