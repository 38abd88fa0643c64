// The Italian words for failures, rule by rule and in their order, and the full description.
#include "ui/error_text.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// The description comes from the generic code, and the subsystem is always DBFCDX. The default
// file name is lower case, so the checks see errorText upper-case it.
xbase::Error err(int gen, int sub, int os, const char* file = "dati/clienti.dbf")
{
    xbase::Error e;
    e.genCode = gen;
    e.subCode = sub;
    e.osCode = os;
    e.subSystem = "DBFCDX";
    e.description = xbase::genericDescription(gen);
    e.fileName = file;
    return e;
}

TEST(ErrorText, EachCommonFailureHasItsMessageWithTheFileNameInUpperCase)
{
    namespace gen = xbase::gen;
    struct Case {
        xbase::Error e;
        const char* text;
    };
    // The cases follow the rules in errorText's order. The last two show an earlier rule taking
    // precedence over a later one.
    const std::vector<Case> cases = {
        {err(gen::kRead, 1010, 21), "Disco DATI/CLIENTI.DBF non pronto."},
        {err(gen::kRead, 1010, 27), "Disco DATI/CLIENTI.DBF non formattato."},
        {err(gen::kRead, 1010, 31), "Disco DATI/CLIENTI.DBF non formattato."},
        {err(gen::kWrite, 1011, 19), "Disco DATI/CLIENTI.DBF protetto da scrittura."},
        {err(gen::kCreate, 1004, 82), "Directory DATI/CLIENTI.DBF piena."},
        {err(gen::kWrite, kSubDiskFull, 0), "Spazio sul disco DATI/CLIENTI.DBF insufficiente."},
        {err(gen::kWrite, 1011, 112), "Spazio sul disco DATI/CLIENTI.DBF insufficiente."},
        {err(gen::kOpen, 1001, 5), "Impossibile accedere al file DATI/CLIENTI.DBF."},
        {err(gen::kOpen, 1001, 3), "Percorso DATI/CLIENTI.DBF non trovato."},
        {err(gen::kOpen, 1001, 2), "Impossibile aprire il file DATI/CLIENTI.DBF."},
        {err(gen::kCorruption, 1012, 0), "Il file DATI/CLIENTI.DBF risulta corrotto."},
        {err(gen::kRead, kSubCorrupt, 0), "Il file DATI/CLIENTI.DBF risulta corrotto."},
        // The first rule that matches wins: a device not ready before a missing file.
        {err(gen::kOpen, 1001, 21), "Disco DATI/CLIENTI.DBF non pronto."},
        {err(gen::kCorruption, 1012, 5), "Impossibile accedere al file DATI/CLIENTI.DBF."},
    };
    for (const Case& c : cases) EXPECT_EQ(errorText(c.e), c.text) << c.text;
}

TEST(ErrorText, OtherFailuresHaveNoShortMessage)
{
    // No rule matches the first two. The last two have no file name and no code any rule checks.
    EXPECT_FALSE(errorText(err(xbase::gen::kOpen, 1001, 32)));
    EXPECT_FALSE(errorText(err(xbase::gen::kAppendLock, 1024, 0)));
    EXPECT_FALSE(errorText(err(xbase::gen::kZeroDiv, 1340, 0, "")));
    EXPECT_FALSE(errorText(err(xbase::gen::kBound, 1132, 0, "")));
}

TEST(ErrorText, TheFullDescriptionNamesSeveritySubsystemFileOrOperationAndTheMarkedProcedure)
{
    xbase::Error e = err(xbase::gen::kWrite, 1011, 0, "CLIENTI.DBF");
    EXPECT_EQ(ERRORMESSAGE(e), "Error DBFCDX/1011  Write error: CLIENTI.DBF");
    e.fileName.clear();
    e.operation = "DBAPPEND";
    e.severity = xbase::Severity::Warning;
    e.subSystem.clear();
    EXPECT_EQ(ERRORMESSAGE(e), "Warning ??" "?/1011  Write error: DBAPPEND");
    // The default argument takes the declaring line, so outer is on nLine and inner on nLine + 2.
    const int nLine = __LINE__ + 1;
    ProcedureMark outer;
    {
        ProcedureMark inner;
        const std::string text = ERRORMESSAGE(e);
        EXPECT_NE(text.find(";Function: "), std::string::npos) << text;
        EXPECT_NE(text.find("  Line: " + std::to_string(nLine + 2)), std::string::npos) << "the innermost mark: " << text;
    }
    // Once inner is destroyed, outer is the innermost mark again.
    EXPECT_NE(ERRORMESSAGE(e).find("  Line: " + std::to_string(nLine)), std::string::npos);
    // With osCode 0 and subcode 1011 no earlier rule matches, so the generic code 1001 decides.
    e.genCode = kGenDescribed;
    EXPECT_EQ(errorText(e), ERRORMESSAGE(e)) << "an error of code 1001 shows its full description";
}

TEST(ErrorText, TheToolsLineIsTheShortMessageOrTheItalianNameOfTheFailure)
{
    // The short message takes precedence, and the file name is upper-cased here.
    EXPECT_EQ(errorLine(err(xbase::gen::kWrite, 1011, 112, "clienti.dbf")), "Spazio sul disco CLIENTI.DBF insufficiente.");
    xbase::Error e = err(xbase::gen::kWrite, 1011, 0, "CLIENTI.DBF");
    e.operation = "DBCOMMIT";
    EXPECT_EQ(errorLine(e), "Errore di scrittura CLIENTI.DBF (DBCOMMIT)");
    // With no file name and no operation, only the name and the system's error number remain.
    EXPECT_EQ(errorLine(err(xbase::gen::kLock, 1038, 33, "")), "Blocco non riuscito errore 33");
    EXPECT_EQ(errorKind(xbase::gen::kCorruption), "Archivio danneggiato");
}

}  // namespace
}  // namespace ui
