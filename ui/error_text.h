// What the program tells the user about a failure: the short Italian message of the common file
// and disk failures, the Italian name of any other failure, and the full description of an error
// for the error report. The error dialog and the command-line tool speak with these same words.
#pragma once

#include <optional>
#include <source_location>
#include <string>

#include "xbase/error.h"

namespace ui {

// Codes of the engine and of the system the messages are chosen by.
inline constexpr int kSubDiskFull = 2016;
inline constexpr int kSubCorrupt = 1012;
inline constexpr int kGenDescribed = 1001;  // an error whose full description is the message

// The message of a common failure, the file name in upper case: "Disco X non pronto.",
// "Spazio sul disco X insufficiente.", "Impossibile aprire il file X." ... and for an error of
// generic code 1001 its full description. Nothing for any other error.
std::optional<std::string> errorText(const xbase::Error& e);

// The Italian name of a generic code ("Errore di scrittura" for a write error).
std::string errorKind(int genCode);

// One line for a failure: errorText when it has one, else the Italian name with the file name,
// the operation and the system's error number when they are known.
std::string errorLine(const xbase::Error& e);

// "Error DBFCDX/1011  Write error: C:\DATI\CLIENTI.DBF;Function: ...  Line: ..." — severity,
// subsystem ("???" when none), subcode, description, then the file name or else the operation,
// then the innermost application procedure marked with ProcedureMark (nothing when none is).
// ";" marks line breaks for the message box.
std::string ERRORMESSAGE(const xbase::Error& e);

// Marks the application procedure that runs while the object lives, so that an error raised
// below it (inside the framework or the engine) names that procedure and its line. One thread:
// marks nest as calls do.
class ProcedureMark {
public:
    explicit ProcedureMark(std::source_location where = std::source_location::current());
    ~ProcedureMark();
    ProcedureMark(const ProcedureMark&) = delete;
    ProcedureMark& operator=(const ProcedureMark&) = delete;

private:
    std::source_location where_;
};

}  // namespace ui
