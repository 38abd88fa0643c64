// The articles archive: the list dialog over the ARTICOLI table and the form of one article.
//
// This is the shape every archive list and form of the program takes:
// - the list saves the current work area, opens its table shared in a free one inside a protected
//   block (an error shown by the error dialog ends the list there), shows the grid with the
//   buttons Chiudi, Aggiungi, Modifica, Elimina, and on closing closes the table and selects the
//   saved work area again;
// - the form copies the record into buffers, lets the user edit them, validates on Conferma, and
//   only then locks, writes every field, commits, rereads and unlocks: no record stays locked
//   while a dialog waits for the user.
#pragma once

#include <string>

namespace records {

inline constexpr const char* kArticlesTable = "ARTICOLI";
inline constexpr const char* kDuplicateArticle = "Codice articolo già presente.";

// The list, modal; returns when the user closes it.
void ARTICOLI();
// The form for a new article (true) or for the record under the list's cursor (false). Works on
// the current work area, which must be the list's table.
void ARTICOLO(bool lNew);
// Whether an article with this code exists, comparing case-insensitively; the current order and
// record are left as they were.
bool DUP(const std::string& cCode);

}  // namespace records
