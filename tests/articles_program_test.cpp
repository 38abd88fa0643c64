// The real program in-process on a fresh folder, driven only by key and mouse events: the
// articles archive from the menu through its list and form, the closing checks and messages,
// type-ahead in the list, and maintenance from the menu; then the command-line tool finds the
// archives clean and holding exactly what was typed.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/main_window.h"
#include "app/startup.h"
#include "lib/private_folder.h"
#include "lib/user_prompt.h"
#include "lib/window_prompt.h"
#include "platform/gui/gui_test_support.h"
#include "storage/commands.h"
#include "tests/cli_tool.h"
#include "tests/program_script.h"
#include "tests/scratch_folder.h"

namespace {

using namespace program_testing;
using testing_support::runTool;
using testing_support::ScratchFolder;

constexpr int kGrid = 101, kClose = 201, kAdd = 202, kEdit = 203, kDelete = 204;
constexpr int kCode = 101, kDescription = 102, kPrice = 103, kConfirm = 201, kCancel = 202;

class ArticlesProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::application();
        previousPrompt_ = lib::installWindowPrompt();
        app::INIT();
    }
    void TearDown() override { lib::setUserPrompt(previousPrompt_); }

    // Runs the program until its window is closed; the script closes it as its last step.
    void RunProgram()
    {
        script.step("close the main window", [] { return shownDialog("ARTICOLI") == nullptr && !shownBox(); },
                    [] { ui::WNDMAIN()->End(); });
        script.start();
        EXPECT_TRUE(app::MAIN());
        app::EXIT();
        EXPECT_TRUE(script.finished()) << "steps done: " << script.done().size();
    }

    // The current record's article code in the list's work area.
    static std::string CurrentCode()
    {
        const std::string c = storage::FIELDGET(storage::FIELDPOS("CODART")).asText();
        return c.substr(0, c.find_last_not_of(' ') + 1);
    }

    static bool Shown(const char* cResName) { return shownDialog(cResName) != nullptr; }
    static auto ListShown()
    {
        return [] { return Shown("ARTICOLI") && !Shown("ARTICOLO") && !shownBox(); };
    }
    static auto BoxSays(std::string cText)
    {
        return [cText] { return boxText() == cText; };
    }

    // Steps that open the list from the menu.
    void OpenArticles()
    {
        script.step("the program is ready", [] { return app::mainWindowReady(); },
                    [] { clickMenu(ui::WNDMAIN()->hWnd, "&Modifica"); });
        script.step("the Modifica menu is open", [] { return shownMenu() != nullptr; },
                    [] { QTest::keyClick(shownMenu(), Qt::Key_R); });
    }

    // Steps that add one article through the form.
    void AddArticle(const char* cCode, const char* cDescription, const char* cPrice)
    {
        script.step(std::string("the list, to add ") + cCode, ListShown(), [] { click(itemOf("ARTICOLI", kAdd)); });
        script.step(std::string("the form for ") + cCode, [] { return Shown("ARTICOLO"); },
                    [=] {
                        typeInto(itemOf("ARTICOLO", kCode), cCode);
                        typeInto(itemOf("ARTICOLO", kDescription), cDescription);
                        typeInto(itemOf("ARTICOLO", kPrice), cPrice);
                        click(itemOf("ARTICOLO", kConfirm));
                    });
    }

    // Adds three articles whose codes begin with A, B A and B R.
    void AddThree()
    {
        AddArticle("ab", "Anello di tenuta", "2.5");
        AddArticle("BA1", "Bullone M6", "0.4");
        AddArticle("BR2", "Bronzina", "12.3");
    }

    ScratchFolder folder{"articles_program"};
    Script script;
    std::shared_ptr<lib::UserPrompt> previousPrompt_;
};

