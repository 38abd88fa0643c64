// Start-up and exit with real processes: the settings file of a first start, the private
// temporary folders of two running copies surviving each other's start-up clean-up, and the
// folder of a copy killed with SIGKILL removed by the next start.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lib/private_folder.h"
#include "platform/folders.h"
#include "tests/scratch_folder.h"

namespace app {
namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the program in a child process: it makes its private folder, leaves a preview page
// and a view index in it, reports the folder path, and runs its exit clean-up when told to go.
class RunningCopy {
public:
    RunningCopy()
    {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            bool ok = lib::createPrivateFolder();
            std::ofstream(lib::SETTEMP() + "\x7FPAGE1.EMF") << "page";
            std::ofstream(lib::SETTEMP() + "\x7FVIEW3.NTX") << "view";
            std::string path = ok ? lib::SETTEMP() : std::string("!");
            path += '\n';
            if (::write(up[1], path.data(), path.size()) < 0) ::_exit(3);
            char c;
            while (::read(down[0], &c, 1) < 0) {
            }
            EXIT();
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        toChild_ = down[1];
        char c;
        while (::read(up[0], &c, 1) == 1 && c != '\n') folder_ += c;
        ::close(up[0]);
    }
    ~RunningCopy()
    {
        if (pid_ > 0) finish();
    }
    const std::string& folder() const { return folder_; }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        wait();
    }
    void finish()
    {
        if (::write(toChild_, "x", 1) != 1) ::kill(pid_, SIGKILL);
        wait();
    }

private:
    void wait()
    {
        ::waitpid(pid_, nullptr, 0);
        ::close(toChild_);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int toChild_ = -1;
    std::string folder_;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TEMP", (work_ / "temp").c_str(), 1);
        platform::createFolder(work_ / "temp");
    }
    void TearDown() override { ::unsetenv("TEMP"); }
    testing_support::ScratchFolder work_{"startup"};
};

TEST_F(StartupTest, FirstStartWritesTheThreePricesAtZeroAndLaterStartsKeepTheFile)
{
    writeDefaultSettings();
    EXPECT_EQ(slurp("PALOMBRA.INI"), "[Parametri]\r\nPrezzo lavoro=0\r\nPrezzo viaggio=0\r\nPrezzo km=0\r\n");
    std::ofstream("PALOMBRA.INI", std::ios::binary) << "[Parametri]\r\nPrezzo lavoro=25.50\r\nPrezzo km=tanti\r\n";
    writeDefaultSettings();
    struct Case {
        const char* key;
        double price;
    } cases[] = {{"Prezzo lavoro", 25.5}, {"Prezzo km", 0}, {"Prezzo viaggio", 0}};
    for (const Case& c : cases) EXPECT_EQ(readPrice(c.key), c.price) << c.key;
}

TEST_F(StartupTest, LeftoverGeneratedFilesOfTheWorkingFolderGo)
{
    for (const char* f : {"\x7FVIEW1.NTX", "\x7F" "20261212123.EMF", "CLIENTI.DBF", "X\x7F.NTX"}) {
        std::ofstream(f) << "x";
    }
    platform::createFolder("\x7F" "CARTELLA");
    INIT();
    EXPECT_FALSE(platform::exists("\x7FVIEW1.NTX"));
    EXPECT_FALSE(platform::exists("\x7F" "20261212123.EMF"));
    EXPECT_TRUE(platform::exists("CLIENTI.DBF"));
    EXPECT_TRUE(platform::exists("X\x7F.NTX"));
    EXPECT_TRUE(platform::isFolder("\x7F" "CARTELLA"));
}

TEST_F(StartupTest, RunningCopiesKeepTheirFoldersAndAKilledCopysFolderGoesAtTheNextStart)
{
    const std::string temp = work_ / "temp";
    std::ofstream(temp + "/\x7F" "FILE") << "a plain file is left alone";
    std::ofstream(temp + "/ALTRO") << "not ours";
    RunningCopy first;
    RunningCopy second;
    ASSERT_TRUE(platform::isFolder(first.folder())) << first.folder();
    ASSERT_TRUE(platform::isFolder(second.folder())) << second.folder();
    EXPECT_NE(first.folder(), second.folder());
    EXPECT_EQ(first.folder().substr(0, temp.size() + 2), temp + "/\x7F");

    INIT();  // a third copy starts
    for (const RunningCopy* copy : {&first, &second}) {
        EXPECT_TRUE(platform::exists(copy->folder() + "USER"));
        EXPECT_EQ(platform::listFolder(copy->folder()).size(), 3u) << "nothing may go before USER";
    }

    first.kill();
    EXPECT_TRUE(platform::isFolder(first.folder()));
    INIT();
    EXPECT_FALSE(platform::exists(first.folder()));
    EXPECT_EQ(platform::listFolder(second.folder()).size(), 3u);

    second.finish();
    EXPECT_FALSE(platform::exists(second.folder()));
    EXPECT_TRUE(platform::exists(temp + "/\x7F" "FILE"));
    EXPECT_TRUE(platform::exists(temp + "/ALTRO"));
}

}  // namespace
}  // namespace app
