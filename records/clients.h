// The clients archive: the list dialog over the CLIENTI table and the form of one client (name,
// address, telephone numbers, e-mail, VAT number and notes). Clients may share a name; the VAT
// number is either blank or a valid one.
#pragma once

namespace records {

inline constexpr const char* kClientsTable = "CLIENTI";

// The list, modal; returns when the user closes it.
void CLIENTI();
// The form for a new client (true) or for the record under the list's cursor (false). Works on
// the current work area, which must be the list's table.
void CLIENTE(bool lNew);

}  // namespace records
