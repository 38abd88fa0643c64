// The machines archive: the list dialog over the MACCHINE table and the form of one machine
// (name or model, serial number, year). Machines may share name and serial number; the year is
// any text of up to 7 characters.
#pragma once

namespace records {

inline constexpr const char* kMachinesTable = "MACCHINE";

// The list, modal; returns when the user closes it.
void MACCHINE();
// The form for a new machine (true) or for the record under the list's cursor (false). Works on
// the current work area, which must be the list's table.
void MACCHINA(bool lNew);

}  // namespace records
