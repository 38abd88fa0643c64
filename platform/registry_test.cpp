// The registry store: keys opened by path below roots and open keys, typed values that survive
// into another process.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/scratch_folder.h"

namespace platform {
namespace {

TEST(Registry, KeysAndTypedValuesSurviveIntoAnotherProcess)
{
    testing_support::ScratchFolder dir("registry");
    ::setenv("PALOMBRA_REGISTRY", (dir / "store").c_str(), 1);
    // The values hold an embedded NUL, the bytes 0x00 and 0xFF, the characters "=", CR, LF, ";"
    // and "[", and empty data, and each must come back byte for byte.
    const RegValue values[] = {
        {kRegSz, std::string("Città\0", 6)},
        {kRegDword, std::string("\x01\x00\x00\x80", 4)},
        {kRegBinary, std::string("\x00\xFF=\r\n;[", 7)},
        {kRegSz, ""},
    };
    // The empty name is the default value, stored as "@".
    const char* names[] = {"Nome", "Valore numerico", "", "Vuoto"};
    // The child writes and exits, so the parent reads only what reached the files.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        RegKey key = regCreateKey(kHkeyCurrentUser, "Software\\Palombra\\Prove");
        bool ok = key != 0;
        for (int i = 0; i < 4; ++i) ok = ok && regSetValue(key, names[i], values[i]);
        ::_exit(ok && regCloseKey(key) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Opened in another case and in two steps, the second relative to an open key.
    RegKey parent = regOpenKey(kHkeyCurrentUser, "SOFTWARE\\palombra");
    ASSERT_NE(parent, 0u);
    RegKey key = regOpenKey(parent, "Prove");
    ASSERT_NE(key, 0u);
    for (int i = 0; i < 4; ++i) {
        std::optional<RegValue> v = regQueryValue(key, names[i]);
        ASSERT_TRUE(v) << names[i];
        EXPECT_EQ(v->type, values[i].type) << names[i];
        EXPECT_EQ(v->data, values[i].data) << names[i];
    }
    EXPECT_FALSE(regQueryValue(key, "Manca"));
    // Each root has its own file, so the key written under the current user is absent here.
    EXPECT_EQ(regOpenKey(kHkeyLocalMachine, "Software\\Palombra"), 0u);
    EXPECT_EQ(regOpenKey(kHkeyCurrentUser, "Software\\Manca"), 0u);
    // 12345 is neither a root nor a handle handed out here.
    EXPECT_EQ(regOpenKey(12345, "Prove"), 0u);
    EXPECT_TRUE(regCloseKey(key));
    // A second close fails, and the closed handle no longer resolves.
    EXPECT_FALSE(regCloseKey(key));
    EXPECT_FALSE(regQueryValue(key, "Nome"));
    EXPECT_TRUE(regCloseKey(parent));
    ::unsetenv("PALOMBRA_REGISTRY");
}

}  // namespace
}  // namespace platform
