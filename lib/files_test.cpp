// Names and paths, unique names, file masks, folder delete and copy with their messages, text
// lines, and the message dispatch during copies.
#include "lib/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "lib/user_prompt.h"
#include "platform/dispatch.h"
#include "platform/oserror.h"
#include "tests/recording_command.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace lib {
namespace {

// Routes the library's messages into a string for the length of a test.
class CapturedPrompt {
public:
    // Installs a console prompt that writes into out_ and keeps the prompt it replaces, so the
    // destructor can restore it when the test's scope ends.
    CapturedPrompt() : previous_(setUserPrompt(std::make_shared<ConsolePrompt>(out_, true))) {}
    ~CapturedPrompt() { setUserPrompt(previous_); }
    std::string text() const { return out_.str(); }

private:
    // Declared before previous_ because members are built in declaration order and previous_'s
    // initializer hands out_ to the new prompt; swapping the two would pass a stream not yet
    // built.
    std::ostringstream out_;
    std::shared_ptr<UserPrompt> previous_;
};

// Opens an existing file for reading and writing with no sharing, so other deletes of that file
// fail while the returned pointer lives. The error code is dropped, and callers check the pointer
// instead.
std::unique_ptr<platform::File> holdExclusively(const std::string& path)
{
    int err = 0;
    return platform::File::open(path, platform::Access::ReadWrite, platform::Share::Exclusive,
                                platform::Disposition::OpenExisting, err);
}

TEST(Files, NameHelpers)
{
    testing_support::ScratchFolder dir("lib_files");
    // An extension is taken only from the name part. Blanks around the name are ignored, and the
    // dot in "DATI.2026" belongs to the folder part, so the third case has none.
    EXPECT_EQ(CFILEEXT("CLIENTI"), "");
    EXPECT_EQ(CFILEEXT(" CLIENTI.dbf "), "dbf");
    EXPECT_EQ(CFILEEXT("DATI.2026\\CLIENTI"), "");
    // Both separators end the folder part, and only the last extension goes, so "ARCHIVIO.TAR.GZ"
    // keeps "ARCHIVIO.TAR".
    EXPECT_EQ(CFILENOEXT("C:\\DATI\\CLIENTI.DBF"), "CLIENTI");
    EXPECT_EQ(CFILENOEXT("/dati/ARCHIVIO.TAR.GZ"), "ARCHIVIO.TAR");
    EXPECT_EQ(FULLPATH("/CLIENTI.DBF"), "/");
    // Relative names resolve against the current folder, which the scratch folder has become, and
    // backslashes come out as slashes.
    EXPECT_EQ(FULLPATH("SUB\\CLIENTI.DBF"), dir / "SUB");
    EXPECT_EQ(FULLNAME(".\\PALOMBRA.INI"), dir / "PALOMBRA.INI");
    EXPECT_EQ(CURPATH(), dir.path() + "/");
    // Device names are refused whatever their case and surrounding blanks. So are wildcards,
    // pipes, quotes, colons, and empty or blank names, while "COM5" and a name with an accented
    // letter are accepted.
    struct Case {
        const char* name;
        bool valid;
    } names[] = {
        {"ARCHIVIO", true}, {"con", false}, {" Lpt3 ", false}, {"COM5", true}, {"A?B", false},
        {"a|b", false},     {"a\"b", false}, {"A:B", false},   {"", false},    {"   ", false},
        {"Città 2", true},
    };
    for (const Case& c : names) EXPECT_EQ(LFNFNAME(c.name), c.valid) << c.name;
    EXPECT_FALSE(GETMODULEFILENAME().empty());
    EXPECT_TRUE(platform::exists(GETMODULEFILENAME()));
}

TEST(Files, NewNamesAreDatedAndNeverRepeat)
{
    std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", &local);
    // A name is a fixed leading character, then today's local date as eight digits, then one to
    // seven digits captured for the range check below.
    std::regex shape(std::string("\x7F") + today + "([0-9]{1,7})");
    std::string previous;
    for (int i = 0; i < 5; ++i) {
        std::string name = GETNEWFNAME();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(name, m, shape)) << name;
        EXPECT_LT(std::stol(m[1]), 8640000);
        // Only consecutive names are compared, over five calls in a row.
        EXPECT_NE(name, previous);
        previous = name;
    }
}

