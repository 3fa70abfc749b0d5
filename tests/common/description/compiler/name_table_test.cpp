/*
 * Fills a name table far enough to make it grow, then checks that lookups stay exact, that a
 * second insert neither succeeds nor changes the value, and that both forms of Clear empty it.
 */
#include <gtest/gtest.h>
#include <string>
#include "description/compiler/name_table.h"

TEST(NameTable, FirstValueStaysAndEveryNameSurvivesGrowth) {
  NameTable<int> table;
  EXPECT_EQ(table.Find("J1"), nullptr);
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(table.Insert("J" + std::to_string(i), i));
  EXPECT_FALSE(table.Insert("J7", 99));
  for (int i = 0; i < 5000; ++i) {
    const int* found = table.Find("J" + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
  // Names differ by length and by a prefix only.
  EXPECT_EQ(table.Find("J"), nullptr);
  // J1000 is stored and is a prefix of this name, so a match on the prefix alone would show here.
  EXPECT_EQ(table.Find("J10000"), nullptr);
  EXPECT_EQ(table.Find(""), nullptr);

  table.Clear();
  EXPECT_EQ(table.Find("J7"), nullptr);
  EXPECT_TRUE(table.Insert("J7", 3));
  EXPECT_EQ(*table.Find("J7"), 3);
  table.Clear(true);
  EXPECT_EQ(table.Find("J7"), nullptr);
}
