// WIN.INI in the Windows folder and its [Devices] section kept in step with a printer list.
#include "platform/system_profile.h"

#include <gtest/gtest.h>

#include "platform/folders.h"
#include "platform/profile.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace platform {
namespace {

TEST(SystemProfile, LivesInTheWindowsFolder)
{
    testing_support::ScratchFolder dir("system_profile");
    // PALOMBRA_REGISTRY decides where the Windows folder is; once the name has been asked for, the
    // folder exists even though WIN.INI does not.
    testing_support::ScopedEnv registry("PALOMBRA_REGISTRY", dir / "win");
    EXPECT_EQ(systemProfileFile(), dir / "win/WIN.INI");
    EXPECT_TRUE(isFolder(dir / "win"));
}

TEST(SystemProfile, DevicesListsExactlyThePublishedPrintersAndKeepsTheOtherSections)
{
    testing_support::ScratchFolder dir("system_profile");
    testing_support::ScopedEnv registry("PALOMBRA_REGISTRY", dir.path());
    const std::string file = dir / "WIN.INI";
    // The file starts with an old printer in [Devices] and two other sections that every step must
    // leave as they are, including the device line that names a printer.
    testing_support::writeFile(file, "[windows]\r\ndevice=Ufficio,winspool,CUPS:\r\n"
                                     "[Devices]\r\nVecchia=winspool,LPT1:\r\n[Intl]\r\nsCountry=Italia\r\n");
    // Each step publishes a list and says whether the file must be written: repeating the previous
    // list, empty or not, writes nothing.
    struct Step {
        std::vector<std::string> printers;
        bool rewritten;
    } steps[] = {
        {{"Ufficio", "Microsoft Print to PDF"}, true},
        {{"Ufficio", "Microsoft Print to PDF"}, false},
        {{"Microsoft Print to PDF"}, true},
        {{}, true},
        {{}, false},
        {{"Magazzino A3", "Microsoft Print to PDF"}, true},
    };
    for (const Step& s : steps) {
        // An old time on the file shows whether publishing wrote it again.
        ASSERT_EQ(setLastWriteTime(file, 1000000000LL), 0);
        ASSERT_TRUE(publishPrinters(s.printers));
        EXPECT_EQ(profileKeys(kDevicesSection, file), s.printers);
        EXPECT_EQ(lastWriteTime(file) != 1000000000LL, s.rewritten) << s.printers.size();
        // The section is found without regard to case, and every published printer gets the
        // spooler port as its value.
        for (const std::string& p : s.printers) EXPECT_EQ(profileValue("DEVICES", p, file), "winspool,CUPS:") << p;
        EXPECT_EQ(profileValue("windows", "device", file), "Ufficio,winspool,CUPS:");
        EXPECT_EQ(profileValue("Intl", "sCountry", file), "Italia");
    }
}

}  // namespace
}  // namespace platform