TEST_F(ArticlesProgramTest, ArticlesAreAddedEditedAndDeletedByKeysAndClicksAndTheArchivesStayClean)
{
    std::filesystem::file_time_type built;
    OpenArticles();
    // On the empty list Modifica and Elimina are disabled: a click does nothing.
    script.step("the empty list", ListShown(),
                [] {
                    EXPECT_FALSE(platform::IsWindowEnabled(itemOf("ARTICOLI", kEdit)));
                    EXPECT_FALSE(platform::IsWindowEnabled(itemOf("ARTICOLI", kDelete)));
                    click(itemOf("ARTICOLI", kEdit));
                    click(itemOf("ARTICOLI", kDelete));
                    EXPECT_FALSE(Shown("ARTICOLO"));
                    EXPECT_EQ(shownBox(), nullptr);
                });
    AddThree();

    // A code that differs from another only in case is a duplicate: refused, the form again.
    AddArticle("ba1", "Doppione", "1");
    script.step("the duplicate refused", BoxSays("Codice articolo già presente."), [] { pressBoxButton("OK"); });
    script.step("the form shown again with what was typed",
                [] { return Shown("ARTICOLO") && !shownBox(); },
                [] {
                    EXPECT_EQ(platform::GetWindowText(itemOf("ARTICOLO", kDescription)), "Doppione");
                    click(itemOf("ARTICOLO", kCancel));
                });

    // A blank code: refused on Conferma with the focus on the code.
    script.step("the list, to add a blank code", ListShown(), [] { click(itemOf("ARTICOLI", kAdd)); });
    script.step("an empty form", [] { return Shown("ARTICOLO"); },
                [] {
                    typeInto(itemOf("ARTICOLO", kDescription), "Senza codice");
                    click(itemOf("ARTICOLO", kConfirm));
                });
    script.step("the blank code refused", BoxSays("Campo non valido."), [] { pressBoxButton("OK"); });
    script.step("the focus on the code", [] { return Shown("ARTICOLO") && !shownBox(); },
                [] {
                    EXPECT_EQ(platform::GetFocus(), itemOf("ARTICOLO", kCode));
                    click(itemOf("ARTICOLO", kCancel));
                });
    // The form was modified: cancelling asks, No keeps it open, Yes closes it.
    script.step("cancelling asks", BoxSays("Annullo le modifiche?"), [] { pressBoxButton("No"); });
    script.step("the form still open", [] { return Shown("ARTICOLO") && !shownBox(); },
                [] { click(itemOf("ARTICOLO", kCancel)); });
    script.step("cancelling asks again", BoxSays("Annullo le modifiche?"), [] { pressBoxButton("Sì"); });

    // Only the case of a code changed: accepted without a duplicate check. The list stays on the
    // last article added; Home goes to the first row, "ab".
    script.step("the list, to edit ab", ListShown(),
                [] {
                    EXPECT_EQ(CurrentCode(), "BR2");
                    const HWND hGrid = itemOf("ARTICOLI", kGrid);
                    click(hGrid);
                    key(hGrid, Qt::Key_Home);
                    EXPECT_EQ(CurrentCode(), "ab");
                    click(itemOf("ARTICOLI", kEdit));
                });
    script.step("the form of ab", [] { return Shown("ARTICOLO"); },
                [] {
                    EXPECT_EQ(platform::GetWindowText(shownDialog("ARTICOLO")->hWnd), "Modifica");
                    typeInto(itemOf("ARTICOLO", kCode), "AB");
                    click(itemOf("ARTICOLO", kConfirm));
                });

    // Down from the first row, AB, to BA1.
    script.step("the list, to move down", ListShown(),
                [] {
                    const HWND hGrid = itemOf("ARTICOLI", kGrid);
                    click(hGrid);
                    key(hGrid, Qt::Key_Home);
                    key(hGrid, Qt::Key_Down);
                    EXPECT_EQ(CurrentCode(), "BA1");
                });

    // Delete BA1 with its confirmation.
    script.step("the list, to delete", ListShown(), [] { click(itemOf("ARTICOLI", kDelete)); });
    script.step("the deletion asks", BoxSays("Confermi la cancellazione?"), [] { pressBoxButton("OK"); });
    // The code of a deleted article is free again.
    AddArticle("ba1", "Bullone M8", "0.5");

    // A modified form cancelled with Escape asks too; Sì discards the change.
    script.step("the list, to edit and cancel", ListShown(), [] { click(itemOf("ARTICOLI", kEdit)); });
    script.step("the form, changed then cancelled", [] { return Shown("ARTICOLO"); },
                [] {
                    typeInto(itemOf("ARTICOLO", kDescription), "Cambiata");
                    key(itemOf("ARTICOLO", kDescription), Qt::Key_Escape);
                });
    script.step("cancelling the change asks", BoxSays("Annullo le modifiche?"), [] { pressBoxButton("Sì"); });
    script.step("the list, to close it", ListShown(), [] { click(itemOf("ARTICOLI", kClose)); });

    // Maintenance from the menu, after its question.
    script.step("the list closed", [] { return !Shown("ARTICOLI"); },
                [] { clickMenu(ui::WNDMAIN()->hWnd, "&Servizio"); });
    script.step("the Servizio menu is open", [] { return shownMenu() != nullptr; },
                [&built] {
                    built = std::filesystem::last_write_time("ARTICOLI.NTX");
                    QTest::keyClick(shownMenu(), Qt::Key_M);
                });
    // The question's ";" are line breaks.
    script.step("maintenance asks", [] { return boxText().find("Confermi l'operazione?") != std::string::npos; },
                [] {
                    EXPECT_EQ(boxText().find(';'), std::string::npos) << boxText();
                    EXPECT_NE(boxText().find("potrebbe\nrichiedere del tempo.\nConfermi"), std::string::npos) << boxText();
                    pressBoxButton("OK");
                });
    // The articles' index is the last one built anew.
    script.step("maintenance done",
                [&built] {
                    return std::filesystem::last_write_time("ARTICOLI.NTX") != built &&
                           lib::userPrompt().waitText().empty();
                },
                [] {});
    RunProgram();

    EXPECT_FALSE(std::filesystem::exists(lib::SETTEMP())) << "the private temporary folder went at exit";
    const auto check = runTool({"verifica", "."});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const auto dump = runTool({"esporta", ".", "ARTICOLI"});
    EXPECT_EQ(dump.out,
              "CODICE,CODART,DESCRIZ,PREZZO\n"
              "         1,AB,Anello di tenuta,2.50\n"
              "         3,BR2,Bronzina,12.30\n"
              "         4,ba1,Bullone M8,0.50\n");
}

