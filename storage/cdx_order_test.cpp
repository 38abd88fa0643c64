// Order trees: navigation, seek, scopes, key counts and positions, and key maintenance checked
// step by step against an in-memory model, with the file's invariants verified by an
// independent walk of its bytes.
#include "storage/cdx_order.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "storage/cdx_file.h"
#include "storage/cdx_key.h"
#include "storage/cdx_testing.h"

namespace storage::cdx {
namespace {

using Key = std::pair<std::string, std::uint32_t>;

// The key expression is the type letter followed by FIELD, and every other property keeps its
// default.
OrderProperties orderOf(const std::string& name, char type, int length, bool unique = false, bool descending = false)
{
    OrderProperties p;
    p.name = name;
    p.keyExpr = std::string(1, type) + "FIELD";
    p.keyType = type;
    p.keyLength = length;
    p.unique = unique;
    p.descending = descending;
    return p;
}

// Each test gets a fresh temporary directory holding a newly created index file, so orders from
// different tests never share pages.
class CdxOrder : public ::testing::Test {
protected:
    testing::TempDir dir_;
    std::string path_ = dir_.file("T.NTX");
    std::unique_ptr<IndexFile> ix_ = IndexFile::create(path_, {});
    testing::CatchStops stops_;

    // The order is built in one pass through the sorter fed with the given keys. maxRec is set to
    // the number of keys, which covers the records 1..n that the tests use.
    Order& add(const OrderProperties& p, const std::vector<Key>& keys = {})
    {
        BuildOptions b;
        b.maxRec = static_cast<std::uint32_t>(keys.size());
        return *ix_->createOrder(p, b, [&](KeySorter& s) {
            for (auto& [k, r] : keys) s.add(k, r);
        });
    }
    // Keys visited from the top with skip(1), and from the bottom with skip(-1).
    static std::vector<Key> forward(Order& o)
    {
        std::vector<Key> out;
        // goTop reports whether a first key exists, and skip(1) turns false once the move leaves
        // the order or its scope, so an empty scope yields an empty list.
        for (bool ok = o.goTop(); ok; ok = o.skip(1)) out.emplace_back(o.current().key, o.current().rec);
        return out;
    }
    static std::vector<Key> backward(Order& o)
    {
        std::vector<Key> out;
        for (bool ok = o.goBottom(); ok; ok = o.skip(-1)) out.emplace_back(o.current().key, o.current().rec);
        return out;
    }
    // The flush comes first so that checkFile reads the changed pages from disk. The message after
    // the assertion is only evaluated when it fails, so front() is only reached on a non-empty
    // list.
    void expectFileValid()
    {
        ix_->flush();
        auto problems = testing::checkFile(path_, testing::layoutOf(*ix_));
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
};

// These are character keys of the width used by the length-10 orders below. A search of "BANANA"
// padded with blanks finds the same entry as the one built from ck("BANANA").
std::string ck(const std::string& s) { return characterKey(s, 10, false); }

TEST_F(CdxOrder, EmptyOrderLandsOnNothing)
{
    Order& o = add(orderOf("E", 'C', 10));
    EXPECT_FALSE(o.goTop());
    EXPECT_TRUE(o.atEnd());
    EXPECT_EQ(o.current().rec, 0u);
    EXPECT_FALSE(o.goBottom());
    EXPECT_EQ(o.keyCount(), 0);
    EXPECT_EQ(o.keyNo(), 0);
    EXPECT_FALSE(o.seek("A", false));
    EXPECT_EQ(o.current().rec, 0u);
    ix_->flush();
    auto f = testing::fileBytes(path_);
    // The root's first two 16-bit words are compared with the values the deletion test below
    // expects of an empty root leaf.
    EXPECT_EQ(testing::le16(f, o.rootOffset()), 3u);
    EXPECT_EQ(testing::le16(f, o.rootOffset() + 2), 0u);
}

// Ascending, the keys run APPLE 1, BANANA 2, BANANA 4, CHERRY 3; descending, CHERRY 3, BANANA 4,
// BANANA 2, APPLE 1. "B" is a partial search: it lands on rec 2 ascending and rec 4 descending,
// and findLast gives the other BANANA. "BB" misses and soft-lands on CHERRY 3 ascending, but on
// BANANA 4 descending, the first key not before it there. The empty search finds the first key.
TEST_F(CdxOrder, SeekLandsWhereTheOrderSays)
{
    std::vector<Key> keys = {{ck("BANANA"), 2}, {ck("APPLE"), 1}, {ck("CHERRY"), 3}, {ck("BANANA"), 4}};
    Order& asc = add(orderOf("ASC", 'C', 10), keys);
    Order& desc = add(orderOf("DESC", 'C', 10, false, true), keys);
    struct Case {
        Order* order;
        const char* search;
        bool last;
        bool found;
        std::uint32_t rec;  // 0: nothing (past the end)
    } cases[] = {
        {&asc, "B", false, true, 2},         {&asc, "B", true, true, 4},      {&asc, "BANANA    ", false, true, 2},
        {&asc, "AA", false, false, 1},       {&asc, "BB", false, false, 3},   {&asc, "ZZZ", false, false, 0},
        {&asc, "", false, true, 1},          {&desc, "B", false, true, 4},    {&desc, "B", true, true, 2},
        {&desc, "BB", false, false, 4},      {&desc, "AA", false, false, 0},  {&desc, "ZZZ", false, false, 3},
        {&desc, "APPLE", false, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.order->seek(c.search, c.last), c.found) << c.order->name() << " " << c.search;
        EXPECT_EQ(c.order->current().rec, c.rec) << c.order->name() << " " << c.search;
    }
    // Equal keys come back in falling record order as well, so the descending order is the exact
    // reverse of the ascending one.
    EXPECT_EQ(forward(desc), (std::vector<Key>{{ck("CHERRY"), 3}, {ck("BANANA"), 4}, {ck("BANANA"), 2}, {ck("APPLE"), 1}}));
}

// Sorted ascending, the records run 1 ADA, 8 ANNA, 2 BEA, 9 BETTA, 6 BIANCA, 3 BOB, 4 BRUNO, 5
// CARLA, 7 ZOE. Scope values act as prefixes: a bottom of "C" keeps CARLA, and a bottom of "AZ"
// keeps ADA and ANNA. Descending, the top scope is the larger bound.
TEST_F(CdxOrder, ScopesRestrictVisitsCountsAndPositions)
{
    std::vector<Key> keys;
    const char* names[] = {"ADA", "BEA", "BOB", "BRUNO", "CARLA", "BIANCA", "ZOE", "ANNA", "BETTA"};
    for (std::uint32_t i = 0; i < 9; ++i) keys.emplace_back(ck(names[i]), i + 1);
    Order& asc = add(orderOf("ASC", 'C', 10), keys);
    Order& desc = add(orderOf("DESC", 'C', 10, false, true), keys);
    struct Case {
        Order* order;
        const char* top;
        const char* bottom;
        std::vector<std::uint32_t> recs;  // in visiting order
    } cases[] = {
        {&asc, "B", "B", {2, 9, 6, 3, 4}},
        {&asc, "BI", "C", {6, 3, 4, 5}},
        {&asc, nullptr, "AZ", {1, 8}},
        {&asc, "X", nullptr, {7}},
        {&asc, "BZ", "BZ", {}},
        {&desc, "B", "B", {4, 3, 6, 9, 2}},
        {&desc, "C", "BI", {5, 4, 3, 6}},
    };
    for (const Case& c : cases) {
        Order& o = *c.order;
        o.setScope(true, c.top ? std::optional<std::string>(c.top) : std::nullopt);
        o.setScope(false, c.bottom ? std::optional<std::string>(c.bottom) : std::nullopt);
        std::vector<std::uint32_t> fwd, bwd;
        for (auto& k : forward(o)) fwd.push_back(k.second);
        // Inserting at the front turns the backward visit into visiting order, so it can be
        // compared with the same list.
        for (auto& k : backward(o)) bwd.insert(bwd.begin(), k.second);
        EXPECT_EQ(fwd, c.recs) << o.name() << " " << (c.top ? c.top : "-");
        EXPECT_EQ(bwd, c.recs) << o.name() << " " << (c.top ? c.top : "-");
        EXPECT_EQ(o.keyCount(), static_cast<long>(c.recs.size()));
        for (std::size_t i = 0; i < c.recs.size(); ++i) {
            ASSERT_TRUE(o.goToKeyNo(static_cast<long>(i + 1)));
            EXPECT_EQ(o.current().rec, c.recs[i]);
            EXPECT_EQ(o.keyNo(), static_cast<long>(i + 1));
        }
        // Key numbers run from 1 to the scope's key count, so one past the count fails.
        EXPECT_FALSE(o.goToKeyNo(static_cast<long>(c.recs.size() + 1)));
        // Stepping back from the first key stays on it and reports the beginning.
        if (!c.recs.empty()) {
            o.goTop();
            EXPECT_FALSE(o.skip(-1));
            EXPECT_TRUE(o.atBegin());
            EXPECT_EQ(o.current().rec, c.recs.front());
        }
    }
}

TEST_F(CdxOrder, UniqueOrderKeepsTheFirstRecordOfEachKey)
{
    // The builder drops (A, 3) because A already holds record 1.
    Order& built = add(orderOf("UB", 'C', 10, true), {{ck("A"), 1}, {ck("B"), 2}, {ck("A"), 3}});
    EXPECT_EQ(forward(built), (std::vector<Key>{{ck("A"), 1}, {ck("B"), 2}}));
    Order& kept = add(orderOf("UK", 'C', 10, true));
    EXPECT_TRUE(kept.addKey(ck("A"), 1));
    EXPECT_TRUE(kept.addKey(ck("B"), 2));
    EXPECT_FALSE(kept.addKey(ck("A"), 3));
    EXPECT_EQ(forward(kept), (std::vector<Key>{{ck("A"), 1}, {ck("B"), 2}}));
    // (A, 3) was refused when added, so there is nothing to delete.
    EXPECT_FALSE(kept.deleteKey(ck("A"), 3));
    EXPECT_TRUE(kept.deleteKey(ck("A"), 1));
    EXPECT_EQ(forward(kept), (std::vector<Key>{{ck("B"), 2}}));
}

TEST_F(CdxOrder, AscendingInsertsKeepTheRootInPlace)
{
    Order& o = add(orderOf("SEQ", 'C', 10));
    std::uint32_t root = o.rootOffset();
    // The keys are ten-digit numbers that fill the key width exactly and arrive in ascending
    // order, so every key goes to the rightmost leaf.
    for (std::uint32_t i = 1; i <= 10000; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%010u", i);
        ASSERT_TRUE(o.addKey(buf, i));
    }
    ix_->flush();
    auto f = testing::fileBytes(path_);
    // The order header's first 32-bit word must still hold the original root offset after all the
    // splits.
    EXPECT_EQ(testing::le32(f, o.headerOffset()), root);
    EXPECT_EQ(f[root], 1) << "the root became an interior page at the same offset";
    // The walker reads the tree straight from the bytes, independently of Order, with key length
    // 10.
    testing::Walker w(f, 10, 0x20);
    testing::KeyList keys = w.walk(root);
    EXPECT_TRUE(w.problems().empty()) << w.problems().front();
    ASSERT_EQ(keys.size(), 10000u);
    EXPECT_EQ(keys.back().second, 10000u);
    EXPECT_EQ(o.keyCount(), 10000);
    expectFileValid();
}

TEST_F(CdxOrder, DeletingEveryKeyFreesThePagesAndLeavesAnEmptyRootLeaf)
{
    Order& o = add(orderOf("DEL", 'C', 10));
    std::mt19937 rnd(7);
    std::vector<Key> keys;
    // Keys may repeat, but every record number differs, so each (key, rec) pair is new and every
    // add must succeed.
    for (std::uint32_t i = 1; i <= 3000; ++i) keys.emplace_back(ck("K" + std::to_string(rnd() % 100000)), i);
    for (auto& [k, r] : keys) ASSERT_TRUE(o.addKey(k, r));
    // Shuffling makes the deletions empty pages all over the tree rather than from one end.
    std::shuffle(keys.begin(), keys.end(), rnd);
    for (auto& [k, r] : keys) ASSERT_TRUE(o.deleteKey(k, r));
    ix_->flush();
    auto f = testing::fileBytes(path_);
    EXPECT_EQ(testing::le16(f, o.rootOffset()), 3u);
    EXPECT_EQ(o.keyCount(), 0);
    expectFileValid();
    testing::Walker w(f, 10, 0x20);
    // Only the file header, the order header (two pages each) and the two roots stay in use.
    EXPECT_EQ(w.freeList().size() + 6, f.size() / 512);
}

// Random keys of each order kind, built to share prefixes and trailing blanks.
std::string randomKey(std::mt19937& rnd, const OrderProperties& p)
{
    // The values are -1000..1000 quarters, that is -250.0 to 250.0 in steps of 0.25, so many keys
    // repeat.
    if (p.keyType == 'N') return numericKey(static_cast<double>(static_cast<int>(rnd() % 2001) - 1000) / 4);
    // The keys are spread over 3000 consecutive day numbers.
    if (p.keyType == 'D') return dateKey(2451545 + static_cast<int>(rnd() % 3000));
    static const char* stems[] = {"ROSSI", "ROSSINI", "BIANCHI", "BIANCO", "VERDI", "R", "", "ZANZARA"};
    // The stems include "" and "R", so keys can be all blanks or share leading bytes with longer
    // stems. Up to five letters from A to D follow.
    std::string s = stems[rnd() % 8];
    int extra = static_cast<int>(rnd() % 6);
    for (int i = 0; i < extra; ++i) s += static_cast<char>('A' + rnd() % 4);
    return characterKey(s, p.keyLength, false);
}

TEST_F(CdxOrder, RandomChangesMatchAnOrderedModel)
{
    struct Case {
        OrderProperties props;
        std::uint32_t maxRec;
    } cases[] = {
        {orderOf("NAME", 'C', 10), 5000},
        {orderOf("WIDE", 'C', 40), 300000},  // record numbers above the leaf masks
        {orderOf("AMOUNT", 'N', 8, false, true), 5000},
        {orderOf("DAY", 'D', 8, true), 5000},
    };
    // The environment variable lengthens the run from 4000 to 60000 steps per kind.
    long steps = std::getenv("PALOMBRA_LONG_TESTS") ? 60000 : 4000;
    for (const Case& c : cases) {
        // The same seed for each kind makes every failure reproducible at its reported step.
        std::mt19937 rnd(12345);
        Order& o = add(c.props);
        std::set<Key> model;
        std::map<std::string, std::uint32_t> firstOfKey;  // unique orders keep the first record
        // For unique orders, the expected list holds only the record kept for each key.
        auto expected = [&] {
            std::vector<Key> v;
            if (c.props.unique)
                for (auto& [k, r] : firstOfKey) v.emplace_back(k, r);
            else
                v.assign(model.begin(), model.end());
            // Reversing the whole list also reverses the records within equal keys, as the
            // descending order stores them.
            if (c.props.descending) std::reverse(v.begin(), v.end());
            return v;
        };
        for (long step = 0; step < steps; ++step) {
            // Six times in ten a key is added, three times one is deleted and once a seek is made.
            // An empty model always adds, because a deletion needs a victim.
            unsigned op = rnd() % 10;
            if (op < 6 || model.empty()) {
                std::string k = randomKey(rnd, c.props);
                std::uint32_t r = 1 + rnd() % c.maxRec;
                // A unique order refuses any key it already holds, whatever the record.
                bool isNew = c.props.unique ? !firstOfKey.count(k) : !model.count({k, r});
                ASSERT_EQ(o.addKey(k, r), isNew) << c.props.name << " step " << step;
                if (isNew) {
                    model.insert({k, r});
                    // emplace leaves an existing entry alone, so firstOfKey keeps the first record
                    // of each key.
                    firstOfKey.emplace(k, r);
                }
            } else if (op < 9) {
                auto it = model.begin();
                std::advance(it, static_cast<long>(rnd() % model.size()));
                Key victim = *it;
                auto first = firstOfKey.find(victim.first);
                // A deletion is expected to succeed only when the pair is the entry the order
                // stores.
                bool present = !c.props.unique || (first != firstOfKey.end() && first->second == victim.second);
                ASSERT_EQ(o.deleteKey(victim.first, victim.second), present) << c.props.name << " step " << step;
                model.erase(it);
                if (present) firstOfKey.erase(victim.first);
            } else {
                std::string k = randomKey(rnd, c.props);
                auto v = expected();
                // The first key, in the order's direction, not before the searched one.
                auto hit = std::find_if(v.begin(), v.end(), [&](const Key& e) {
                    // The expected landing is the first key that is not before k in the order's
                    // direction: ascending it is the first key >= k, descending the first <= k.
                    return c.props.descending ? e.first <= k : e.first >= k;
                });
                bool found = o.seek(k, false);
                // k has the full key width, so the seek is not partial and reports found only on
                // an exact key match.
                EXPECT_EQ(found, hit != v.end() && hit->first == k) << c.props.name << " step " << step;
                EXPECT_EQ(o.current().rec, hit == v.end() ? 0u : hit->second) << c.props.name << " step " << step;
                if (hit != v.end()) {
                    // keyNo counts from 1 in visiting order, so it equals the landing's index plus
                    // one.
                    EXPECT_EQ(o.keyNo(), hit - v.begin() + 1);
                }
            }
            // Every 500 steps, and after the last one, the whole order is checked in both
            // directions, together with its count and the file's bytes.
            if (step % 500 == 499 || step == steps - 1) {
                auto v = expected();
                ASSERT_EQ(forward(o), v) << c.props.name << " step " << step;
                auto back = backward(o);
                std::reverse(back.begin(), back.end());
                ASSERT_EQ(back, v) << c.props.name << " step " << step;
                ASSERT_EQ(o.keyCount(), static_cast<long>(v.size()));
                expectFileValid();
            }
        }
    }
}

}  // namespace
}  // namespace storage::cdx
