// palombra-cli run as a separate process: arguments, demo data read back through the CSV export,
// and the archive check finding damaged files without crashing.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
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
    // Rows end at each newline. Commas outside quotes split cells, and a doubled quote inside
    // quotes becomes one quote. Text after the last newline is never stored as a row.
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
    // The first row names the fields. Every later row becomes a map from name to cell, with cells
    // beyond the header dropped and missing ones absent. A header with no rows gives an empty
    // list.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> rec;
        for (std::size_t i = 0; i < rows[0].size() && i < rows[r].size(); ++i) rec[rows[0][i]] = rows[r][i];
        records.push_back(rec);
    }
    return records;
}

// Checks only the byte structure: the lead byte tells how many continuation bytes follow (0 to 3),
// and each of them must have the form 10xxxxxx.
bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The high bits pick the count: 110xxxxx gives 1, 1110xxxx gives 2, 11110xxx gives 3. A
        // stray continuation byte, or a lead of 0xF8 and above, gets 9, which marks it invalid.
        std::size_t n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 9;
        // A sequence must fit entirely in the text: a two-byte lead at the last position fails
        // because i + 1 reaches the size.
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
        {{"demo", "NUOVA", "--interventi", "-1"}, "valore non valido per --interventi: -1"},
        {{"demo", "NUOVA", "--seme", "0"}, "valore non valido per --seme: 0"},
        {{"demo", "NUOVA", "--seme"}, "manca il valore dell'opzione --seme"},
        {{"demo", "NUOVA", "--colore", "blu"}, "opzione sconosciuta: --colore"},
        {{"salva"}, "manca la cartella degli archivi"},
        {{"salva", "DATI"}, "manca il nome dell'archivio zip"},
        {{"salva", "MANCA", "copia.zip"}, "la cartella non esiste: MANCA"},
        {{"salva", "DATI", "copia.zip", "altro"}, "troppi argomenti"},
        {{"ripristina"}, "manca il nome dell'archivio zip"},
        {{"ripristina", "copia.zip"}, "manca la cartella degli archivi"},
    };
    // Every case must end with status 2, the exact two-line message on err, and nothing on out.
    for (const Case& c : cases) {
        ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err, "palombra-cli: " + c.message + "\nPer l'elenco dei comandi: palombra-cli aiuto\n");
        EXPECT_EQ(r.out, "");
    }
    // The rejected demo options must not have created their folder.
    EXPECT_FALSE(platform::exists("NUOVA"));
    ToolRun help = runTool({"aiuto"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Uso: palombra-cli COMANDO CARTELLA"));
    // The help's accented word must arrive as UTF-8.
    EXPECT_NE(help.out.find("lo stesso seme S d\xC3\xA0 sempre gli stessi dati"), std::string::npos);
}

TEST(Cli, EngineErrorsAreToldInTheErrorDialogsItalianWords)
{
    testing_support::ScratchFolder dir("cli_errors");
    std::filesystem::create_directories("DATI");
    // A table file too short to hold even its header.
    testing_support::writeFile("DATI/CLIENTI.DBF", std::string(10, '\x03'));
    // Export must fail with 1 and name the file in Italian; the regex allows any path before the
    // file name.
    ToolRun r = runTool({"esporta", "DATI", "CLIENTI"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("(^|\n)palombra-cli: Errore di lettura \\S*CLIENTI\\.DBF\n")))
        << r.err;
    EXPECT_EQ(r.err.find("Read error"), std::string::npos) << "not the engine's English words: " << r.err;
}

class CliDemo : public ::testing::Test {
protected:
    // Runs the export as a separate process, expects success, and returns only the CSV from out.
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
    // A and B share seed 7 while C uses 8. The same seed must give identical exports of every
    // table, and a different seed a different export of each.
    for (const char* args : {"A 7", "B 7", "C 8"}) {
        std::string folder(1, args[0]);
        ToolRun r = runTool({"demo", folder, "--interventi", std::to_string(kInterventions), "--seme", std::string(args + 2)});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* table : {"CLIENTI", "MACCHINE", "ARTICOLI", "INTERVENTI"}) {
        EXPECT_EQ(exported("A", table), exported("B", table)) << table;
        EXPECT_NE(exported("A", table), exported("C", table)) << table;
    }
    // A lower-case table name is accepted.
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
        // The total is rebuilt from the ORELAV·PRELAV, OREVIA·PREVIA and KM·PREKM products plus
        // DIFFER. Each filled article line then adds PEZZI times the article's price. The
        // tolerance of just over half a cent allows for rounding to cents.
        double total = std::stod(i["ORELAV"]) * std::stod(i["PRELAV"]) + std::stod(i["OREVIA"]) * std::stod(i["PREVIA"]) +
                       std::stod(i["KM"]) * std::stod(i["PREKM"]) + std::stod(i["DIFFER"]);
        // There are thirteen line slots, and an empty ARTIC marks an unused one. withLines keeps
        // the highest slot seen, so the check after the loop proves that some intervention fills
        // the last slot.
        for (int n = 1; n <= 13; ++n) {
            const std::string article = i["ARTIC" + std::to_string(n)];
            if (article.empty()) continue;
            ASSERT_TRUE(price.count(article)) << "article " << article;
            // Each line's price must equal the article's price in ARTICOLI.
            EXPECT_EQ(std::stod(i["PREZZ" + std::to_string(n)]), price[article]);
            total += std::stod(i["PEZZI" + std::to_string(n)]) * price[article];
            withLines = std::max(withLines, n);
        }
        EXPECT_NEAR(std::stod(i["TOTALE"]), total, 0.0051) << i["CODICE"];
        EXPECT_FALSE(i["DESCRIZ"].empty());
        // The client code must not exceed the number of clients.
        EXPECT_LE(std::stol(i["CLIENTE"]), static_cast<long>(clients.size()));
    }
    EXPECT_EQ(withLines, 13);
    // Codes are all distinct, and the largest equals the count.
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kInterventions));
    EXPECT_EQ(*numbers.rbegin(), kInterventions);
}