// Type-ahead in the list: each printable key extends the searched text, Backspace takes the last
// letter back.
TEST_F(ArticlesProgramTest, TypingInTheListMovesToTheFirstArticleStartingWithWhatWasTyped)
{
    std::vector<std::string> aSeen;  // codes under the cursor after each key
    OpenArticles();
    AddThree();
    script.step("the list, to search", ListShown(),
                [&aSeen] {
                    const HWND hGrid = itemOf("ARTICOLI", kGrid);
                    click(hGrid);
                    key(hGrid, Qt::Key_Home);
                    for (Qt::Key k : {Qt::Key_B, Qt::Key_R, Qt::Key_Backspace}) {
                        key(hGrid, k);
                        aSeen.push_back(CurrentCode());
                    }
                    click(itemOf("ARTICOLI", kClose));
                });
    RunProgram();
    EXPECT_EQ(aSeen, (std::vector<std::string>{"BA1", "BR2", "BA1"}));
}

// A table that cannot be opened: the error dialog tells which file, the list gives up through its
// protected block, and the program goes on.
TEST_F(ArticlesProgramTest, AMissingArticlesTableIsReportedAndTheProgramGoesOn)
{
    script.step("the program is ready", [] { return app::mainWindowReady(); },
                [] {
                    std::filesystem::remove("ARTICOLI.DBF");
                    clickMenu(ui::WNDMAIN()->hWnd, "&Modifica");
                });
    script.step("the Modifica menu is open", [] { return shownMenu() != nullptr; },
                [] { QTest::keyClick(shownMenu(), Qt::Key_R); });
    script.step("the error is told", [] { return boxText().find("Impossibile aprire il file") != std::string::npos; },
                [] {
                    EXPECT_NE(boxText().find("ARTICOLI"), std::string::npos) << boxText();
                    pressBoxButton("OK");
                });
    script.step("no list, the program still running", [] { return !shownBox(); },
                [] {
                    EXPECT_FALSE(Shown("ARTICOLI"));
                    EXPECT_TRUE(app::mainWindowReady());
                    EXPECT_FALSE(storage::USED()) << "the list closed its work area";
                });
    RunProgram();
}

}  // namespace
