// Printing through a real CUPS queue: a private CUPS daemon with a queue of the cups-pdf driver,
// a page printed straight to it, and the PDF the queue wrote read back. A machine where the
// daemon cannot run skips the test and says why.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "print/print_test_support.h"
#include "tests/child_process.h"
#include "tests/scoped_env.h"

namespace print {
namespace {

using namespace print::testing;
namespace fs = std::filesystem;

constexpr char kQueue[] = "PalombraPDF";
constexpr char kDriver[] = "lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd";

// Where cups-pdf puts a user's files: the "Out" of its configuration, ${HOME} being the user's.
std::string cupsPdfOutput()
{
    std::string out = "${HOME}/PDF";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);)
        if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    const passwd* pw = ::getpwuid(::getuid());
    const std::string home = pw ? pw->pw_dir : "/root";
    if (const std::size_t at = out.find("${HOME}"); at != std::string::npos) out.replace(at, 7, home);
    return out;
}

// A CUPS daemon of the test's own, listening on a socket in the test's folder.
class PrivateCups {
public:
    // Starts it and adds the queue; answers why it could not, or nothing.
    std::optional<std::string> start(const std::string& dir)
    {
        for (const char* f : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf"})
            if (!fs::exists(f)) return std::string(f) + " is missing (packages cups-daemon, printer-driver-cups-pdf)";
        if (::getuid() != 0) return std::string("the cups-pdf backend runs only for a daemon started as root");
        dir_ = dir;
        for (const char* sub : {"spool", "tmp", "cache", "state", "log"}) fs::create_directories(dir + "/" + sub);
        fs::permissions(dir + "/tmp", fs::perms::all | fs::perms::sticky_bit);
        socket_ = dir + "/cups.sock";
        std::ofstream(dir + "/cupsd.conf") << "Listen " << socket_ << "\nLogLevel warn\nWebInterface No\n"
                                           << "Browsing No\nDefaultAuthType None\n"
                                           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
        std::ofstream(dir + "/cups-files.conf") << "ServerRoot " << dir << "\nRequestRoot " << dir << "/spool\n"
                                                << "TempDir " << dir << "/tmp\nCacheDir " << dir << "/cache\n"
                                                << "StateDir " << dir << "/state\nErrorLog " << dir
                                                << "/log/error_log\nAccessLog " << dir << "/log/access_log\n"
                                                << "PageLog " << dir << "/log/page_log\n";
        const std::string conf = dir + "/cupsd.conf", files = dir + "/cups-files.conf";
        daemon_ = std::make_unique<testing_support::ChildProcess>([conf, files](testing_support::ChildProcess&) {
            ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            return false;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(socket_)) {
            if (std::chrono::steady_clock::now() > until)
                return "cupsd did not start: " + testing_support::readFile(dir + "/log/error_log");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const std::string add = "CUPS_SERVER='" + socket_ + "' /usr/sbin/lpadmin -p " + kQueue +
                                " -E -v cups-pdf:/ -m " + kDriver + " 2>&1; echo rc=$?";
        const std::string answer = platform::testing::run(add);
        if (answer.find("rc=0") == std::string::npos) return "lpadmin could not add the queue: " + answer;
        return std::nullopt;
    }
    const std::string& socket() const { return socket_; }

private:
    std::string dir_, socket_;
    std::unique_ptr<testing_support::ChildProcess> daemon_;
};

TEST_F(PrintFixture, APagePrintedOnACupsQueueComesOutAsThePdfTheQueueWrote)
{
    PrivateCups cups;
    if (const auto reason = cups.start(folder_ / "cups")) GTEST_SKIP() << "no CUPS daemon here: " << *reason;
    testing_support::ScopedEnv server("CUPS_SERVER", cups.socket());
    const std::vector<std::string> names = platform::printerNames();
    ASSERT_NE(std::find(names.begin(), names.end(), kQueue), names.end()) << "the queue is among the printers";

    const std::string title = "Palombra_" + std::to_string(::getpid());
    const std::string outDir = cupsPdfOutput();
    {
        TPrinter job;
        job.New(title, false, false, std::string(kQueue));
        ASSERT_NE(job.hDC, nullptr) << messages();
        ui::TFont font("Arial", 0, -14, false, false, 0, 0, 0, false, false, false, std::nullopt, 0, 0, 0, job.hDC);
        job.StartPage();
        SETPROW(0);
        PRINTTXT({"Intervento", "numero", "42"}, job, &font);
        PRINTTXT({"Stampato", "tramite", "CUPS"}, job, &font, {.nCol = 30});
        job.EndPage();
        job.EndPrint();
    }
    // cups-pdf names the file after the job's title.
    std::string written;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (written.empty() && std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(outDir, ec))
            if (e.path().filename().string().rfind(title, 0) == 0 && e.path().extension() == ".pdf")
                written = e.path().string();
        if (written.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_FALSE(written.empty()) << "no PDF from the queue in " << outDir << ": "
                                  << testing_support::readFile(folder_ / "cups/log/error_log");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the backend closes the file
    const QString layout = QString::fromStdString(pdfLayout(written));
    fs::remove(written);
    // The queue's driver rewrites the fonts without the table that maps glyphs back to letters,
    // so pdftotext reads each letter as another symbol (the first glyph of the font, our "I", as
    // a blank). The text is still there, one symbol per letter, the same letter always the same
    // symbol, in its order and on one line, the second piece further right at its column.
    QStringList lines = layout.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
    ASSERT_EQ(lines.size(), 1) << layout.toStdString();
    const QString line = lines.front();
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\S   +\\S")))) << "a gap before column 30";
    const std::string expected = "nterventonumero42StampatotramiteCUPS";
    const QList<uint> glyphs = QString(line).remove(QLatin1Char(' ')).toUcs4();
    ASSERT_EQ(glyphs.size(), qsizetype(expected.size())) << layout.toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_EQ(expected[i] == expected[j], glyphs[qsizetype(i)] == glyphs[qsizetype(j)]) << i << " " << j;
}

}  // namespace
}  // namespace print
