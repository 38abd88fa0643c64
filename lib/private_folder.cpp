// Creation and removal of the private temporary folder.
#include "lib/private_folder.h"

#include "lib/files.h"
#include "platform/oserror.h"

namespace lib {

namespace {

// Two copies started within the same hundredth of a second would draw the same name; the later
// one takes the next name instead of moving into the other's folder. A new name is also drawn
// when the folder vanished before its USER file was in it.
constexpr int kNameAttempts = 100;

struct PrivateFolder {
    std::string name;
    std::string path;
    std::unique_ptr<platform::File> holder;
};

PrivateFolder& state()
{
    static PrivateFolder folder;
    return folder;
}

}  // namespace

std::string SETUSER(const std::optional<std::string>& name)
{
    if (name) state().name = *name;
    return state().name;
}

std::string SETTEMP(const std::optional<std::string>& path)
{
    if (path) state().path = *path;
    return state().path;
}

platform::File* SETHUSER() { return state().holder.get(); }

void SETHUSER(std::unique_ptr<platform::File> holder) { state().holder = std::move(holder); }

bool createPrivateFolder()
{
    PrivateFolder& s = state();
    std::string base = platform::tempFolder();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        s.name = GETNEWFNAME();
        s.path = base + "/" + s.name + "/";
        int err = platform::createFolder(s.path);
        if (err == platform::os::kFileExists) continue;
        if (err != 0) return false;
        // USER is created already held, for writing: only a writable exclusive handle keeps every
        // other handle out, which is what makes the file undeletable (error 32) for the clean-up
        // of another copy.
        s.holder = platform::File::open(s.path + "USER", platform::Access::ReadWrite, platform::Share::Exclusive,
                                        platform::Disposition::CreateAlways, err);
        if (s.holder) return true;
        // Another copy's start-up clean-up may remove the folder while it is still empty.
        if (err != platform::os::kFileNotFound) return false;
    }
    return false;
}

void removePrivateFolder()
{
    PrivateFolder& s = state();
    if (s.name.empty()) return;
    s.holder.reset();
    DELETEDIR(s.path.substr(0, s.path.size() - 1));
    s = PrivateFolder{};
}

}  // namespace lib
