// File names: separators, default extensions and the case settings.
#include "storage/file_name.h"

#include <gtest/gtest.h>

#include "storage/settings.h"

namespace storage {
namespace {

// Each case makes its settings current through ScopedSettings before completing the name. A dot in
// a folder ("./dir.x") or a leading dot (".nascosto") is not an extension, so ".DBF" is still
// added. The extension is appended before case conversion, so with lower file case it becomes
// ".dbf" while an upper folder case turns "Dati" into "DATI".
TEST(FileNameTest, NamesAreCompletedAndCaseConverted)
{
    struct Case {
        NameCase fileCase;
        NameCase folderCase;
        bool defaultExtensions;
        const char* name;
        const char* completed;
    };
    const Case cases[] = {
        {NameCase::Upper, NameCase::Mixed, true, "interventi", "INTERVENTI.DBF"},
        {NameCase::Upper, NameCase::Mixed, true, "dati\\Archivio\\clienti", "dati/Archivio/CLIENTI.DBF"},
        {NameCase::Upper, NameCase::Mixed, true, "clienti.ntx", "CLIENTI.NTX"},
        {NameCase::Upper, NameCase::Mixed, true, "./dir.x/tabella", "./dir.x/TABELLA.DBF"},
        {NameCase::Upper, NameCase::Mixed, true, ".nascosto", ".NASCOSTO.DBF"},
        {NameCase::Lower, NameCase::Upper, true, "Dati/Clienti", "DATI/clienti.dbf"},
        {NameCase::Mixed, NameCase::Mixed, true, "Dati/Clienti", "Dati/Clienti.dbf"},
        {NameCase::Upper, NameCase::Mixed, false, "clienti", "CLIENTI"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the input name of its case.
        SCOPED_TRACE(c.name);
        Settings s;
        s.fileCase = c.fileCase;
        s.folderCase = c.folderCase;
        s.defaultExtensions = c.defaultExtensions;
        ScopedSettings scoped(s);
        EXPECT_EQ(completeFileName(c.name, ".dbf"), c.completed);
    }
}

// stripExtension leaves backslashes as they are, unlike fileBaseName. A dot before the last '\'
// (as in "dati.old\\CLIENTI") is not an extension, and in "A.B.C" only the last dot is cut.
TEST(FileNameTest, BaseNamesAndExtensions)
{
    struct Case {
        const char* path;
        const char* base;
        const char* stripped;
    };
    const Case cases[] = {
        {"dati/CLIENTI.DBF", "CLIENTI", "dati/CLIENTI"},
        {"dati.old\\CLIENTI", "CLIENTI", "dati.old\\CLIENTI"},
        {"A.B.C", "A.B", "A.B"},
        {"NOME", "NOME", "NOME"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(stripExtension(c.path), c.stripped) << c.path;
    }
}

}  // namespace
}  // namespace storage
