// Containers, hash tables, name index and symbol tables.
#include <gtest/gtest.h>

#include "containers.h"
#include "support/test_files.h"
#include "symbol_table.h"

using namespace grammar;

namespace {

// Pins down how the grammar containers grow, look things up and order their contents. The tests
// share no state, since each one builds its own container. Many expectations are exact numbers
// (capacities, table sizes, hash values, ids), so a new growth rule or hash function fails here
// even if lookups still work. In a symbol table, position and id are separate: sorting moves a
// symbol but leaves its id alone.
TEST(GrowableArray, GrowsOnAccess)
{
    GrowableArray<int32_t> a;
    a.slot(10) = 5;
    EXPECT_EQ(a.count(), 11);
    EXPECT_EQ(a.capacity(), 11);
    EXPECT_EQ(a[3], 0);
    a.slot(11) = 6;
    EXPECT_EQ(a.count(), 12);
    EXPECT_EQ(a.capacity(), 17);
    EXPECT_EQ(a[10], 5);
}

TEST(GrowableArray, RemoveAndTruncateDeleteOwnedItems)
{
    GrowableArray<std::unique_ptr<int>> a;
    for (int i = 0; i < 5; ++i) a.append(std::make_unique<int>(i));
    a.remove(1, 2);
    ASSERT_EQ(a.count(), 3);
    EXPECT_EQ(*a[0], 0);
    EXPECT_EQ(*a[1], 3);
    EXPECT_EQ(*a[2], 4);
    a.truncate(1);
    EXPECT_EQ(a.count(), 1);
    a.clear();
    EXPECT_EQ(a.count(), 0);
}

TEST(GrammarHashTable, DoublesWhenMoreThanHalfFull)
{
    GrammarHashTable<int> t;
    std::vector<int> items(40);
    auto eq = [](const int* a, const int* b) { return a == b; };
    // The hashes are multiples of 64, so they agree in their low six bits. 32 items are exactly
    // half of 64 entries and still fit; the 33rd doubles the table.
    for (int i = 0; i < 32; ++i) t.findOrInsert(&items[i], static_cast<uint32_t>(i * 64), eq);
    EXPECT_EQ(t.size(), 64);
    t.findOrInsert(&items[32], 7, eq);
    EXPECT_EQ(t.size(), 128);
    EXPECT_EQ(t.inUse(), 33);
    // Every item is still found after the rehash; an equal item is returned instead of stored.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(t.findOrInsert(&items[i], static_cast<uint32_t>(i * 64), eq), &items[i]);
    EXPECT_EQ(t.inUse(), 33);
    EXPECT_GT(t.extras(), 0);
    // 32 + 1 + 32 calls make 65 searches; the rehash adds none.
    EXPECT_EQ(t.statistics(), "128 entries, 33 in use, 65 searches, " + std::to_string(t.extras()) + " extras\n");
}

TEST(NameIndex, FirstValueStays)
{
    NameIndex index;
    EXPECT_EQ(index.lookupOrAdd("home", 7), 7);
    EXPECT_EQ(index.lookupOrAdd("home", 9), 7);
    std::string copy = "home";
    EXPECT_EQ(index.lookupOrAdd(copy.c_str(), 9), 7);
    EXPECT_TRUE(index.set("home", 3));
    EXPECT_EQ(index.lookupOrAdd("home", 9), 3);
    EXPECT_FALSE(index.set("work", 1));
    EXPECT_EQ(NameIndex::hashName(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(NameIndex::hashName("\x80"), static_cast<uint32_t>(-128));
    // The hash so far is multiplied by 65553 before the next byte is added. The byte 0x80 above
    // counts as signed, -128.
    EXPECT_EQ(NameIndex::hashName("ab"), 97u * 65553u + 98u);
}

TEST(GrammarSymbolTable, SameTextTwiceGivesConsecutiveIds)
{
    GrammarSymbolTable t(50000, kExternSymbol);
    GrammarSymbol* a = t.add("x");
    GrammarSymbol* b = t.add("x");
    EXPECT_EQ(a->id, 50000);
    EXPECT_EQ(b->id, 50001);
    EXPECT_EQ(b->kind, kExternSymbol);
    EXPECT_EQ(t.findOrAdd("x"), a);
    EXPECT_EQ(t.find("x"), a);
    EXPECT_EQ(t.count(), 2);
}

TEST(GrammarSymbolTable, SortOrdersByTextThenId)
{
    GrammarSymbolTable t(0, kWordSymbol);
    t.add("");
    t.add("b");
    t.add("a");
    t.add("\xE9");
    t.add("a");
    t.sort();
    EXPECT_STREQ(t.at(0)->str(), "");
    EXPECT_STREQ(t.at(1)->str(), "a");
    // The two "a" keep ids 2 and 4 from the order of adding. 0xE9 sorts after "b", so bytes
    // compare as unsigned.
    EXPECT_EQ(t.at(1)->id, 2);
    EXPECT_EQ(t.at(2)->id, 4);
    EXPECT_STREQ(t.at(3)->str(), "b");
    EXPECT_STREQ(t.at(4)->str(), "\xE9");
    EXPECT_EQ(t.find("a"), t.at(1));
}

TEST(GrammarSymbolTable, SetRefusesAChangedId)
{
    GrammarSymbolTable t(0, kWordSymbol);
    EXPECT_EQ(grammar_test::trapped([&] { t.set(3, nullptr, 3); }), "");
    EXPECT_EQ(grammar_test::trapped([&] { t.set(3, "w", 3); }), "");
    EXPECT_EQ(t.find("w"), t.at(3));
    EXPECT_EQ(grammar_test::trapped([&] { t.set(3, "w", 4); }), "id changed (id 4 w->id 3)");
}

}  // namespace
