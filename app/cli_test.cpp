// palombra-cli run as a separate process: arguments, demo data read back through the CSV export,
// and the archive check finding damaged files without crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "lib/validators.h"
#include "platform/folders.h"
#include "storage/cdx_layout.h"
#include "tests/cli_tool.h"
#include "tests/scratch_folder.h"

namespace app {
namespace {

using testing_support::runTool;
using testing_support::ToolRun;

// CSV lines split into cells (quotes undone; no line breaks inside the cells asked for here).
std::vector<std::map<std::string, std::string>> parseCsv(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(cell);
            cell.clear();
        } else if (c == '\n') {
            row.push_back(cell);
            cell.clear();
            rows.push_back(row);
            row.clear();
        } else {
            cell += c;
        }
    }
    std::vector<std::map<std::string, std::string>> records;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> rec;
        for (std::size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i) rec[rows[0][i]] = rows[r][i];
        records.push_back(rec);
    }
    return records;
}

bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 9;
        if (n == 9 || i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n + 1;
    }
    return true;
}

TEST(Cli, BadArgumentsExitWithTwoAndSayWhatIsWrongInItalian)
{
    testing_support::ScratchFolder dir("cli");
    platform::createFolder("DATI");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "manca il comando"},
        {{"pippo", "DATI"}, "comando sconosciuto: pippo"},
        {{"verifica"}, "manca la cartella degli archivi"},
        {{"verifica", "MANCA"}, "la cartella non esiste: MANCA"},
        {{"verifica", "DATI", "altro"}, "troppi argomenti"},
        {{"esporta", "DATI"}, "manca il nome della tabella"},
        {{"esporta", "DATI", "USERS"}, "tabella sconosciuta: USERS (INTERVENTI, CLIENTI, MACCHINE o ARTICOLI)"},
        {{"demo", "NUOVA", "--interventi", "0"}, "valore non valido per --interventi: 0"},
        {{"demo", "NUOVA", "--seme"}, "manca il valore dell'opzione --seme"},
        {{"demo", "NUOVA", "--colore", "blu"}, "opzione sconosciuta: --colore"},
        {{"salva"}, "manca la cartella degli archivi"},
        {{"salva", "DATI"}, "manca il nome dell'archivio zip"},
        {{"salva", "MANCA", "copia.zip"}, "la cartella non esiste: MANCA"},
        {{"salva", "DATI", "copia.zip", "altro"}, "troppi argomenti"},
        {{"ripristina"}, "manca il nome dell'archivio zip"},
        {{"ripristina", "copia.zip"}, "manca la cartella degli archivi"},
    };
    for (const Case& c : cases) {
        ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "palombra-cli: " + c.message + "\nPer l'elenco dei comandi: palombra-cli aiuto\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(platform::exists("NUOVA"));
    ToolRun help = runTool({"aiuto"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Uso: palombra-cli COMANDO CARTELLA"));
    EXPECT_NE(help.out.find("lo stesso seme S d\xC3\xA0 sempre gli stessi dati"), std::string::npos);
}

class CliDemo : public ::testing::Test {
protected:
    std::string exported(const std::string& folder, const std::string& table)
    {
        ToolRun r = runTool({"esporta", folder, table});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    testing_support::ScratchFolder dir_{"cli"};
};

TEST_F(CliDemo, DemoDataAreTheSameForTheSameSeedAndHoldTogether)
{
    constexpr int kInterventions = 300;
    for (const char* args : {"A 7", "B 7", "C 8"}) {
        std::string folder(1, args[0]);
        ToolRun r = runTool({"demo", folder, "--interventi", std::to_string(kInterventions), "--seme", std::string(args + 2)});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* table : {"CLIENTI", "MACCHINE", "ARTICOLI", "INTERVENTI"}) {
        EXPECT_EQ(exported("A", table), exported("B", table)) << table;
        EXPECT_NE(exported("A", table), exported("C", table)) << table;
    }
    const std::string clientsCsv = exported("A", "clienti");
    EXPECT_TRUE(validUtf8(clientsCsv));
    auto clients = parseCsv(clientsCsv);
    auto articles = parseCsv(exported("A", "ARTICOLI"));
    auto interventions = parseCsv(exported("A", "INTERVENTI"));
    ASSERT_GE(clients.size(), 10u);
    ASSERT_EQ(interventions.size(), static_cast<std::size_t>(kInterventions));
    for (auto& c : clients) EXPECT_TRUE(lib::ISIVA(c["PARTITAIVA"])) << c["PARTITAIVA"];
    std::map<std::string, double> price;
    for (auto& a : articles) price[a["CODICE"]] = std::stod(a["PREZZO"]);
    std::set<long> numbers;
    int withLines = 0;
    for (auto& i : interventions) {
        numbers.insert(std::stol(i["CODICE"]));
        double total = std::stod(i["ORELAV"]) * std::stod(i["PRELAV"]) + std::stod(i["OREVIA"]) * std::stod(i["PREVIA"]) +
                       std::stod(i["KM"]) * std::stod(i["PREKM"]) + std::stod(i["DIFFER"]);
        for (int n = 1; n <= 13; ++n) {
            const std::string article = i["ARTIC" + std::to_string(n)];
            if (article.empty()) continue;
            ASSERT_TRUE(price.count(article)) << "article " << article;
            EXPECT_EQ(std::stod(i["PREZZ" + std::to_string(n)]), price[article]);
            total += std::stod(i["PEZZI" + std::to_string(n)]) * price[article];
            withLines = std::max(withLines, n);
        }
        EXPECT_NEAR(std::stod(i["TOTALE"]), total, 0.0051) << i["CODICE"];
        EXPECT_FALSE(i["DESCRIZ"].empty());
        EXPECT_LE(std::stol(i["CLIENTE"]), static_cast<long>(clients.size()));
    }
    EXPECT_EQ(withLines, 13);
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kInterventions));
    EXPECT_EQ(*numbers.rbegin(), kInterventions);
}

// PALOMBRA_LONG=1 runs this with 100,000 interventions (a few minutes); 2,000 otherwise.
TEST_F(CliDemo, DemoArchivesPassTheCheckBeforeAndAfterMaintenanceAndADamagedIndexIsRepaired)
{
    const char* longRun = std::getenv("PALOMBRA_LONG");
    const std::string n = longRun != nullptr && std::string(longRun) == "1" ? "100000" : "2000";
    ToolRun demo = runTool({"demo", "D", "--interventi", n});
    ASSERT_EQ(demo.status, 0) << demo.err;
    struct Step {
        const char* what;
        std::vector<std::string> args;
    } steps[] = {{"demo", {"verifica", "D"}}, {"maintenance", {"manutenzione", "D"}}, {"after maintenance", {"verifica", "D"}}};
    for (const Step& s : steps) {
        ToolRun r = runTool(s.args);
        EXPECT_EQ(r.status, 0) << s.what << "\n" << r.out << r.err;
        EXPECT_EQ(r.out, "") << s.what;
    }
    for (const char* index : {"INTERVENTI.NTX", "CLIENTI2.NTX"}) {
        const std::string path = std::string("D/") + index;
        std::string bytes = testing_support::readFile(path);
        ASSERT_GT(bytes.size(), 1024u);
        // The record-number bits of the first entry of the first leaf page.
        std::size_t leafPage = 0;
        for (std::size_t p = storage::cdx::kHeaderSize; p + storage::cdx::kPageSize <= bytes.size() && leafPage == 0;
             p += storage::cdx::kPageSize) {
            if (static_cast<unsigned char>(bytes[p + storage::cdx::page::kAttributes]) & storage::cdx::page::kLeaf) leafPage = p;
        }
        ASSERT_NE(leafPage, 0u) << index;
        bytes[leafPage + storage::cdx::leaf::kData] = static_cast<char>(bytes[leafPage + storage::cdx::leaf::kData] ^ 0x05);
        testing_support::writeFile(path, bytes);
        ToolRun damaged = runTool({"verifica", "D"});
        EXPECT_EQ(damaged.status, 1) << index;
        EXPECT_TRUE(damaged.out.starts_with(index)) << damaged.out;
        EXPECT_EQ(runTool({"manutenzione", "D"}).status, 0) << index;
        ToolRun repaired = runTool({"verifica", "D"});
        EXPECT_EQ(repaired.status, 0) << index << "\n" << repaired.out;
    }
}

TEST_F(CliDemo, VerificaReportsDamagedTablesAndMemosWithoutCrashing)
{
    runTool({"demo", "D", "--interventi", "50"});
    const std::string dbf = testing_support::readFile("D/INTERVENTI.DBF");
    const std::string dbt = testing_support::readFile("D/INTERVENTI.DBT");
    auto le16 = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(dbf[at]) | static_cast<unsigned char>(dbf[at + 1]) << 8); };
    const std::size_t header = le16(8);
    const std::size_t record = le16(10);
    const std::size_t descriz = 1 + 10 + 8 + 10 + 10;  // offset of DESCRIZ in the record
    auto pointer = [&](std::size_t r) { return dbf.substr(header + (r - 1) * record + descriz, 10); };
    struct Case {
        const char* what;
        std::function<void(std::string& dbf, std::string& dbt)> damage;
        std::string line;
    } cases[] = {
        {"truncated table", [&](std::string& t, std::string&) { t.resize(header + record * 48 + record / 2); },
         "INTERVENTI.DBF: tabella troncata: 50 record dichiarati, 48 presenti"},
        {"memo pointer beyond the file",
         [&](std::string& t, std::string&) { t.replace(header + 2 * record + descriz, 10, "    999999"); },
         "INTERVENTI.DBF: record 3, campo DESCRIZ: blocco memo 999999 fuori dal file"},
        {"two records sharing a chain",
         [&](std::string& t, std::string&) { t.replace(header + 4 * record + descriz, 10, pointer(4)); },
         "INTERVENTI.DBF: catene memo sovrapposte"},
        {"memo chain length damaged",
         [&](std::string& t, std::string& m) {
             const std::size_t block = std::stoul(pointer(1));
             m.replace(block * 64 + 4, 4, std::string("\x7F\xFF\xFF\xFF", 4));
             (void)t;
         },
         "INTERVENTI.DBF: record 1, campo DESCRIZ: catena memo illeggibile"},
    };
    for (const Case& c : cases) {
        std::string t = dbf;
        std::string m = dbt;
        c.damage(t, m);
        testing_support::writeFile("D/INTERVENTI.DBF", t);
        testing_support::writeFile("D/INTERVENTI.DBT", m);
        ToolRun r = runTool({"verifica", "D"});
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.what << "\n" << r.out;
    }
}

}  // namespace
}  // namespace app
