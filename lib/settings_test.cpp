// Settings-file and registry wrappers: defaults, numbers, key lists and the buffer limits.
#include "lib/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "lib/files.h"
#include "platform/system_profile.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace lib {
namespace {

TEST(Settings, ValuesDefaultsAndNumbers)
{
    testing_support::ScratchFolder dir("lib_settings");
    // The file uses CRLF lines, and Lungo is longer than kProfileBuffer so that the cut can be
    // seen. The file is written as "P.INI" and read back through both ".\\P.INI" and "P.INI".
    std::ofstream("P.INI", std::ios::binary) << "[Parametri]\r\nPrezzo lavoro=25.50\r\nPrezzo km=abc\r\n"
                                                 "Ore= -7x\r\nVuoto=\r\nLungo=" << std::string(20000, 'z') << "\r\n";
    // Each case gives one key's text and its number. "Prezzo viaggio" is absent, so the text is
    // the default "0  " without its blanks and the number is the default 12. "Vuoto" exists but is
    // empty, so it gives "" and 0, not the defaults.
    struct Case {
        const char* key;
        const char* defaultValue;
        std::string text;
        long number;
    } cases[] = {
        {"Prezzo lavoro", "0", "25.50", 25},
        {"Prezzo km", "0", "abc", 0},
        {"Ore", "0", "-7x", -7},
        {"Vuoto", "9", "", 0},
        {"Prezzo viaggio", "0  ", "0", 12},
        {"Lungo", "", std::string(kProfileBuffer - 1, 'z'), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GETPVPROFSTRING("Parametri", std::string(c.key), c.defaultValue, ".\\P.INI"), c.text) << c.key;
        // The section is named in lower case here, and it still matches "[Parametri]".
        EXPECT_EQ(GETPVPROFINT("parametri", c.key, 12, "P.INI"), c.number) << c.key;
    }
    // The five key names take 13+9+3+5+5=35 bytes, plus one 0 after each, which makes 40.
    EXPECT_EQ(GETPVPROFSTRING("Parametri", std::nullopt, "", "P.INI"),
              std::string("Prezzo lavoro\0Prezzo km\0Ore\0Vuoto\0Lungo\0", 40));
    EXPECT_EQ(GETPVPROFSECTION("PARAMETRI", "P.INI"),
              (std::vector<std::string>{"Prezzo lavoro", "Prezzo km", "Ore", "Vuoto", "Lungo"}));
    // A missing section gives an empty key list, not an error.
    EXPECT_TRUE(GETPVPROFSECTION("Manca", "P.INI").empty());
}

TEST(Settings, WritingAndDeletingThroughTheWrappers)
{
    testing_support::ScratchFolder dir("lib_settings");
    // Sections are listed in the order they were first written. Adding "Prezzo km" to Parametri
    // later does not move it behind Stampa.
    ASSERT_TRUE(WRITEPPROSTRING("Parametri", "Prezzo lavoro", "25.50", ".\\PALOMBRA.INI"));
    ASSERT_TRUE(WRITEPPROSTRING("Stampa", "Stampante", "PDF", ".\\PALOMBRA.INI"));
    ASSERT_TRUE(WRITEPPROSTRING("Parametri", "Prezzo km", "0.30", ".\\PALOMBRA.INI"));
    EXPECT_EQ(GETPVPROFSECTIONNAMES("PALOMBRA.INI"), (std::vector<std::string>{"Parametri", "Stampa"}));
    ASSERT_TRUE(DELINIENTRY("Parametri", "Prezzo lavoro", "PALOMBRA.INI"));
    // After its entry is deleted the key reads as the default, while the other key of the section
    // stays.
    EXPECT_EQ(GETPVPROFSTRING("Parametri", std::string("Prezzo lavoro"), "0", "PALOMBRA.INI"), "0");
    EXPECT_EQ(GETPVPROFSTRING("Parametri", std::string("Prezzo km"), "0", "PALOMBRA.INI"), "0.30");
    ASSERT_TRUE(DELINISECTION("Stampa", "PALOMBRA.INI"));
    EXPECT_EQ(GETPVPROFSECTIONNAMES("PALOMBRA.INI"), (std::vector<std::string>{"Parametri"}));
}

TEST(Settings, RegistryValuesLoseTheirTrailingZeroAndAreCutAt1024Bytes)
{
    testing_support::ScratchFolder dir("lib_settings");
    ::setenv("PALOMBRA_REGISTRY", (dir / "reg").c_str(), 1);
    platform::RegKey key = REGCREATEKEY(platform::kHkeyCurrentUser, "Software\\Palombra");
    ASSERT_NE(key, 0u);
    // The cases cover a trailing zero that is dropped while the size stays 8, a size of 3 that
    // stores only "ABC", and 1500 bytes that read back as 1024 with size 1500.
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string data;
        std::uint32_t size;
        std::string read;
        std::uint32_t readSize;
    } cases[] = {
        {"Cartella", platform::kRegSz, std::string("C:\\DATI\0", 8), 8, "C:\\DATI", 8},
        {"Parziale", platform::kRegSz, "ABCDEF", 3, "ABC", 3},
        {"Lungo", platform::kRegBinary, std::string(1500, 'q'), 1500, std::string(1024, 'q'), 1500},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(REGSETVALUE(key, c.name, c.type, c.data, c.size));
        // Both are preset to 99 so that the check shows the query really wrote them.
        std::uint32_t type = 99;
        std::uint32_t size = 99;
        EXPECT_EQ(REGQUERYVALUE(key, c.name, type, size), c.read) << c.name;
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.readSize);
    }
    std::uint32_t type = 99;
    std::uint32_t size = 99;
    EXPECT_EQ(REGQUERYVALUE(key, "Manca", type, size), "");
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(REGCLOSEKEY(key));
    // The key is reopened under a different letter case. The access mask given is ignored by
    // REGOPENKEY.
    EXPECT_NE(REGOPENKEY(platform::kHkeyCurrentUser, "software\\PALOMBRA", 0x20019), 0u);
    ::unsetenv("PALOMBRA_REGISTRY");
}

