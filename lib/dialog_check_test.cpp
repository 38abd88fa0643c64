// The closing check on real forms driven by real keys and clicks: a modified form questioned on
// Escape, an unmodified one closing at once, refused fields marked by a red line under them with
// the focus on them, and the one-value prompt writing back only when confirmed.
#include "lib/dialog_check.h"

#include <gtest/gtest.h>

#include "lib/msgget.h"
#include "lib/prompt_test_support.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/widget_access.h"
#include "platform/gui/win_window.h"
#include "ui/get.h"
#include "ui/set_get.h"
#include "xbase/blanks.h"

namespace lib {
namespace {

using testing::answerBox;
using testing::ShownBox;
using ui::testing::later;
using ui::testing::pressKey;
using ui::testing::settle;
using ui::testing::typeText;
using xbase::Value;

QWidget* clientOf(platform::HWND hWnd)
{
    return platform::clientWidgetOf(hWnd);
}

// Whether the strip just below a control shows red on the dialog.
bool redUnder(ui::TControl& oCtl)
{
    // With no client widget there is nothing to inspect, and the answer is no.
    QWidget* client = clientOf(oCtl.oWnd->hWnd);
    if (!client) return false;
    const QImage shot = client->grab().toImage();
    const std::vector<int> c = ui::GETCOORS(oCtl.hWnd);
    // This samples the middle column, one row below the control's bottom edge, which is the first
    // row of the strip that refuse draws in.
    const QColor seen = shot.pixelColor((c[1] + c[3]) / 2, c[2] + 1);
    return seen == QColor(255, 0, 0);
}

// The focus comes back to a dialog once Qt has activated it again after a message box.
bool focusComesTo(const ui::TControl& oCtl)
{
    return settle([&] { return platform::GetFocus() == oCtl.hWnd; });
}

// Waits until a window has been painted once: a line drawn under a field before that would be
// painted over by the first paint.
bool painted(platform::HWND hWnd)
{
    return settle([hWnd] {
        // GetUpdateRect with a null rectangle returns zero once nothing is left waiting to be
        // painted.
        return platform::IsWindow(hWnd) && !platform::GetUpdateRect(hWnd, nullptr);
    });
}

// A key pressed on a control's own widget.
void keyOn(const ui::TControl& oCtl, Qt::Key key) { QTest::keyClick(ui::testing::inputOf(oCtl.hWnd), key); }

// Ending a form with this code, rather than IDOK or IDCANCEL, lets Run tell a form the steps left
// open apart from one that closed.
constexpr platform::LRESULT kLeftOpen = 99;

// The two-field demonstration form, closed under VALID(form, true); fields mark it modified.
// The second field takes the value, picture and validation given.
struct Form {
    ui::TDialog oDlg;
    Value vName = Value::text(std::string(20, ' '));
    Value vCity;
    ui::TGet* oName = nullptr;
    ui::TGet* oCity = nullptr;
    explicit Form(std::function<bool(ui::TGet&)> bCityValid = {}, Value vCityStart = Value::text(std::string(20, ' ')),
                  std::string cCityPicture = {})
        : vCity(std::move(vCityStart))
    {
        ui::testing::application();
        ui::DialogArgs a;
        a.cResName = "FORMDEMO";
        oDlg.New(a);
        ui::GetArgs g;
        // VALID questions a cancelled form only when lModify is set, so typing into either field
        // is what makes Escape ask.
        g.bChange = [this](const Value&, const Value&, ui::TGet&) { oDlg.lModify = true; };
        // The CTL test expects oName at position 1 and oCity at position 2, which is the order in
        // which they are defined here.
        oName = ui::TGet::ReDefine(102, ui::VarAccessor(vName), oDlg, g);
        // The same arguments are reused, so the second field also keeps bChange, and only it gets
        // the validation and picture.
        g.bValid = std::move(bCityValid);
        g.cPicture = std::move(cCityPicture);
        oCity = ui::TGet::ReDefine(104, ui::VarAccessor(vCity), oDlg, g);
    }
    // Runs the form with the steps queued one after the other once it is up (and painted), the
    // event loop running between them; a form the steps leave open is ended. Answers how the
    // form ended.
    platform::LRESULT Run(std::vector<std::function<void()>> steps)
    {
        ui::DialogActivateArgs act;
        act.bValid = [this](ui::TWindow&) {
            // lEnding_ is recorded so that steps still queued stop once the form may close.
            lEnding_ = VALID(oDlg, true);
            return lEnding_;
        };
        act.bInit = [this, steps](ui::TWindow&) -> std::optional<bool> {
            // later queues the work until Activate's loop is running; the shared alive flag stops
            // it if the Form has already been destroyed.
            later([this, steps, alive = alive_] {
                if (!*alive) return;
                EXPECT_TRUE(painted(oDlg.hWnd));
                Next(steps, 0);
            });
            return std::nullopt;
        };
        oDlg.Activate(act);
        // When nResult holds no LRESULT, the answer is −1.
        const auto* nEnd = std::get_if<platform::LRESULT>(&oDlg.nResult);
        return nEnd ? *nEnd : -1;
    }
    platform::LRESULT Run(std::function<void()> step) { return Run(std::vector{std::move(step)}); }

private:
    void Next(std::vector<std::function<void()>> steps, std::size_t n)
    {
        // Once the closing check has let the form go, no further step runs against it.
        if (lEnding_) return;
        if (n < steps.size()) {
            steps[n]();
            // Each step is followed by the next one through later, so the event loop runs in
            // between and message boxes, focus changes and painting can happen.
            later([this, steps, n, alive = alive_] {
                if (*alive) Next(steps, n + 1);
            });
            return;
        }
        // Left open: ended with a value no button gives, so that the tests go on.
        oDlg.bValid = nullptr;
        oDlg.End(kLeftOpen);
    }
    // Set once the closing check let the form close.
    bool lEnding_ = false;
    // Steps still queued when the form has gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    // Lambdas still queued see the flag and do nothing, instead of touching a destroyed Form.
    ~Form() { *alive_ = false; }
};

TEST(ClosingCheck, EscapeOnAnUnmodifiedFormClosesItWithoutAQuestion)
{
    Form f;
    ShownBox shown;
    // An answer is prepared in case a box appears; shown.shown stays false when none does.
    answerBox(shown, "No", {}, 20);
    EXPECT_EQ(f.Run([&] {
        ASSERT_TRUE(focusComesTo(*f.oName));
        keyOn(*f.oName, Qt::Key_Escape);
    }),
              platform::IDCANCEL);
    // Any prepared answer left unused is dropped so that it cannot answer a box in a later test.
    testing::dropPendingAnswers();
    EXPECT_FALSE(shown.shown);
}

TEST(ClosingCheck, EscapeOnAModifiedFormAsksAndNoKeepsItOpenWithTheFocusBack)
{
    Form f;
    ShownBox first, second;
    bool lOpenAfterNo = false, lFocusBack = false;
    const platform::LRESULT nEnd = f.Run({[&] {
                                              ASSERT_TRUE(focusComesTo(*f.oName));
                                              // Typing in the city field calls bChange and sets
                                              // lModify, so the Escape that follows must ask.
                                              keyOn(*f.oName, Qt::Key_Tab);
                                              ASSERT_TRUE(focusComesTo(*f.oCity));
                                              typeText("ROMA");
                                              answerBox(first, "No");
                                              keyOn(*f.oCity, Qt::Key_Escape);
                                          },
                                          [&] {
                                              // This runs in a later step, after the loop has
                                              // handled the No, to see the form still open and the
                                              // focus back on the city.
                                              lOpenAfterNo = platform::IsWindow(f.oDlg.hWnd);
                                              lFocusBack = focusComesTo(*f.oCity);
                                          },
                                          [&] {
                                              // This time Yes is answered, so VALID allows the
                                              // close and the form ends as cancelled.
                                              answerBox(second, "Sì");
                                              keyOn(*f.oCity, Qt::Key_Escape);
                                          }});
    EXPECT_EQ(first.text, "Annullo le modifiche?");
    EXPECT_EQ(first.defaultButton, "No");
    EXPECT_TRUE(lOpenAfterNo);
    EXPECT_TRUE(lFocusBack) << "the field that had the focus has it again";
    EXPECT_EQ(second.text, "Annullo le modifiche?");
    EXPECT_EQ(nEnd, platform::IDCANCEL) << "closed after Sì";
}

TEST(ClosingCheck, RefusedFieldsAreMarkedInRedWithTheMessageAndGetTheFocus)
{
    struct Case {
        const char* name;
        Value vCity;
        const char* picture;
        std::function<bool(ui::TGet&)> bValid;
        const char* message;
    };
    // One case leaves the city blank, which its own check refuses. In the other, 12345 does not
    // fit the three-digit picture.
    const std::vector<Case> cases = {
        {"own check", Value::text(std::string(20, ' ')), "",
         [](ui::TGet& self) { return xbase::trimBlanks(self.VarGet().asText()) != ""; }, "Campo non valido."},
        {"number wider than its picture", Value::number(12345, 5, 0), "999", {}, "Numero troppo grande."},
    };
    for (const Case& c : cases) {
        Form f(c.bValid, c.vCity, c.picture);
        ShownBox shown;
        bool lRed = false, lValid = true, lFocus = false, lErased = false;
        f.Run([&] {
            ASSERT_TRUE(focusComesTo(*f.oName));
            typeText("ROSSI");
            // The callback runs while the message is still up, which is the only time the red line
            // is there to sample.
            answerBox(shown, "OK", [&] { lRed = redUnder(*f.oCity); });
            // VALID2 is called directly rather than through the closing check, so the form stays
            // open and Next ends it with kLeftOpen.
            lValid = VALID2(f.oDlg);
            lFocus = focusComesTo(*f.oCity);
            // The line should vanish once the invalidated strip has been repainted.
            lErased = settle([&] { return !redUnder(*f.oCity); });
        });
        EXPECT_EQ(shown.text, c.message) << c.name;
        EXPECT_TRUE(lRed) << c.name << ": a red line under the field while the message is up";
        EXPECT_FALSE(lValid) << c.name;
        EXPECT_TRUE(lFocus) << c.name;
        EXPECT_TRUE(lErased) << c.name << ": and gone afterwards";
    }
}

TEST(ClosingCheck, FieldsThatPassLetTheFormClose)
{
    // The city must not be blank. "ROMA" is typed while the city field has the focus and has not
    // yet been assigned to its variable.
    Form f([](ui::TGet& self) { return xbase::trimBlanks(self.VarGet().asText()) != ""; });
    bool lValid = false;
    ShownBox shown;
    answerBox(shown, "OK", {}, 20);
    f.Run([&] {
        ASSERT_TRUE(focusComesTo(*f.oName));
        keyOn(*f.oName, Qt::Key_Tab);
        typeText("ROMA");
        // This sets Cargo as the confirming button would, so VALID assigns the pending edit and
        // then validates.
        f.oDlg.Cargo = kCargoConfirm;
        lValid = VALID(f.oDlg, true);
    });
    testing::dropPendingAnswers();
    EXPECT_TRUE(lValid) << "the text typed in the field with the focus is taken before the check";
    EXPECT_FALSE(f.oDlg.Cargo.has_value());
    EXPECT_FALSE(shown.shown);
}

TEST(ClosingCheck, ItemAndCtlFindControlsByIdentifierPositionAndName)
{
    Form f;
    // CTL compares names ignoring ASCII case, so "CCITTA" finds this field.
    f.oCity->cVarName = "cCitta";
    EXPECT_EQ(ITEM(f.oDlg, 104), f.oCity);
    EXPECT_EQ(ITEM(f.oDlg, 999), nullptr);
    EXPECT_EQ(CTL(f.oDlg, 1), f.oName);
    EXPECT_EQ(CTL(f.oDlg, 2), f.oCity);
    EXPECT_EQ(CTL(f.oDlg, 3), nullptr);
    EXPECT_EQ(CTL(f.oDlg, 0), nullptr);
    EXPECT_EQ(CTL(f.oDlg, std::string_view("CCITTA")), f.oCity);
    EXPECT_EQ(CTL(f.oDlg, std::string_view("cNome")), nullptr);
}

TEST(ClosingCheck, RefreshAllShowsValuesThatChangedBehindTheFields)
{
    Form f;
    std::string cShown;
    f.Run([&] {
        // The variable changes without the field knowing, and only REFRESHALL makes the new value
        // show.
        f.vCity = Value::text("MILANO");
        REFRESHALL(f.oDlg);
        cShown = f.oCity->GetText();
    });
    EXPECT_EQ(xbase::trimRight(cShown), "MILANO");
}

// The prompt: what is typed, how it is closed, and what comes back.
struct PromptCase {
    const char* name;
    Value start;
    const char* picture;
    const char* typed;
    int closeBy;  // 201 Conferma, 202 Annulla, 0 Escape
    bool answer;
    Value after;
};

TEST(MsgGet, WritesTheValueBackOnlyWhenConfirmed)
{
    ui::testing::application();
    // The "@!" picture turns typed letters to upper case, so "abc" comes back as "ABC".
    const std::vector<PromptCase> cases = {
        {"confirmed", Value::text("     "), "", "ROSSI", 201, true, Value::text("ROSSI")},
        {"cancelled", Value::text("     "), "", "ROSSI", 202, false, Value::text("     ")},
        {"escape", Value::text("     "), "", "ROSSI", 0, false, Value::text("     ")},
        {"upper-case picture", Value::text("   "), "@!", "abc", 201, true, Value::text("ABC")},
    };
    for (const PromptCase& c : cases) {
        Value v = c.start;
        std::string cTitle, cPrompt;
        // MSGGET blocks in its own dialog loop, so the typing and the closing are queued
        // beforehand and run inside that loop. Control 101 is the prompt's label.
        later([&] {
            const platform::HWND hDlg = platform::GetActiveWindow();
            cTitle = platform::GetWindowText(hDlg);
            cPrompt = platform::GetWindowText(platform::GetDlgItem(hDlg, 101));
            typeText(c.typed);
            if (c.closeBy) ui::testing::clickOn(platform::GetDlgItem(hDlg, c.closeBy));
            else pressKey(Qt::Key_Escape);
        });
        EXPECT_EQ(MSGGET("Ricerca", "Codice da cercare:", v, c.picture), c.answer) << c.name;
        // Unless the prompt was confirmed, the variable keeps its starting value.
        EXPECT_EQ(v, c.after) << c.name;
        EXPECT_EQ(cTitle, "Ricerca");
        EXPECT_EQ(cPrompt, "Codice da cercare:");
    }
}

TEST(MsgGet, AnImpossibleDateKeepsThePromptOpenWithTheFieldMarked)
{
    ui::testing::application();
    struct Case {
        Value start;
        const char* picture;
        const char* typed;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Value::date(0), "", "31022024", "Data non valida."},
        {Value::date(0), "", "00132024", "Data non valida."},
    };
    for (const Case& c : cases) {
        Value v = c.start;
        ShownBox shown;
        bool lRed = false, lOpen = false, lFocus = false;
        later([&] {
            const platform::HWND hDlg = platform::GetActiveWindow();
            auto* oDlg = dynamic_cast<ui::TDialog*>(ui::OWNDFROMHWND(hDlg));
            ASSERT_NE(oDlg, nullptr);
            ui::TControl* oField = ITEM(*oDlg, 102);
            ASSERT_NE(oField, nullptr);
            EXPECT_TRUE(painted(hDlg));
            typeText(c.typed);
            answerBox(shown, "OK", [&] { lRed = redUnder(*oField); });
            // Control 201 confirms. The refusal keeps the prompt open; then control 202 cancels it
            // so that MSGGET returns.
            ui::testing::clickOn(platform::GetDlgItem(hDlg, 201));
            settle([&] { return shown.shown; });
            lOpen = platform::IsWindow(hDlg);
            lFocus = focusComesTo(*oField);
            ui::testing::clickOn(platform::GetDlgItem(hDlg, 202));
        });
        EXPECT_FALSE(MSGGET("Data", "Dal giorno:", v, c.picture)) << c.message;
        EXPECT_EQ(shown.text, c.message);
        EXPECT_TRUE(lRed) << c.message;
        EXPECT_TRUE(lOpen) << c.message;
        EXPECT_TRUE(lFocus) << c.message;
        EXPECT_EQ(v, c.start) << "nothing written back";
    }
}

TEST(MsgGet, Screenshot)
{
    ui::testing::application();
    Value v = Value::text(std::string(10, ' '));
    later([&] {
        const platform::HWND hDlg = platform::GetActiveWindow();
        typeText("BRAMBILLA");
        // A condition that never holds makes settle wait its whole time, which gives the prompt
        // time to paint before the capture.
        settle([] { return false; });
        testing::saveArtefact(ui::testing::frameOf(hDlg)->grab().toImage(), "msgget.png");
        ui::testing::clickOn(platform::GetDlgItem(hDlg, 201));
    });
    EXPECT_TRUE(MSGGET("Ricerca cliente", "Ragione sociale:", v));
    // The field keeps the variable's width of ten, so the nine letters typed come back padded with
    // one blank.
    EXPECT_EQ(v, Value::text("BRAMBILLA "));
}

}  // namespace
}  // namespace lib
