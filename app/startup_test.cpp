// Start-up and exit with real processes: the settings file of a first start, the private
// temporary folders of two running copies surviving each other's start-up clean-up, and the
// folder of a copy killed with SIGKILL removed by the next start.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>

#include "lib/net_error.h"
#include "lib/private_folder.h"
#include "lib/sign_in.h"
#include "platform/folders.h"
#include "tests/child_process.h"
#include "tests/scratch_folder.h"
#include "storage/commands.h"
#include "storage/settings.h"

namespace app {
namespace {

// A copy of the program in a child process: it makes its private folder, leaves a preview page
// and a view index in it, tells its folder through a file, and runs its exit clean-up when told
// to go.
class RunningCopy {
public:
    // The lambda runs in the child process. The constructor waits until the child has made its
    // folder and files, then reads the folder path from the file called name, since the two
    // processes share no memory.
    explicit RunningCopy(const std::string& name)
        : child_([name](testing_support::ChildProcess& self) {
              bool ok = lib::createPrivateFolder();
              // Both files begin with the character 127. Together with USER they make the three
              // entries the test counts, so a deletion by another copy's clean-up would show.
              testing_support::writeFile(lib::SETTEMP() + "\x7FPAGE1.EMF", "page");
              testing_support::writeFile(lib::SETTEMP() + "\x7FVIEW3.NTX", "view");
              testing_support::writeFile(name, lib::SETTEMP());
              self.notifyParent();
              // The child blocks here until finish() tells it to go; only then does EXIT remove
              // its folder.
              self.waitForParent();
              EXIT();
              // The child's result is whether its folder was made. finish() hands back
              // child_.succeeded().
              return ok;
          })
    {
        child_.waitForChild();
        folder_ = testing_support::readFile(name);
    }
    const std::string& folder() const { return folder_; }
    // Ends the child without EXIT, leaving its folder behind as a crash would.
    void kill() { child_.kill(); }
    bool finish()
    {
        child_.tellChild();
        return child_.succeeded();
    }

private:
    testing_support::ChildProcess child_;
    std::string folder_;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TEMP", (work_ / "temp").c_str(), 1);
        platform::createFolder(work_ / "temp");
    }
    void TearDown() override
    {
        ::unsetenv("TEMP");
        // INIT applies program settings to the global storage settings, so each test puts the
        // saved ones back.
        storage::settings() = savedSettings_;
    }
    testing_support::ScratchFolder work_{"startup"};
    xbase::ScopedErrorHandler handler_{lib::jobErrorHandler};

private:
    storage::Settings savedSettings_ = storage::settings();
};

TEST_F(StartupTest, AFirstStartInAnEmptyFolderMakesSettingsSignInTableAndPrivateFolder)
{
    INIT();
    writeDefaultSettings();
    ASSERT_TRUE(USER());
    EXPECT_TRUE(platform::exists("PALOMBRA.INI"));
    ASSERT_TRUE(platform::exists("NET"));
    // A second SCREATE must fail rather than remake NET.
    EXPECT_FALSE(xbase::protect([] { lib::SCREATE(); })) << "NET is made once";
    storage::DBUSEAREA(xbase::Value::logical(true), {}, xbase::Value::text("NET."), {}, xbase::Value::logical(true), {});
    EXPECT_EQ(storage::RECCOUNT(), 1);
    const std::string folder = lib::SETTEMP();
    EXPECT_EQ(folder, work_ / "temp/" + lib::SETUSER() + "/");
    EXPECT_TRUE(platform::exists(folder + "USER"));
    // A file left in the private folder, so EXIT must remove the folder together with its
    // contents.
    testing_support::writeFile(folder + "\x7FVIEW1.NTX", "view");
    EXIT();
    EXPECT_FALSE(storage::USED());
    EXPECT_FALSE(platform::exists(folder));
    // After EXIT the private folder path is cleared.
    EXPECT_EQ(lib::SETTEMP(), "");
}

TEST_F(StartupTest, FirstStartWritesTheThreePricesAtZeroAndLaterStartsKeepTheFile)
{
    writeDefaultSettings();
    // Lines end in CR LF and the keys appear in kPriceKeys order.
    EXPECT_EQ(testing_support::readFile("PALOMBRA.INI"), "[Parametri]\r\nPrezzo lavoro=0\r\nPrezzo viaggio=0\r\nPrezzo km=0\r\n");
    // Replaces the file with one that has no "Prezzo viaggio" key and a non-numeric "Prezzo km".
    // The second call must leave it alone because the file exists.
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
    // The literal is split after \x7F so the hex escape does not swallow the digits that follow.
    // Only names whose first character is 127 should go; X\x7F.NTX has it second.
    for (const char* f : {"\x7FVIEW1.NTX", "\x7F" "20261212123.EMF", "CLIENTI.DBF", "X\x7F.NTX"}) {
        std::ofstream(f) << "x";
    }
    // A marked folder in the working folder stays, since that pass removes only files.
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
    // A marked plain file and an unmarked entry in temp must both survive the clean-up.
    std::ofstream(temp + "/\x7F" "FILE") << "a plain file is left alone";
    std::ofstream(temp + "/ALTRO") << "not ours";
    RunningCopy first("PRIMA.TXT");
    RunningCopy second("SECONDA.TXT");
    ASSERT_TRUE(platform::isFolder(first.folder())) << first.folder();
    ASSERT_TRUE(platform::isFolder(second.folder())) << second.folder();
    EXPECT_NE(first.folder(), second.folder());
    // Each private folder sits directly in temp and its name begins with the character 127, which
    // is how the clean-up finds it.
    EXPECT_EQ(first.folder().substr(0, temp.size() + 2), temp + "/\x7F");

    // INIT in this process plays the start-up of a third copy.
    INIT();  // a third copy starts
    for (const RunningCopy* copy : {&first, &second}) {
        EXPECT_TRUE(platform::exists(copy->folder() + "USER"));
        // Three entries mean USER and both files survived: nothing was deleted from a running
        // copy's folder.
        EXPECT_EQ(platform::listFolder(copy->folder()).size(), 3u) << "nothing may go before USER";
    }

    // After the kill nothing holds the folder's USER file, so the next INIT removes it.
    first.kill();
    EXPECT_TRUE(platform::isFolder(first.folder()));
    INIT();
    EXPECT_FALSE(platform::exists(first.folder()));
    EXPECT_EQ(platform::listFolder(second.folder()).size(), 3u);

    // finish() lets the second copy run EXIT, which removes its own folder.
    EXPECT_TRUE(second.finish());
    EXPECT_FALSE(platform::exists(second.folder()));
    EXPECT_TRUE(platform::exists(temp + "/\x7F" "FILE"));
    EXPECT_TRUE(platform::exists(temp + "/ALTRO"));
}

}  // namespace
}  // namespace app
