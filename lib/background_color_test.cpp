// The background colour with and without the marker file.
#include "lib/background_color.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/gdi_syscolor.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace lib {
namespace {

TEST(BackgroundColor, WhiteWithTheMarkerFileElseTheSystemColour)
{
    testing_support::ScratchFolder root("marker");
    // Points the marker root at an empty scratch folder, so the first loop runs with no marker
    // file present.
    testing_support::ScopedEnv env("PALOMBRA_MARKER_ROOT", root.path());
    for (int nIndex : {platform::COLOR_BTNFACE, platform::COLOR_WINDOW}) {
        EXPECT_EQ(GETSYSBGCOLOR(nIndex), platform::GetSysColor(nIndex)) << "no marker file";
    }
    // Creates the empty file RUDO/NET under that root, which the second loop treats as the marker
    // file.
    std::filesystem::create_directories(root.path() + "/RUDO");
    testing_support::writeFile(root.path() + "/RUDO/NET", "");
    // If the system's face colour were already white, the second loop could not tell the marker
    // file's effect apart.
    EXPECT_NE(platform::GetSysColor(platform::COLOR_BTNFACE), 0xFFFFFFu) << "the test needs a grey face";
    for (int nIndex : {platform::COLOR_BTNFACE, platform::COLOR_WINDOW}) {
        EXPECT_EQ(GETSYSBGCOLOR(nIndex), 0xFFFFFFu) << "with the marker file";
    }
}

}  // namespace
}  // namespace lib