TEST(Files, WildcardsListFilesOnlyMaskByMask)
{
    testing_support::ScratchFolder dir("lib_files");
    platform::createFolder("DATI");
    // A folder whose name matches "*.DBF"; it must not be listed, because only files are.
    platform::createFolder("DATI/SUB.DBF");
    // A.DBFX checks that the extension must match whole. The lower-case clienti.ntx checks that
    // matching ignores case, and .NASCOSTO.DBF checks that a dot-led name is still listed.
    for (const char* f : {"DATI/CLIENTI.DBF", "DATI/ARTICOLI.DBF", "DATI/clienti.ntx", "DATI/CLIENTI2.NTX",
                          "DATI/.NASCOSTO.DBF", "DATI/A.DBFX"}) {
        testing_support::writeFile(f, "x");
    }
    SETFILEATTRIBUTES("DATI/ARTICOLI.DBF", platform::kAttrReadOnly);
    // Names come back without their folder. Each mask's matches are in byte order (dot, then upper
    // case, then lower case) and are appended after the previous mask's, so the second case lists
    // the NTX files before A.DBFX.
    struct Case {
        std::vector<std::string> masks;
        std::vector<std::string> names;
    } cases[] = {
        {{"DATI\\*.DBF"}, {".NASCOSTO.DBF", "ARTICOLI.DBF", "CLIENTI.DBF"}},
        {{"DATI/*.NTX", "DATI\\A*"}, {"CLIENTI2.NTX", "clienti.ntx", "A.DBFX", "ARTICOLI.DBF"}},
        {{"DATI/CLIENTI?.NTX"}, {"CLIENTI2.NTX"}},
        {{"DATI/*"}, {".NASCOSTO.DBF", "A.DBFX", "ARTICOLI.DBF", "CLIENTI.DBF", "CLIENTI2.NTX", "clienti.ntx"}},
        {{"MANCA/*.DBF", "DATI/X*"}, {}},
    };
    // A missing folder or a mask with no match just adds no names, so the last case expects an
    // empty list.
    for (const Case& c : cases) EXPECT_EQ(WILDEXP(c.masks), c.names) << c.masks[0];
}

TEST(Files, DeleteDirRemovesReadOnlyHiddenAndNestedContent)
{
    testing_support::ScratchFolder dir("lib_files");
    CapturedPrompt prompt;
    ASSERT_TRUE(CREATEDIR("T"));
    ASSERT_TRUE(CREATEDIR("T\\SUB"));
    testing_support::writeFile("T/RO.TXT", "1");
    testing_support::writeFile("T/HID.TXT", "2");
    testing_support::writeFile("T/SUB/DEEP.TXT", "3");
    SETFILEATTRIBUTES("T/RO.TXT", platform::kAttrReadOnly);
    SETHIDDEN("T/HID.TXT");
    // With false, the contents go but the folder stays, even though one file is read-only and one
    // hidden. The call without the flag then removes the folder itself.
    EXPECT_TRUE(DELETEDIR("T", false));
    EXPECT_TRUE(platform::isFolder("T"));
    EXPECT_TRUE(platform::listFolder("T").empty());
    EXPECT_TRUE(DELETEDIR("T"));
    EXPECT_FALSE(platform::exists("T"));
    // A successful delete writes nothing to the prompt.
    EXPECT_EQ(prompt.text(), "");
}

TEST(Files, DeleteDirStopsAtAFileHeldExclusivelyWithItsMessage)
{
    testing_support::ScratchFolder dir("lib_files");
    CapturedPrompt prompt;
    CREATEDIR("T");
    CREATEDIR("T/SUB");
    for (const char* f : {"T/A", "T/B", "T/C", "T/SUB/USER"}) testing_support::writeFile(f, "x");
    // Held until the test ends, so this file survives every delete below.
    auto held = holdExclusively("T/SUB/USER");
    ASSERT_TRUE(held);
    EXPECT_FALSE(DELETEDIR("T"));
    // The first file that cannot go stops the whole delete with a single warning that names its
    // path as written.
    EXPECT_EQ(prompt.text(), "Attenzione: Impossibile cancellare il file T/SUB/USER.\n");
    EXPECT_TRUE(platform::exists("T/SUB/USER"));
    EXPECT_FALSE(platform::exists("T/C"));  // the files before the subfolder went first
    // DELDIR deletes files up to the first that cannot go and never touches subfolders.
    for (const char* f : {"T/A", "T/B", "T/C"}) testing_support::writeFile(f, "x");
    // Files go in the order A, B, C, so A is deleted, the held B stops the run and C is left.
    auto heldB = holdExclusively("T/B");
    DELDIR("T");
    EXPECT_FALSE(platform::exists("T/A"));
    EXPECT_TRUE(platform::exists("T/B"));
    EXPECT_TRUE(platform::exists("T/C"));
    heldB.reset();
    // Once B is released, a second pass clears the remaining files.
    DELDIR("T");
    EXPECT_FALSE(platform::exists("T/C"));
    EXPECT_TRUE(platform::exists("T/SUB/USER"));
}

