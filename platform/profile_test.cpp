// Settings files: the exact text written, what the reader tolerates, edits that keep the rest of
// the file, and concurrent writers in separate processes.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/scratch_folder.h"

namespace platform {
namespace {

TEST(Profile, WritesSectionsAndKeysAsPlainLinesWithCrLf)
{
    testing_support::ScratchFolder dir("profile");
    // The write path ".\\PALOMBRA.INI" and the read name "PALOMBRA.INI" reach the same file, as
    // the expected text shows.
    ASSERT_TRUE(writeProfileValue("Parametri", "Prezzo lavoro", "0", ".\\PALOMBRA.INI"));
    ASSERT_TRUE(writeProfileValue("Parametri", "Prezzo viaggio", "0", ".\\PALOMBRA.INI"));
    // A second section is appended after a blank separator line, which gives the "\r\n\r\n[Altro]"
    // in the expected text.
    ASSERT_TRUE(writeProfileValue("Altro", "Chiave", "x y", ".\\PALOMBRA.INI"));
    // Section and key match without regard to case, so this replaces the first key's line in
    // place, spelled as written here.
    ASSERT_TRUE(writeProfileValue("parametri", "PREZZO LAVORO", "25.50", ".\\PALOMBRA.INI"));
    EXPECT_EQ(testing_support::readFile("PALOMBRA.INI"),
              "[Parametri]\r\nPREZZO LAVORO=25.50\r\nPrezzo viaggio=0\r\n\r\n[Altro]\r\nChiave=x y\r\n");
    // Reading back with yet another case still finds the value.
    EXPECT_EQ(profileValue("PARAMETRI", "prezzo lavoro", "PALOMBRA.INI"), "25.50");
}

TEST(Profile, ReaderIgnoresBlanksQuotesCommentsAndCase)
{
    testing_support::ScratchFolder dir("profile");
    // The text mixes LF and CR LF line ends, blanks around names and values, quotes, comments, a
    // line without "=" and two sections of the same name.
    testing_support::writeFile("A.INI",
         "; commento\n"
         "  [ Parametri ]  \r\n"
         "Prezzo lavoro = 25.50 \n"
         "Prezzo km=\"1.5 \"\n"
         "Citazione='a'\n"
         "Mezza=\"a\n"
         "riga senza uguale\n"
         ";Prezzo viaggio=9\n"
         "Prezzo lavoro=99\n"
         "Vuota=\n"
         "[Parametri]\n"
         "Doppia=2\n");
    struct Case {
        const char* section;
        const char* key;
        // nullopt marks a key that must not be found.
        std::optional<std::string> value;
    } cases[] = {
        {"parametri", "PREZZO LAVORO", "25.50"},  // the first of two equal keys wins
        {"Parametri", "Prezzo km", "1.5 "},
        {"Parametri", "Citazione", "a"},
        {"Parametri", "Mezza", "\"a"},
        {"Parametri", "Vuota", ""},
        {"Parametri", "Prezzo viaggio", std::nullopt},
        {"Parametri", "riga senza uguale", std::nullopt},
        {"Parametri", "Doppia", std::nullopt},  // a second section of the same name is not read
        {"Mancante", "Prezzo lavoro", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profileValue(c.section, c.key, "A.INI"), c.value) << c.section << "/" << c.key;
    }
    // Both "Prezzo lavoro" lines are listed, while comments and the line without "=" are not;
    // "Doppia" is absent because only the first "Parametri" section is read.
    EXPECT_EQ(profileKeys("PARAMETRI", "A.INI"),
              (std::vector<std::string>{"Prezzo lavoro", "Prezzo km", "Citazione", "Mezza", "Prezzo lavoro", "Vuota"}));
    // Section names come with duplicates and without the blanks inside their brackets.
    EXPECT_EQ(profileSections("A.INI"), (std::vector<std::string>{"Parametri", "Parametri"}));
    // A missing file reads as no value rather than an error.
    EXPECT_EQ(profileValue("Parametri", "Prezzo lavoro", "MANCA.INI"), std::nullopt);
}

TEST(Profile, EditsKeepEverythingElse)
{
    testing_support::ScratchFolder dir("profile");
    // Each case starts from this text: a comment, two sections and a blank separator line.
    const std::string original = "; note\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    struct Case {
        const char* what;
        std::function<bool()> edit;
        std::string expected;
    } cases[] = {
        {"replace", [] { return writeProfileValue("a", "Y", "20", "E.INI"); },
         "; note\r\n[A]\r\nx=1\r\nY=20\r\n\r\n[B]\r\nz=3\r\n"},
        {"add key before the blank line", [] { return writeProfileValue("A", "w", "0", "E.INI"); },
         "; note\r\n[A]\r\nx=1\r\ny=2\r\nw=0\r\n\r\n[B]\r\nz=3\r\n"},
        {"delete key", [] { return deleteProfileKey("A", "x", "E.INI"); },
         "; note\r\n[A]\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        {"delete section", [] { return deleteProfileSection("a", "E.INI"); }, "; note\r\n[B]\r\nz=3\r\n"},
        {"delete missing key", [] { return deleteProfileKey("A", "q", "E.INI"); }, original},
        {"create existing section", [] { return createProfileSection("B", "E.INI"); }, original},
        {"create section", [] { return createProfileSection("C", "E.INI"); }, original + "\r\n[C]\r\n"},
    };
    for (const Case& c : cases) {
        // Writing the original text before every case keeps the cases independent of one another.
        testing_support::writeFile("E.INI", original);
        EXPECT_TRUE(c.edit()) << c.what;
        EXPECT_EQ(testing_support::readFile("E.INI"), c.expected) << c.what;
    }
    // Deleting from a file that does not exist succeeds, and the next check shows the file is not
    // created.
    EXPECT_TRUE(deleteProfileKey("A", "x", "NESSUNO.INI"));
    EXPECT_FALSE(std::filesystem::exists("NESSUNO.INI"));
}

TEST(Profile, ConcurrentWritersInSeparateProcessesLoseNoKey)
{
    testing_support::ScratchFolder dir("profile");
    // Four processes each write 40 keys spread over three sections, 160 keys in all.
    constexpr int kProcesses = 4;
    constexpr int kKeys = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Separate processes rather than threads, so no state inside one process can keep the
        // writers apart.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k) {
                // Calling the writer before "&& ok" makes every write run even after one fails;
                // each key name is unique to its process and index.
                ok = writeProfileValue("P" + std::to_string(k % 3), "K" + std::to_string(p) + "_" + std::to_string(k),
                                       std::to_string(p * 1000 + k), "C.INI") && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Each child must end normally with status 0, meaning all of its writes reported success.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // A lost update would leave one of these keys missing or holding another value.
    for (int p = 0; p < kProcesses; ++p) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(profileValue("P" + std::to_string(k % 3), "K" + std::to_string(p) + "_" + std::to_string(k), "C.INI"),
                      std::to_string(p * 1000 + k));
        }
    }
}

}  // namespace
}  // namespace platform
