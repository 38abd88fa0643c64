// The system's own settings file: WIN.INI in the Windows folder (folders.h), the profile that the
// desktop's profile calls read when they are given no file. Its [Devices] section names the
// installed printers, one key per printer with its driver and port as the value
// ("Microsoft Print to PDF=winspool,CUPS:"); the printer layer keeps it in step with the printers
// it finds, so that code listing the section's keys lists the printers.
#pragma once

#include <string>
#include <vector>

namespace platform {

inline constexpr char kDevicesSection[] = "Devices";

// The full name of WIN.INI (the file itself may not exist yet).
std::string systemProfileFile();

// Makes the keys of [Devices] exactly these printer names, in this order, leaving the other
// sections alone; the file is written only when the section differs. True when the section
// matches the names afterwards.
bool publishPrinters(const std::vector<std::string>& names);

}  // namespace platform