TEST(Files, CopyDirCopiesTheTreeAndReportsEachFailure)
{
    testing_support::ScratchFolder dir("lib_files");
    CREATEDIR("S");
    CREATEDIR("S/SUB");
    testing_support::writeFile("S/A.DBF", "aaa");
    // Three bytes with a zero in the middle, so a copy that stopped at a zero byte would show in
    // the comparison below.
    testing_support::writeFile("S/SUB/B.DBT", std::string("b\0b", 3));
    // Set after the files are written, because adding entries to a folder changes its write time;
    // the copies must carry these exact times.
    platform::setLastWriteTime("S", 1'600'000'000'000'000'000LL);
    platform::setLastWriteTime("S/SUB", 1'500'000'000'000'000'000LL);
    {
        CapturedPrompt prompt;
        ASSERT_TRUE(COPYDIR("S", "T"));
        EXPECT_EQ(prompt.text(), "");
    }
    std::ifstream b("T/SUB/B.DBT", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, std::string("b\0b", 3));
    EXPECT_EQ(platform::lastWriteTime("T"), 1'600'000'000'000'000'000LL);
    EXPECT_EQ(platform::lastWriteTime("T/SUB"), 1'500'000'000'000'000'000LL);

    struct Case {
        const char* what;
        const char* source;
        const char* target;
        // The file operation the fault hook makes fail. nullopt never equals an operation, so in
        // that case nothing is injected.
        std::optional<platform::FileOp> failing;
        std::string message;
    } cases[] = {
        {"source missing", "MANCA", "U", std::nullopt, "Impossibile copiare la cartella MANCA."},
        {"target exists", "S", "T", std::nullopt, "Impossibile creare la cartella T."},
        {"file fails", "S", "V", platform::FileOp::Write, "Impossibile copiare il file S/A.DBF."},
    };
    for (const Case& c : cases) {
        CapturedPrompt prompt;
        // The previous hook is restored right after the copy, before the message is checked, so
        // later cases and tests run without the fault.
        platform::FaultHook previous = platform::setFaultHook(
            [&](platform::FileOp op, const std::string&, std::int64_t, std::int64_t) {
                return op == c.failing ? platform::FaultDecision{ENOSPC, 0} : platform::FaultDecision{};
            });
        EXPECT_FALSE(COPYDIR(c.source, c.target)) << c.what;
        platform::setFaultHook(previous);
        EXPECT_EQ(prompt.text(), "Attenzione: " + c.message + "\n") << c.what;
    }
}

TEST(Files, CopyAndMoveDispatchPendingMessagesWhileTheyRun)
{
    testing_support::ScratchFolder dir("lib_files");
    // A 3 MiB file, long enough for the copy to dispatch pending messages several times; three
    // dispatches are expected.
    testing_support::writeFile("BIG.DBF", std::string(3 * 1024 * 1024, 'x'));
    int dispatched = 0;
    auto previous = platform::setMessageDispatcher([&] { ++dispatched; });
    EXPECT_TRUE(COPYFILE("BIG.DBF", "COPIA.DBF"));
    EXPECT_EQ(dispatched, 3);
    // Moving onto an existing file fails, and the source stays in place for the next move.
    EXPECT_FALSE(MOVEFILE("BIG.DBF", "COPIA.DBF"));
    EXPECT_TRUE(MOVEFILE("BIG.DBF", "SPOSTATO.DBF"));
    platform::setMessageDispatcher(previous);
    EXPECT_FALSE(platform::exists("BIG.DBF"));
    EXPECT_EQ(std::filesystem::file_size("SPOSTATO.DBF"), 3u * 1024 * 1024);
}

TEST(Files, ReadLineSplitsAtEveryKindOfLineEnd)
{
    testing_support::ScratchFolder dir("lib_files");
    // CR, LF and CR LF each end a line, CR CR gives an empty line, and a final line end adds no
    // empty line; maxLength cuts a long line into pieces of that many characters.
    struct Case {
        std::string content;
        std::size_t maxLength;
        std::vector<std::string> lines;
    } cases[] = {
        {"uno\r\ndue\r\ntre\r\n", 128, {"uno", "due", "tre"}},
        {"uno\ndue\rtre", 128, {"uno", "due", "tre"}},
        {"a\n\nb\r\n\r\nc", 128, {"a", "", "b", "", "c"}},
        {"a\r\rb", 128, {"a", "", "b"}},
        {"abcdefghij\r\nk", 4, {"abcd", "efgh", "ij", "k"}},
        {"abc\r\nd", 4, {"abc", "d"}},  // the read stops between CR and LF
        {"", 128, {}},
    };
    for (const Case& c : cases) {
        testing_support::writeFile("L.TXT", c.content);
        int err = 0;
        auto f = platform::File::open("L.TXT", platform::Access::ReadOnly, platform::Share::Shared,
                                      platform::Disposition::OpenExisting, err);
        ASSERT_TRUE(f);
        // Each call advances this position. After the last line it must equal the file size, so
        // every byte has been consumed, including the final line end.
        std::int64_t pos = 0;
        std::vector<std::string> got;
        while (std::optional<std::string> line = FREADLINE(*f, pos, c.maxLength)) got.push_back(*line);
        EXPECT_EQ(got, c.lines) << c.content;
        EXPECT_EQ(pos, static_cast<std::int64_t>(c.content.size()));
    }
}

