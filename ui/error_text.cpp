// The Italian words for failures and the full error description.
#include "ui/error_text.h"

#include <vector>

#include "platform/oserror.h"
#include "ui/fatal_stop.h"
#include "xbase/ascii_case.h"

namespace ui {

namespace {

// A function-local static stack of the live ProcedureMarks. It is made on first use, and its back
// is the innermost mark.
std::vector<std::source_location>& marks()
{
    static std::vector<std::source_location> stack;
    return stack;
}

}  // namespace

std::optional<std::string> errorText(const xbase::Error& e)
{
    namespace os = platform::os;
    // Only ASCII letters are raised, and the file name appears this way in every message built
    // below.
    const std::string name = xbase::upperAscii(e.fileName);
    // First matching rule wins: the device before the file, the file before its contents.
    if (e.osCode == os::kNotReady) return "Disco " + name + " non pronto.";
    // Either code is reported as an unformatted disk.
    if (e.osCode == 27 || e.osCode == os::kGeneralFailure) return "Disco " + name + " non formattato.";
    if (e.osCode == os::kWriteProtect) return "Disco " + name + " protetto da scrittura.";
    if (e.osCode == 82) return "Directory " + name + " piena.";
    // The engine reports a full disk with the system's own code as well.
    if (e.subCode == kSubDiskFull || e.osCode == os::kDiskFull) return "Spazio sul disco " + name + " insufficiente.";
    if (e.osCode == os::kAccessDenied) return "Impossibile accedere al file " + name + ".";
    if (e.osCode == os::kPathNotFound) return "Percorso " + name + " non trovato.";
    if (e.osCode == os::kFileNotFound) return "Impossibile aprire il file " + name + ".";
    // This comes after every system-code rule, so a corrupt file with a system code 5 reports the
    // access message.
    if (e.subCode == kSubCorrupt || e.genCode == xbase::gen::kCorruption) return "Il file " + name + " risulta corrotto.";
    // This comes last, so any file or disk rule above takes precedence over the full description.
    if (e.genCode == kGenDescribed) return ERRORMESSAGE(e);
    return std::nullopt;
}

std::string errorKind(int genCode)
{
    namespace gen = xbase::gen;
    switch (genCode) {
    case gen::kArgument: return "Argomento non valido";
    case gen::kBound: return "Indice fuori dai limiti";
    case gen::kZeroDiv: return "Divisione per zero";
    case gen::kSyntax: return "Errore di sintassi";
    case gen::kComplexity: return "Operazione troppo complessa";
    case gen::kNoFunc: return "Funzione non definita";
    case gen::kNoVar: return "Variabile inesistente";
    case gen::kNoAlias: return "Alias inesistente";
    case gen::kAliasChars: return "Caratteri non ammessi nell'alias";
    case gen::kDupAlias: return "Alias già in uso";
    case gen::kCreate: return "Errore di creazione";
    case gen::kOpen: return "Errore di apertura";
    case gen::kClose: return "Errore di chiusura";
    case gen::kRead: return "Errore di lettura";
    case gen::kWrite: return "Errore di scrittura";
    case gen::kPrint: return "Errore di stampa";
    case gen::kUnsupported: return "Operazione non ammessa";
    case gen::kLimit: return "Limite superato";
    case gen::kCorruption: return "Archivio danneggiato";
    case gen::kDataType: return "Tipo di dato errato";
    case gen::kDataWidth: return "Dato troppo lungo";
    case gen::kNoTable: return "Nessuna tabella aperta";
    case gen::kNoOrder: return "Nessun indice attivo";
    case gen::kShared: return "Serve l'uso esclusivo";
    case gen::kUnlocked: return "Serve il blocco";
    case gen::kReadOnly: return "Scrittura non ammessa";
    case gen::kAppendLock: return "Aggiunta bloccata";
    case gen::kLock: return "Blocco non riuscito";
    // An unknown code still gets a name, with its number: a code of 9999 gives "Errore 9999".
    default: return "Errore " + std::to_string(genCode);
    }
}

std::string errorLine(const xbase::Error& e)
{
    // For code 1001 the short message is skipped, so the line does not become the full
    // ERRORMESSAGE text.
    if (e.genCode != kGenDescribed)
        if (std::optional<std::string> text = errorText(e)) return *text;
    std::string line = errorKind(e.genCode);
    // The file name is appended as given, not upper-cased as in errorText. Example: a write error
    // with operation DBCOMMIT gives "Errore di scrittura CLIENTI.DBF (DBCOMMIT)".
    if (!e.fileName.empty()) line += " " + e.fileName;
    if (!e.operation.empty()) line += " (" + e.operation + ")";
    if (e.osCode != 0) line += " errore " + std::to_string(e.osCode);
    return line;
}

std::string ERRORMESSAGE(const xbase::Error& e)
{
    std::string text = e.severity == xbase::Severity::Error ? "Error " : "Warning ";
    text += e.subSystem.empty() ? "???" : e.subSystem;
    text += "/" + std::to_string(e.subCode);
    if (!e.description.empty()) text += "  " + e.description;
    // A file name takes precedence over the operation; the two never both appear.
    if (!e.fileName.empty()) text += ": " + e.fileName;
    else if (!e.operation.empty()) text += ": " + e.operation;
    // Only the innermost live mark is named.
    if (!marks().empty()) text += whereText(marks().back());
    return text;
}

// The default argument takes the location of the line that declares the mark.
ProcedureMark::ProcedureMark(std::source_location where) : where_(where) { marks().push_back(where_); }

// Marks end in reverse order of creation, so popping the back removes this mark.
ProcedureMark::~ProcedureMark() { marks().pop_back(); }

}  // namespace ui