TEST(Settings, TheSystemProfileIsWinIniInTheWindowsFolderAndListsThePrinters)
{
    testing_support::ScratchFolder dir("lib_settings");
    testing_support::ScopedEnv registry("PALOMBRA_REGISTRY", dir / "WINDOWS");
    ASSERT_EQ(GETWINDIR(), dir / "WINDOWS");
    testing_support::writeFile(dir / "WINDOWS/WIN.INI", "[Intl]\r\nsCountry=Italia\r\n");
    ASSERT_TRUE(platform::publishPrinters({"Ufficio", "Microsoft Print to PDF"}));
    // The Devices section lists the printers: 7+1+22+1=31 bytes. Its section name matches in any
    // case. The "  " after "ita" shows the trimming of the default, and a missing section gives
    // the empty text.
    struct Case {
        const char* section;
        std::optional<std::string> key;
        const char* defaultValue;
        std::string expected;
    } cases[] = {
        {"Devices", std::nullopt, "", std::string("Ufficio\0Microsoft Print to PDF\0", 31)},
        {"devices", std::string("Ufficio"), "", "winspool,CUPS:"},
        {"Intl", std::string("sCountry"), "", "Italia"},
        {"Intl", std::string("sLanguage"), "ita  ", "ita"},
        {"Manca", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GETPROFSTRING(c.section, c.key, c.defaultValue), c.expected) << c.section;
    }
    // The same file through the private-profile calls: it is an ordinary settings file.
    ASSERT_TRUE(WRITEPPROSTRING("Intl", "sLanguage", "ita", dir / "WINDOWS\\WIN.INI"));
    // A value written through the private-profile call to WIN.INI, by a path with a backslash, is
    // read back by GETPROFSTRING, so both reach the same file.
    EXPECT_EQ(GETPROFSTRING("Intl", std::string("sLanguage"), ""), "ita");
}

}  // namespace
}  // namespace lib