// PALOMBRA_LONG=1 runs this with 100,000 interventions (a few minutes); 2,000 otherwise.
TEST_F(CliDemo, DemoArchivesPassTheCheckBeforeAndAfterMaintenanceAndADamagedIndexIsRepaired)
{
    const char* longRun = std::getenv("PALOMBRA_LONG");
    // Any value other than exactly "1" keeps the short run.
    const std::string n = longRun != nullptr && std::string(longRun) == "1" ? "100000" : "2000";
    ToolRun demo = runTool({"demo", "D", "--interventi", n});
    ASSERT_EQ(demo.status, 0) << demo.err;
    struct Step {
        const char* what;
        std::vector<std::string> args;
    } steps[] = {{"demo", {"verifica", "D"}}, {"maintenance", {"manutenzione", "D"}}, {"after maintenance", {"verifica", "D"}}};
    // Fresh demo archives, maintenance on them, and the check afterwards must all end with 0 and
    // print nothing.
    for (const Step& s : steps) {
        ToolRun r = runTool(s.args);
        EXPECT_EQ(r.status, 0) << s.what << "\n" << r.out << r.err;
        EXPECT_EQ(r.out, "") << s.what;
    }
    // Each index is damaged in turn and repaired before the next, so each failing check belongs to
    // a single index.
    for (const char* index : {"INTERVENTI.NTX", "CLIENTI2.NTX"}) {
        const std::string path = std::string("D/") + index;
        std::string bytes = testing_support::readFile(path);
        ASSERT_GT(bytes.size(), 1024u);
        // The record-number bits of the first entry of the first leaf page.
        std::size_t leafPage = 0;
        // Pages follow the header at a fixed size, and the scan stops at the first page whose
        // attribute byte has the leaf bit. No page starts at 0, so 0 means none was found.
        for (std::size_t p = storage::cdx::kHeaderSize; p + storage::cdx::kPageSize <= bytes.size() && leafPage == 0;
             p += storage::cdx::kPageSize) {
            if (static_cast<unsigned char>(bytes[p + storage::cdx::page::kAttributes]) & storage::cdx::page::kLeaf) leafPage = p;
        }
        ASSERT_NE(leafPage, 0u) << index;
        // XOR changes those bits whatever they held, so the entry no longer matches its record.
        bytes[leafPage + storage::cdx::leaf::kData] = static_cast<char>(bytes[leafPage + storage::cdx::leaf::kData] ^ 0x05);
        testing_support::writeFile(path, bytes);
        ToolRun damaged = runTool({"verifica", "D"});
        EXPECT_EQ(damaged.status, 1) << index;
        // The check's first output line must name the damaged index.
        EXPECT_TRUE(damaged.out.starts_with(index)) << damaged.out;
        // Maintenance rebuilds the index, and the next check must pass.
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
    // The table header stores its own length at offset 8 and the record length at offset 10, both
    // 16-bit little-endian.
    const std::size_t header = le16(8);
    const std::size_t record = le16(10);
    const std::size_t descriz = 1 + 10 + 8 + 10 + 10;  // offset of DESCRIZ in the record
    // pointer(r) is the 10-character memo block field of record r, counting records from 1.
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
             // Memo blocks are addressed here as 64 bytes each: record 1's block number times 64
             // gives its start, and the four bytes after its first four are overwritten.
             const std::size_t block = std::stoul(pointer(1));
             m.replace(block * 64 + 4, 4, std::string("\x7F\xFF\xFF\xFF", 4));
             (void)t;
         },
         "INTERVENTI.DBF: record 1, campo DESCRIZ: catena memo illeggibile"},
    };
    // Every case starts from the undamaged table and memo, so each expected line comes from one
    // damage only. Cutting the table to 48 whole records and half of the next gives 48 present of
    // 50. Offsets of 2 and 4 records address records 3 and 5, with record 5 receiving record 4's
    // pointer.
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

