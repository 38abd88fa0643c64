// The clients and machines archives end to end, by key and mouse events on their real lists and
// forms: clients added with the same name, a blank VAT number accepted and a wrong check digit
// refused with the focus on the field, the province upper-cased and the postal code and phones
// keeping digits only as typed, notes of several lines kept through save and reopen; machines
// with the same name and serial number and a year of any text; then the archive check is clean
// and the export shows the values as typed. Two copies of the program adding a client at the
// same moment get distinct consecutive codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "app/demo_data.h"
#include "app/schemas.h"
#include "app/upgrade.h"
#include "lib/engine_settings.h"
#include "lib/net_error.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "platform/gui/widget_access.h"
#include "records/clients.h"
#include "records/machines.h"
#include "storage/commands.h"
#include "tests/cli_tool.h"
#include "tests/program_script.h"
#include "tests/table_fixture.h"
#include "xbase/blanks.h"

namespace {

using namespace program_testing;
using testing_support::runTool;
using xbase::Value;

std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// A valid VAT number and the same with its check digit one off.
const std::string kVat = app::vatNumber(1234567890);
std::string wrongVat() {
    std::string v = kVat;
    v.back() = char('0' + (v.back() - '0' + 1) % 10);
    return v;
}

std::string shownText(const char* cResName, int nId) { return platform::GetWindowText(itemOf(cResName, nId)); }

// Every record of a table in record order, each as its fields' texts (memos included).
std::vector<std::vector<std::string>> records(const char* cTable) {
    std::vector<std::vector<std::string>> all;
    lib::DBOPEN(true, {}, cTable, Value::text("LETTURA"), true, true);
    for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP()) {
        std::vector<std::string> r;
        for (int i = 1; i <= storage::FCOUNT(); ++i) r.push_back(trimmed(storage::FIELDGET(i).asText()));
        all.push_back(r);
    }
    lib::DBCLOSE("LETTURA");
    return all;
}

class ArchivesTest : public testing_support::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        platform::testing::application();
        ASSERT_TRUE(app::CREATEDB(app::archiveSchemas(), false));
    }
    // Runs the list while the script drives it; the script must have closed it at the end.
    void RunList(void (*list)(), Script& script) {
        script.start();
        list();
        EXPECT_TRUE(script.finished()) << "last step: " << (script.done().empty() ? "" : script.done().back());
    }
};

// The client form filled field by field; the VAT number and the notes as given.
void fillClient(const char* cName, const std::string& cVat, bool lNotes) {
    typeInto(itemOf("CLIENTE", 101), cName);
    typeInto(itemOf("CLIENTE", 102), "Via Roma 1");
    typeInto(itemOf("CLIENTE", 103), "Milano");
    typeInto(itemOf("CLIENTE", 104), "2a01b00x7");
    typeInto(itemOf("CLIENTE", 105), "mi");
    typeInto(itemOf("CLIENTE", 106), "02-555.1234");
    typeInto(itemOf("CLIENTE", 107), "333 1234567");
    typeInto(itemOf("CLIENTE", 108), "rossi@example.it");
    typeInto(itemOf("CLIENTE", 109), cVat.c_str());
    if (lNotes) {
        click(itemOf("CLIENTE", 110));
        QWidget* w = ui::testing::inputOf(itemOf("CLIENTE", 110));
        QTest::keyClicks(w, "Prima riga");
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, "Seconda riga");
    }
}

bool onlyList(const char* cList, const char* cForm) { return shownDialog(cList) && !shownDialog(cForm) && !shownBox(); }

