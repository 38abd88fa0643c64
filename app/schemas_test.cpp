// The archive schemas hold together: names the table files can store, internal codes first,
// article lines in place, and index keys that name fields of their own table.
#include "app/schemas.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace app {
namespace {

std::vector<const ArchiveSchema*> allSchemas()
{
    std::vector<const ArchiveSchema*> all;
    for (const ArchiveSchema& s : archiveSchemas()) all.push_back(&s);
    all.push_back(&usersSchema());
    return all;
}

TEST(Schemas, FieldsAreStorableAndIndexKeysNameTheirOwnFields)
{
    // Captures the lower-case field name after the arrow. regex_search also finds it inside
    // "UPPER( FIELD -> cliente )".
    const std::regex keyField(R"(FIELD -> ([a-z]+))");
    for (const ArchiveSchema* s : allSchemas()) {
        std::set<std::string> names;
        for (const FieldDef& f : s->fields) {
            // An upper-case letter followed by up to nine letters or digits, so names have at most
            // 10 characters.
            EXPECT_TRUE(std::regex_match(f.name, std::regex("[A-Z][A-Z0-9]{0,9}"))) << s->table << "." << f.name;
            EXPECT_TRUE(names.insert(f.name).second) << s->table << "." << f.name << " twice";
            EXPECT_NE(std::string("CNDM").find(f.type), std::string::npos);
            if (f.type == 'M' || f.type == 'D') {
                // Memo fields must be 10 wide and date fields 8 wide.
                EXPECT_EQ(f.length, f.type == 'M' ? 10 : 8) << f.name;
            }
            if (f.decimals > 0) {
                EXPECT_EQ(f.type, 'N');
                // A width of at least decimals + 2 leaves room for the point and one digit before
                // it; ORELAV, 5 wide with 2 decimals, passes.
                EXPECT_GE(f.length, f.decimals + 2);
            }
        }
        for (const IndexDef& i : s->indexes) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(i.key, m, keyField)) << i.key;
            std::string field = m[1];
            // The capture holds only a–z, so subtracting 32 gives the upper-case field name, e.g.
            // codart becomes CODART.
            for (char& c : field) c = static_cast<char>(c - 32);
            EXPECT_TRUE(names.count(field)) << s->table << " key " << i.key;
            // Index file names have at most 10 characters and begin with their table's name, as
            // CLIENTI2 does.
            EXPECT_LE(i.file.size(), 10u);
            EXPECT_EQ(i.file.substr(0, s->table.size()), s->table);
        }
        EXPECT_EQ(findSchema(s->table), s);
    }
    // NET, the sign-in table the start-up tests open, has no schema.
    EXPECT_EQ(findSchema("NET"), nullptr);
}

TEST(Schemas, ArchivesHaveTheirInternalCodeFirstAndThirteenArticleLines)
{
    std::vector<std::string> order;
    for (const ArchiveSchema& s : archiveSchemas()) {
        order.push_back(s.table);
        // Stops the test before fields[0] is read on an empty list.
        ASSERT_FALSE(s.fields.empty());
        EXPECT_EQ(s.fields[0].name, "CODICE");
        EXPECT_EQ(s.fields[0].type, 'C');
        EXPECT_EQ(s.fields[0].length, 10);
        // Look-ups from interventions go through the code order, the last index file.
        EXPECT_EQ(s.indexes.back().key, "FIELD -> codice");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"INTERVENTI", "CLIENTI", "MACCHINE", "ARTICOLI"}));
    const std::vector<FieldDef>& f = archiveSchemas()[0].fields;
    // 53 = 5 leading + 39 article + 9 trailing fields.
    ASSERT_EQ(f.size(), 53u);
    for (int n = 1; n <= 13; ++n) {
        // Line n starts at index 5 + 3(n − 1). For n = 13 that is 41, so PREZZ13 sits at 43 and
        // indexes 44 to 52 hold the nine trailing fields.
        const FieldDef* line = &f[5 + 3 * (n - 1)];
        EXPECT_EQ(line[0].name, "ARTIC" + std::to_string(n));
        EXPECT_EQ(line[1].name, "PEZZI" + std::to_string(n));
        EXPECT_EQ(line[2].name, "PREZZ" + std::to_string(n));
    }
    EXPECT_EQ(f.back().name, "NOTE");
}

TEST(Schemas, StructureValueIsTheArrayTheCreateCommandTakes)
{
    const std::vector<FieldDef>& fields = archiveSchemas()[3].fields;
    xbase::Value v = structureValue(fields);
    ASSERT_TRUE(v.isArray());
    ASSERT_EQ(v.asArray().size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const xbase::Array& row = v.asArray()[i].asArray();
        ASSERT_EQ(row.size(), 4u);
        EXPECT_EQ(row[0].asText(), fields[i].name);
        EXPECT_EQ(row[1].asText(), std::string(1, fields[i].type));
        EXPECT_EQ(row[2].asNumber(), fields[i].length);
        EXPECT_EQ(row[3].asNumber(), fields[i].decimals);
    }
}

}  // namespace
}  // namespace app