// Record bytes of a table in a folder, as another program would reach them.
struct TableBytes {
    std::string path;
    std::string bytes;
    explicit TableBytes(std::string p) : path(std::move(p)), bytes(testing_support::readFile(path)) {}
    std::size_t field(std::size_t at) const
    {
        return static_cast<unsigned char>(bytes[at]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    }
    std::size_t offset(long record, std::size_t inRecord) const
    {
        // Example: a header length of 290 and a record length of 100 put byte 11 of record 3 at
        // 290 + 2 × 100 + 11 = 501.
        return field(8) + static_cast<std::size_t>(record - 1) * field(10) + inRecord;
    }
    // Overwrites in place without changing the file size.
    void put(long record, std::size_t inRecord, const std::string& b) { bytes.replace(offset(record, inRecord), b.size(), b); }
    void flip(long record, std::size_t inRecord, std::size_t n)
    {
        // XOR with a fixed mask changes every byte it touches, whatever it held.
        for (std::size_t i = 0; i < n; ++i) bytes[offset(record, inRecord + i)] ^= 0x5A;
    }
    void save() const { testing_support::writeFile(path, bytes); }
};

// A hang shows as a failed run after this long; a sound check takes well under a second.
constexpr unsigned kHangLimitSeconds = 120;

TEST_F(CliDemo, VerificaEndsOnKeysChangedBehindTheIndexesAndManutenzioneRepairsThem)
{
    // What another program editing the tables, a crash or damaged bytes leave: the records no
    // longer match their index entries. Following the records' keys would send the check back
    // over keys already passed for ever; it walks the indexes instead and tells each mismatch.
    ASSERT_EQ(runTool({"demo", "D0", "--interventi", "200"}).status, 0);
    struct Case {
        const char* what;
        const char* table;
        std::function<void(TableBytes&)> damage;
        std::vector<std::string> lines;
    } cases[] = {
        {"a machine renamed", "MACCHINE", [](TableBytes& t) { t.put(4, 11, "AAAA PRIMA DI TUTTE"); },
         {"MACCHINE.NTX: record 4: la chiave nell'indice non corrisponde al record"}},
        {"a client's code changed", "CLIENTI", [](TableBytes& t) { t.put(3, 1, "         1"); },
         {"CLIENTI2.NTX: record 3: la chiave nell'indice non corrisponde al record"}},
        {"an intervention deleted behind the index", "INTERVENTI", [](TableBytes& t) { t.put(5, 0, "*"); },
         {"INTERVENTI.NTX: record 5: la chiave nell'indice non corrisponde al record"}},
        {"bytes flipped in two articles", "ARTICOLI",
         [](TableBytes& t) {
             // Two articles are each touched at different bytes; the expected lines name a
             // different index for each.
             t.flip(2, 11, 4);
             t.flip(7, 1, 3);
         },
         {"ARTICOLI.NTX: record 2: la chiave nell'indice non corrisponde al record",
          "ARTICOLI2.NTX: record 7: la chiave nell'indice non corrisponde al record"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("D");
        // Each case starts from a fresh copy of the same undamaged folder D0.
        std::filesystem::copy("D0", "D");
        TableBytes table(std::string("D/") + c.table + ".DBF");
        c.damage(table);
        table.save();
        // The time limit makes a check stuck in a loop fail the test instead of stalling it.
        ToolRun damaged = runTool({"verifica", "D"}, kHangLimitSeconds);
        ASSERT_EQ(damaged.status, 1) << damaged.out << damaged.err;
        // The trailing newline makes each expected text match a whole line.
        for (const std::string& line : c.lines) EXPECT_NE(damaged.out.find(line + "\n"), std::string::npos) << damaged.out;
        ToolRun maintained = runTool({"manutenzione", "D"}, kHangLimitSeconds);
        EXPECT_EQ(maintained.status, 0) << maintained.err;
        ToolRun repaired = runTool({"verifica", "D"}, kHangLimitSeconds);
        // After maintenance the check must pass with no output at all.
        EXPECT_EQ(repaired.status, 0) << repaired.out;
        EXPECT_EQ(repaired.out, "");
    }
}

// A table file as an older version of the program wrote it: version byte 3, no memo, fields and
// records laid out here byte by byte.
struct OldField {
    std::string name;
    char type;
    int length;
    int decimals;
};

// The header is 32 bytes, followed by one 32-byte descriptor per field, then the terminator and
// one zero byte, hence 32 × fields + 34. With 4 fields the records start at byte 162. Each record
// is a blank flag byte followed by its fields, and the file ends with the byte 0x1A.
std::string oldTable(const std::vector<OldField>& fields, const std::vector<std::vector<std::string>>& records)
{
    // Writes v as n little-endian bytes.
    auto le = [](std::size_t v, int n) {
        std::string b;
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // One byte for the deletion flag, plus every field's width.
    std::size_t recordLength = 1;
    for (const OldField& f : fields) recordLength += static_cast<std::size_t>(f.length);
    std::string out;
    out += '\x03';
    out += std::string("\x76\x05\x14", 3);  // last written 20 May 2018
    out += le(records.size(), 4) + le(32 * fields.size() + 34, 2) + le(recordLength, 2) + std::string(20, '\0');
    for (const OldField& f : fields) {
        std::string d = f.name;
        // Descriptor layout: name padded to 11 bytes, type, 4 zero bytes, length, decimals and 14
        // zero bytes, 32 in all.
        d.resize(11, '\0');
        d += f.type;
        d += std::string(4, '\0');
        d += static_cast<char>(f.length);
        d += static_cast<char>(f.decimals);
        d += std::string(14, '\0');
        out += d;
    }
    out += std::string("\x0D\x00", 2);
    for (const std::vector<std::string>& r : records) {
        out += ' ';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string v = r[i];
            const auto width = static_cast<std::size_t>(fields[i].length);
            // Numbers right-aligned, everything else left-aligned, as the old files have them.
            v = fields[i].type == 'N' ? std::string(width - std::min(width, v.size()), ' ') + v : v + std::string(width, ' ');
            // Values longer than the field are cut to its width. The min above keeps the padding
            // count from going below zero.
            out += v.substr(0, width);
        }
    }
    out += '\x1A';
    return out;
}

TEST_F(CliDemo, ManutenzioneBringsAnOldFolderToTheCurrentStructure)
{
    // Interventions with 8 article lines and prices kept as text, clients with a numeric postal
    // code, machines whose only difference is an extra old field, articles with prices as text.
    std::vector<OldField> interventionFields = {{"CODICE", 'C', 10, 0}, {"DATA", 'D', 8, 0}, {"CLIENTE", 'C', 10, 0},
                                                {"MACCHINA", 'C', 10, 0}};
    // Only 8 article slots, where the current structure has 13; slots 9 to 13 are later expected
    // empty.
    for (int n = 1; n <= 8; ++n) {
        interventionFields.push_back({"ARTIC" + std::to_string(n), 'C', 10, 0});
        interventionFields.push_back({"PEZZI" + std::to_string(n), 'N', 3, 0});
        interventionFields.push_back({"PREZZ" + std::to_string(n), 'C', 12, 0});
    }
    interventionFields.push_back({"TOTALE", 'N', 9, 2});
    auto intervention = [](const std::string& code, const std::string& price1, const std::string& price8) {
        std::vector<std::string> r = {code, "20180520", "         1", "         1"};
        for (int n = 1; n <= 8; ++n) {
            r.push_back(n == 1 || n == 8 ? "         " + std::to_string(n) : "");
            r.push_back(n == 1 || n == 8 ? "2" : "");
            r.push_back(n == 1 ? price1 : n == 8 ? price8 : "");
        }
        r.push_back("2469.12");
        return r;
    };
    platform::createFolder("OLD");
    // The two prices cover both notations in the old files: a comma as decimal mark with dots for
    // thousands, and a plain point.
    testing_support::writeFile("OLD/INTERVENTI.DBF",
                               oldTable(interventionFields, {intervention("         1", "1.234,56", "1234.56"),
                                                             intervention("         2", "12,5", "7")}));
    testing_support::writeFile(
        "OLD/CLIENTI.DBF",
        oldTable({{"CODICE", 'C', 10, 0}, {"CLIENTE", 'C', 35, 0}, {"CAP", 'N', 5, 0}},
                 {{"         1", "Rossi Impianti", "20100"}, {"         2", "Bianchi S.r.l.", "0"}, {"         3", "Verdi", "187"}}));
    // Kept for comparison later: the extra VECCHIO field shows whether maintenance rewrote this
    // table.
    const std::string machines = oldTable({{"CODICE", 'C', 10, 0}, {"MACCHINA", 'C', 35, 0}, {"MATRICOLA", 'C', 10, 0},
                                           {"ANNO", 'C', 7, 0}, {"VECCHIO", 'C', 4, 0}},
                                          {{"         1", "Tornio", "T-1", "1999", "xx"}});
    testing_support::writeFile("OLD/MACCHINE.DBF", machines);
    testing_support::writeFile("OLD/ARTICOLI.DBF",
                               oldTable({{"CODICE", 'C', 10, 0}, {"CODART", 'C', 20, 0}, {"DESCRIZ", 'C', 40, 0}, {"PREZZO", 'C', 12, 0}},
                                        {{"         1", "A1", "Vite", "1.234,56"}, {"         8", "A8", "Dado", "1234.56"}}));

    ToolRun r = runTool({"manutenzione", "OLD"}, kHangLimitSeconds);
    ASSERT_EQ(r.status, 0) << r.err;
    ToolRun check = runTool({"verifica", "OLD"}, kHangLimitSeconds);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "");
    // Every index of the current structure must exist after maintenance.
    for (const char* index : {"INTERVENTI", "CLIENTI", "CLIENTI2", "MACCHINE", "MACCHINE2", "ARTICOLI", "ARTICOLI2"}) {
        EXPECT_TRUE(platform::exists(std::string("OLD/") + index + ".NTX")) << index;
    }
    // The machines were not rebuilt: the old file, extra field and all, is still there.
    EXPECT_EQ(testing_support::readFile("OLD/MACCHINE.DBF").substr(32, 5 * 32), machines.substr(32, 5 * 32));

    auto interventions = parseCsv(exported("OLD", "INTERVENTI"));
    ASSERT_EQ(interventions.size(), 2u);
    EXPECT_EQ(interventions[0]["CODICE"], "         1");
    EXPECT_EQ(interventions[0]["DATA"], "2018-05-20");
    // Both notations must yield 1234.56, and "12,5" must become 12.5.
    EXPECT_EQ(std::stod(interventions[0]["PREZZ1"]), 1234.56);
    EXPECT_EQ(std::stod(interventions[0]["PREZZ8"]), 1234.56);
    EXPECT_EQ(std::stod(interventions[1]["PREZZ1"]), 12.5);
    EXPECT_EQ(std::stod(interventions[1]["PREZZ8"]), 7);
    EXPECT_EQ(interventions[0]["ARTIC8"], "         8");
    EXPECT_EQ(interventions[0]["PEZZI8"], "2");
    EXPECT_EQ(std::stod(interventions[0]["TOTALE"]), 2469.12);
    // Slots added by the conversion hold empty codes and zero pieces.
    for (int n = 9; n <= 13; ++n) {
        EXPECT_EQ(interventions[0]["ARTIC" + std::to_string(n)], "") << n;
        EXPECT_EQ(std::stod(interventions[0]["PEZZI" + std::to_string(n)]), 0) << n;
    }
    auto clients = parseCsv(exported("OLD", "CLIENTI"));
    ASSERT_EQ(clients.size(), 3u);
    EXPECT_EQ(clients[0]["CAP"], "20100");
    // A zero postal code becomes an empty field, while 187 keeps its digits as they are.
    EXPECT_EQ(clients[1]["CAP"], "");
    EXPECT_EQ(clients[2]["CAP"], "187");
    EXPECT_EQ(clients[0]["CLIENTE"], "Rossi Impianti");
    auto articles = parseCsv(exported("OLD", "ARTICOLI"));
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(std::stod(articles[0]["PREZZO"]), 1234.56);
    EXPECT_EQ(std::stod(articles[1]["PREZZO"]), 1234.56);
}

TEST_F(CliDemo, DemoWithNoInterventionsFillsTheOtherArchivesAsAnEmptyStart)
{
    ToolRun r = runTool({"demo", "E", "--interventi", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With zero interventions the export is the header line only, which parseCsv turns into an
    // empty list.
    EXPECT_TRUE(parseCsv(exported("E", "INTERVENTI")).empty());
    EXPECT_GE(parseCsv(exported("E", "CLIENTI")).size(), 10u);
    EXPECT_GE(parseCsv(exported("E", "MACCHINE")).size(), 5u);
    EXPECT_GE(parseCsv(exported("E", "ARTICOLI")).size(), 20u);
    EXPECT_EQ(runTool({"verifica", "E"}).status, 0);
}

// A size-limited file system of its own, seen by this process and the tools it starts only:
// mounted in a private mount namespace, so nothing leaks to the machine even if the test dies.
class SmallDisk {
public:
    // Creates a new mount namespace for this process and makes every mount private, so nothing
    // propagates back to the machine. It then mounts a 256 KiB tmpfs over the folder. The first
    // step that fails is recorded in problem_ and leaves mounted_ false. Tools started afterwards
    // inherit the namespace, so they see the small disk.
    explicit SmallDisk(const std::string& folder) : folder_(std::filesystem::absolute(folder).string())
    {
        std::filesystem::create_directories(folder_);
        if (::unshare(CLONE_NEWNS) != 0) {
            problem_ = std::string("unshare: ") + std::strerror(errno);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            problem_ = std::string("mount --make-rprivate: ") + std::strerror(errno);
            return;
        }
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") != 0) {
            problem_ = std::string("mount tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk()
    {
        // A lazy detach, so the unmount does not fail while something still uses the folder.
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why the file system could not be made, empty when it is there.
    const std::string& problem() const { return problem_; }
    // Remounts in place with 64 MiB, keeping the files already written.
    bool grow() { return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT, "size=64m") == 0; }

private:
    std::string folder_;
    std::string problem_;
    bool mounted_ = false;
};

TEST_F(CliDemo, AFullDiskFailsNamingTheFileAndManutenzioneLeavesEveryFileSoundOnceSpaceIsFreed)
{
    SmallDisk disk("SMALL");
    // Without permission to unshare or mount, the test is skipped, not failed.
    if (!disk.problem().empty()) GTEST_SKIP() << "no size-limited file system can be mounted here (" << disk.problem() << ")";
    // 3000 interventions do not fit in 256 KiB, so the demo must fail with 1.
    ToolRun full = runTool({"demo", "SMALL/D", "--interventi", "3000"}, kHangLimitSeconds);
    EXPECT_EQ(full.status, 1) << full.err;
    // The message names the file that could not be written, in the error dialog's words.
    EXPECT_TRUE(std::regex_search(full.err, std::regex("(^|\\n)palombra-cli: Spazio sul disco "
                                                       ".*(INTERVENTI|CLIENTI|MACCHINE|ARTICOLI)2?\\.(DBF|DBT|NTX) "
                                                       "insufficiente\\.\\n")))
        << full.err;
    ASSERT_TRUE(disk.grow());
    ToolRun maintained = runTool({"manutenzione", "SMALL/D"}, kHangLimitSeconds);
    EXPECT_EQ(maintained.status, 0) << maintained.err;
    ToolRun check = runTool({"verifica", "SMALL/D"}, kHangLimitSeconds);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "");
    for (const char* table : {"INTERVENTI", "CLIENTI", "MACCHINE", "ARTICOLI"}) {
        SCOPED_TRACE(table);
        TableBytes t(std::string("SMALL/D/") + table + ".DBF");
        // The record count is 32 bits at offset 4, read as two 16-bit halves.
        const std::size_t count = t.field(4) | t.field(6) << 16;
        ASSERT_GT(t.field(10), 0u);
        // The size must be the header length plus count × record length, plus the final
        // end-of-file byte; a table cut off by the full disk would not match.
        EXPECT_EQ(t.bytes.size(), t.field(8) + count * t.field(10) + 1);
        EXPECT_EQ(t.bytes.back(), '\x1A');
    }
}

}  // namespace
}  // namespace app