TEST_F(ArchivesTest, ClientsAreAddedCheckedAndReopenedByKeysAndClicksAndTheFilesStayClean) {
    Script s;
    std::string cProvinceShown, cNotesShown, cNameShown;
    bool lFocusOnVat = false;
    s.step("the list", [] { return onlyList("CLIENTI", "CLIENTE"); }, [] { click(itemOf("CLIENTI", 202)); })
        .step("the first client", [] { return shownDialog("CLIENTE"); },
              [&] {
                  fillClient("Rossi Mario", kVat, true);
                  cProvinceShown = shownText("CLIENTE", 105);
                  click(itemOf("CLIENTE", 201));
              })
        .step("the list again", [] { return onlyList("CLIENTI", "CLIENTE"); }, [] { click(itemOf("CLIENTI", 202)); })
        .step("a client of the same name without VAT number", [] { return shownDialog("CLIENTE"); },
              [] {
                  fillClient("Rossi Mario", "", false);
                  click(itemOf("CLIENTE", 201));
              })
        .step("the list a third time", [] { return onlyList("CLIENTI", "CLIENTE"); },
              [] { click(itemOf("CLIENTI", 202)); })
        .step("a client with a wrong check digit", [] { return shownDialog("CLIENTE"); },
              [] {
                  fillClient("Bianchi Luca", wrongVat(), false);
                  click(itemOf("CLIENTE", 201));
              })
        .step("the refusal", [] { return shownBox() != nullptr; },
              [] {
                  EXPECT_EQ(boxText(), "Campo non valido.");
                  pressBoxButton("OK");
              })
        .step("the form back with the focus on the VAT number", [] { return !shownBox() && shownDialog("CLIENTE"); },
              [&] {
                  lFocusOnVat = platform::GetFocus() == itemOf("CLIENTE", 109);
                  typeInto(itemOf("CLIENTE", 109), kVat.c_str());
                  click(itemOf("CLIENTE", 201));
              })
        .step("the list, then the first Rossi: the second name in name order", [] { return onlyList("CLIENTI", "CLIENTE"); },
              [] {
                  key(itemOf("CLIENTI", 101), Qt::Key_Home);
                  key(itemOf("CLIENTI", 101), Qt::Key_Down);
                  click(itemOf("CLIENTI", 203));
              })
        .step("the first client reopened", [] { return shownDialog("CLIENTE"); },
              [&] {
                  cNotesShown = shownText("CLIENTE", 110);
                  cNameShown = shownText("CLIENTE", 101);
                  click(itemOf("CLIENTE", 202));
              })
        .step("the list, closed", [] { return onlyList("CLIENTI", "CLIENTE"); },
              [] { click(itemOf("CLIENTI", 201)); });
    RunList(records::CLIENTI, s);

    EXPECT_EQ(cProvinceShown, "MI");
    EXPECT_TRUE(lFocusOnVat);
    EXPECT_EQ(cNameShown, "Rossi Mario");
    EXPECT_EQ(cNotesShown, "Prima riga\r\nSeconda riga");
    const auto all = records("CLIENTI");
    ASSERT_EQ(all.size(), 3u);
    // CODICE CLIENTE INDIRIZZO CITTA CAP PROVINCIA TELEFONO1 TELEFONO2 EMAIL PARTITAIVA NOTE
    const std::vector<std::string> first{"1", "Rossi Mario", "Via Roma 1", "Milano", "20100", "MI", "025551234",
                                         "3331234567", "rossi@example.it", kVat, "Prima riga\r\nSeconda riga"};
    std::vector<std::string> got = all[0];
    got[0] = xbase::trimBlanks(got[0]);
    EXPECT_EQ(got, first);
    EXPECT_EQ(all[1][1], "Rossi Mario");
    EXPECT_EQ(all[1][9], "");
    EXPECT_EQ(all[2][1], "Bianchi Luca");
    EXPECT_EQ(all[2][9], kVat);

    const auto check = runTool({"verifica", "."});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const auto dump = runTool({"esporta", ".", "CLIENTI"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    for (const char* shown : {"Rossi Mario", "Via Roma 1", "20100", "MI", "025551234", "rossi@example.it", "Bianchi Luca"})
        EXPECT_NE(dump.out.find(shown), std::string::npos) << shown << " in " << dump.out;
}

TEST_F(ArchivesTest, MachinesMayShareNameAndSerialAndTakeAnyYearTextOfSevenCharacters) {
    struct Machine {
        const char* cName;
        const char* cSerial;
        const char* cYearTyped;
        const char* cYearKept;
    };
    const Machine aMachines[] = {{"Tornio CNC", "AB-123", "2019", "2019"},
                                 {"Tornio CNC", "AB-123", "circa '98 ok", "circa '"},
                                 {"Fresa", "", "", ""}};
    Script s;
    for (const Machine& m : aMachines) {
        s.step("the list", [] { return onlyList("MACCHINE", "MACCHINA"); }, [] { click(itemOf("MACCHINE", 202)); })
            .step(std::string("the form for ") + m.cName, [] { return shownDialog("MACCHINA"); },
                  [m] {
                      typeInto(itemOf("MACCHINA", 101), m.cName);
                      typeInto(itemOf("MACCHINA", 102), m.cSerial);
                      typeInto(itemOf("MACCHINA", 103), m.cYearTyped);
                      click(itemOf("MACCHINA", 201));
                  });
    }
    s.step("the list, closed", [] { return onlyList("MACCHINE", "MACCHINA"); },
           [] { click(itemOf("MACCHINE", 201)); });
    RunList(records::MACCHINE, s);

    const auto all = records("MACCHINE");
    ASSERT_EQ(all.size(), std::size(aMachines));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(xbase::trimBlanks(all[i][0]), std::to_string(i + 1));
        EXPECT_EQ(all[i][1], aMachines[i].cName);
        EXPECT_EQ(all[i][2], aMachines[i].cSerial);
        EXPECT_EQ(all[i][3], aMachines[i].cYearKept);
    }
    const auto check = runTool({"verifica", "."});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const auto dump = runTool({"esporta", ".", "MACCHINE"});
    EXPECT_NE(dump.out.find("circa '"), std::string::npos) << dump.out;
}

// ---- Two copies at once

constexpr const char* kChildVar = "PALOMBRA_CLIENT_COPY";

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// One copy of the program adding a client: run in a process of its own by the test below (the
// test binary started again with this test alone and the client's name in the environment). It
// fills the form, says so with a file, and confirms when the file "go" appears, so that both
// copies save at the same moment.
TEST(ClientCopy, AddsOneClientWhenTold) {
    const char* cName = std::getenv(kChildVar);
    if (!cName) GTEST_SKIP() << "started by the two-copies test only";
    lib::applyProgramSettings();
    const xbase::ScopedErrorHandler handler(lib::jobErrorHandler);
    platform::testing::application();
    lib::DBOPEN(true, {}, "CLIENTI", {}, true, false);
    lib::ORDADD("CLIENTI");
    lib::ORDADD("CLIENTI2");
    Script s;
    s.step("the form", [] { return shownDialog("CLIENTE"); },
           [cName] {
               typeInto(itemOf("CLIENTE", 101), cName);
               std::ofstream(std::string(cName) + ".ready") << "x";
           })
        .step("the word to go", [] { return exists("go"); }, [] { click(itemOf("CLIENTE", 201)); });
    s.start();
    records::CLIENTE(true);
    EXPECT_TRUE(s.finished());
}

TEST_F(ArchivesTest, TwoCopiesAddingClientsAtOnceGetDistinctConsecutiveCodes) {
    const char* aNames[] = {"Copia Uno", "Copia Due"};
    std::vector<pid_t> children;
    for (const char* cName : aNames) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv(kChildVar, cName, 1);
            ::execl("/proc/self/exe", "palombra_e2e_tests", "--gtest_filter=ClientCopy.AddsOneClientWhenTold",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        children.push_back(pid);
    }
    // Both forms filled, then both told to confirm.
    for (int i = 0; i < 3000 && !(exists("Copia Uno.ready") && exists("Copia Due.ready")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ofstream("go") << "x";
    for (pid_t pid : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const auto all = records("CLIENTI");
    ASSERT_EQ(all.size(), 2u);
    std::set<std::string> codes{xbase::trimBlanks(all[0][0]), xbase::trimBlanks(all[1][0])}, names{all[0][1], all[1][1]};
    EXPECT_EQ(codes, (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(names, (std::set<std::string>{"Copia Uno", "Copia Due"}));
    const auto check = runTool({"verifica", "."});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