TEST(Files, ErrorModeAndFreeSpace)
{
    // SETERRORMODE returns the mode it replaces, so putting the first mode back must return 1, and
    // the mode is left as it was found.
    int first = SETERRORMODE(1);
    EXPECT_EQ(SETERRORMODE(first), 1);
    EXPECT_GT(DISKFREESPACE("."), 8192);
}

TEST(Files, DrivesBeginAtCAndTheirTypesFollowTheDriveLetter)
{
    testing_support::ScratchFolder dir("lib_files");
    std::vector<std::string> drives = ADISK();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "C:");
    // The letter just past the listed drives: with only C: listed, 'C' + 1 gives "D:\".
    std::string beyond = std::string(1, static_cast<char>('C' + drives.size())) + ":\\";
    // C: in either case, with or without a backslash, has the type of the root. Empty and ".\"
    // mean the current folder, and a missing path or an unlisted drive gives 1.
    struct Case {
        std::string path;
        int sameAs;
    } cases[] = {
        {"C:\\", GETDRIVETYPE("/")},
        {"c:", GETDRIVETYPE("/")},
        {"", GETDRIVETYPE(dir.path())},
        {".\\", GETDRIVETYPE(dir.path())},
        {"/proc/self", GETDRIVETYPE("/proc")},
        {"MANCA", 1},
        {beyond, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(GETDRIVETYPE(c.path), c.sameAs) << c.path;
    // The root's type must not be 1, so the cases above cannot all pass by answering 1.
    EXPECT_NE(GETDRIVETYPE("C:\\"), 1);
}

TEST(Files, SystemAndWindowsFolders)
{
    testing_support::ScratchFolder dir("lib_files");
    // Points GETWINDIR at a folder inside the scratch folder for the length of the test.
    testing_support::ScopedEnv registry("PALOMBRA_REGISTRY", dir / "WINDOWS");
    EXPECT_EQ(GETWINDIR(), dir / "WINDOWS");
    EXPECT_TRUE(platform::isFolder(GETWINDIR()));
    EXPECT_TRUE(platform::isFolder(GETSYSDIR()));
    EXPECT_FALSE(WILDEXP({GETSYSDIR() + "/libc.so*"}).empty());
}

TEST(Files, ShellExecuteHandsTheErrorReportMailAndDocumentsToTheHandler)
{
    testing_support::ScratchFolder dir("lib_files");
    // A handler that records the arguments it is started with; the environment variable below
    // makes SHELLEXECUTE run it.
    testing_support::RecordingCommand handler(dir.path());
    testing_support::ScopedEnv open("PALOMBRA_OPEN_COMMAND", handler.path());
    CREATEDIR("STAMPE");
    testing_support::writeFile(dir / "STAMPE/Intervento 12.pdf", "%PDF-1.4\n");
    // The error report: "&" of the description written %26, ";" written %0d%0a.
    const std::string report = "mailto:?subject=Rapporto di errore&body=Applicazione: " + GETMODULEFILENAME() +
                               "%0d%0a%0d%0aErrore BASE/1003%0d%0aVariabile inesistente: A %26 B";
    // result is what SHELLEXECUTE returns: 42 when the handler ran, 2 for a missing file, 31 for
    // an unknown verb. received is nullopt where the handler must not run.
    struct Case {
        std::string verb, file, folder;
        std::intptr_t result;
        std::optional<std::vector<std::string>> received;
    } cases[] = {
        {"", report, "", 42, std::vector<std::string>{report}},
        {"open", "Intervento 12.pdf", "STAMPE", 42, std::vector<std::string>{dir / "STAMPE/Intervento 12.pdf"}},
        {"open", "STAMPE\\Intervento 13.pdf", "", 2, std::nullopt},
        {"stampa", "STAMPE\\Intervento 12.pdf", "", 31, std::nullopt},
    };
    for (const Case& c : cases) {
        // An empty verb hands the mailto text on unchanged, while "open" joins folder and file
        // into one full path.
        std::intptr_t result = SHELLEXECUTE(nullptr, c.verb, c.file, "", c.folder, 1);
        EXPECT_EQ(result, c.result) << c.file;
        // Arguments are compared only when the result is above 32; on failure both sides are
        // nullopt.
        EXPECT_EQ(result > 32 ? handler.arguments() : std::nullopt, c.received) << c.file;
    }
    EXPECT_FALSE(handler.ran());
}

}  // namespace
}  // namespace lib
