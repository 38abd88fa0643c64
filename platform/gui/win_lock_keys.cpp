// Caps Lock, Num Lock and Scroll Lock as the system has them: on Linux the keyboard's lock
// lights under /sys/class/leds (one folder per light, named "<device>::capslock" ...). Counting
// the presses the program happened to see would go wrong as soon as a lock changed while another
// program had the keyboard. PALOMBRA_LEDS names another folder of lights (tests use it).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/win_constants.h"
#include "platform/gui/win_keys.h"

namespace platform {

bool lockKeyOn(int vk) {
    const std::string suffix = vk == VK_CAPITAL ? "::capslock"
                               : vk == VK_NUMLOCK ? "::numlock"
                               : vk == VK_SCROLL  ? "::scrolllock"
                                                  : "";
    if (suffix.empty()) return false;
    const char* root = std::getenv("PALOMBRA_LEDS");
    const std::filesystem::path lights = root && *root ? root : "/sys/class/leds";
    std::error_code error;
    for (std::filesystem::directory_iterator it(lights, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::ifstream brightness(it->path() / "brightness");
        int level = 0;
        if (brightness >> level && level > 0) return true;  // any keyboard showing the light
    }
    return false;
}

}  // namespace platform
