// The field lists and index definitions of the archives.
#include "app/schemas.h"

namespace app {

namespace {

// The number of article lines on an intervention. interventionFields adds three fields per line,
// so 13 lines give 39 fields.
constexpr int kArticleLines = 13;

// Builds the INTERVENTI field list in a fixed order: 5 leading fields, then 3 × 13 = 39 article
// fields, then 9 trailing fields, for 53 in all. The test checks that count.
std::vector<FieldDef> interventionFields()
{
    std::vector<FieldDef> f = {
        {"CODICE", 'C', 10, 0},
        {"DATA", 'D', 8, 0},
        {"CLIENTE", 'C', 10, 0},
        {"MACCHINA", 'C', 10, 0},
        {"DESCRIZ", 'M', 10, 0},
    };
    // Lines are numbered from 1, so the names run ARTIC1 to PREZZ13. The longest, PREZZ13, has 7
    // characters, within the 10 the test allows.
    for (int n = 1; n <= kArticleLines; ++n) {
        f.push_back({"ARTIC" + std::to_string(n), 'C', 10, 0});
        f.push_back({"PEZZI" + std::to_string(n), 'N', 3, 0});
        f.push_back({"PREZZ" + std::to_string(n), 'N', 8, 2});
    }
    // The trailing fields go in after every article line, so NOTE ends the list.
    f.insert(f.end(), {
                          {"ORELAV", 'N', 5, 2},
                          {"PRELAV", 'N', 5, 2},
                          {"OREVIA", 'N', 5, 2},
                          {"PREVIA", 'N', 5, 2},
                          {"KM", 'N', 3, 0},
                          {"PREKM", 'N', 5, 2},
                          {"DIFFER", 'N', 6, 2},
                          {"TOTALE", 'N', 9, 2},
                          {"NOTE", 'M', 10, 0},
                      });
    return f;
}

}  // namespace

const std::vector<ArchiveSchema>& archiveSchemas()
{
    // A function-local static, built once on the first call. The references and pointers handed
    // out by this function and findSchema stay valid for the rest of the program. In each archive
    // the index on codice comes last, and the test checks this.
    static const std::vector<ArchiveSchema> schemas = {
        {"INTERVENTI", interventionFields(), {{"INTERVENTI", "FIELD -> codice"}}},
        {"CLIENTI",
         {
             {"CODICE", 'C', 10, 0},
             {"CLIENTE", 'C', 35, 0},
             {"INDIRIZZO", 'C', 35, 0},
             {"CITTA", 'C', 25, 0},
             {"CAP", 'C', 5, 0},
             {"PROVINCIA", 'C', 2, 0},
             {"TELEFONO1", 'C', 15, 0},
             {"TELEFONO2", 'C', 15, 0},
             {"EMAIL", 'C', 40, 0},
             {"PARTITAIVA", 'C', 11, 0},
             {"NOTE", 'M', 10, 0},
         },
         {{"CLIENTI", "UPPER( FIELD -> cliente )"}, {"CLIENTI2", "FIELD -> codice"}}},
        {"MACCHINE",
         {
             {"CODICE", 'C', 10, 0},
             {"MACCHINA", 'C', 35, 0},
             {"MATRICOLA", 'C', 10, 0},
             {"ANNO", 'C', 7, 0},
         },
         {{"MACCHINE", "UPPER( FIELD -> macchina )"}, {"MACCHINE2", "FIELD -> codice"}}},
        {"ARTICOLI",
         {
             {"CODICE", 'C', 10, 0},
             {"CODART", 'C', 20, 0},
             {"DESCRIZ", 'C', 40, 0},
             {"PREZZO", 'N', 8, 2},
         },
         {{"ARTICOLI", "UPPER( FIELD -> codart )"}, {"ARTICOLI2", "FIELD -> codice"}}},
    };
    return schemas;
}

// Kept out of archiveSchemas, so loops over the archives never reach the users table. findSchema
// still finds it.
const ArchiveSchema& usersSchema()
{
    static const ArchiveSchema users = {"USERS",
                                        {
                                            {"USERID", 'C', 20, 0},
                                            {"PASSWD", 'C', 20, 0},
                                            {"LEVEL", 'N', 1, 0},
                                        },
                                        {{"USERS", "FIELD -> userid"}}};
    return users;
}

// A linear search with an exact, case-sensitive comparison. "CLIENTI" is found but "clienti" gives
// nullptr. A name that is in no archive is then compared with the users table before nullptr is
// returned; "NET" gives nullptr.
const ArchiveSchema* findSchema(const std::string& table)
{
    for (const ArchiveSchema& s : archiveSchemas()) {
        if (s.table == table) return &s;
    }
    return table == usersSchema().table ? &usersSchema() : nullptr;
}

// Each field becomes one four-element row, in field order. For example, {"PREZZO", 'N', 8, 2}
// becomes {"PREZZO", "N", 8, 2}, with the type turned into one-character text.
xbase::Value structureValue(const std::vector<FieldDef>& fields)
{
    xbase::Array structure;
    for (const FieldDef& f : fields) {
        structure.push_back(xbase::Value::array({xbase::Value::text(f.name), xbase::Value::text(std::string(1, f.type)),
                                                 xbase::Value::number(f.length), xbase::Value::number(f.decimals)}));
    }
    return xbase::Value::array(std::move(structure));
}

}  // namespace app
