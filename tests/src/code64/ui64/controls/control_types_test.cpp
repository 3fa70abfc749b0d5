// The control-type table: its keys and which slots each family fills.
#include <gtest/gtest.h>
#include <set>
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_types.h"
#include "ui64/controls/control_window_procedure.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/value_text_controls.h"

namespace {

// Checks the control-type table from two sides: its keys must be unique and findable, and chosen
// types must carry the right handlers in their slots. The loop walks the table directly and looks
// each key up again, so table and lookup have to agree.
TEST(ControlTypes, EveryTypeOnceAndTheCatalogueTypesPresent) {
  const ControlTypeEntry* rows = GetControlTypeTable();
  std::set<int> types;
  for (int i = 0; i < kControlTypeCount; ++i) {
    EXPECT_TRUE(types.insert(rows[i].type).second) << rows[i].type;
    // Comparing addresses proves that the lookup returns the table's own row.
    EXPECT_EQ(FindControlType(rows[i].type), &rows[i]);
    EXPECT_NE(rows[i].windowProcedure, nullptr) << rows[i].type;
  }
  for (int used : {1, 2, 4, 21, 22, 23, 41, 42, 43, 47, 48, 49, 50, 61, 63, 81, 82, 84, 105})
    EXPECT_NE(FindControlType(used), nullptr) << used;
  // Gaps inside the range, such as 7 and 25, give null just as values outside it do.
  for (int unknown : {0, 7, 25, 103, 106}) EXPECT_EQ(FindControlType(unknown), nullptr) << unknown;
  EXPECT_EQ(rows[0].type, 1);
  EXPECT_EQ(rows[kControlTypeCount - 1].type, 105);
}

// A null slot is a valid entry, so code that calls through a slot has to test it first.
TEST(ControlTypes, FamiliesFillTheirSlots) {
  const ControlTypeEntry* text = FindControlType(1);
  EXPECT_EQ(text->update, &UpdateValueText);
  EXPECT_EQ(text->activate, nullptr);
  EXPECT_EQ(text->init, nullptr);
  EXPECT_EQ(text->command, nullptr);
  EXPECT_EQ(text->windowProcedure, &ControlSubclassProc);
  EXPECT_EQ(FindControlType(2)->activate, &SelectNextAvailableChoice);
  const ControlTypeEntry* button = FindControlType(21);
  EXPECT_EQ(button->init, &InitOwnerDrawnButton);
  EXPECT_EQ(button->windowProcedure, &OwnerDrawnButtonProc);
  const ControlTypeEntry* combo = FindControlType(48);
  EXPECT_EQ(combo->init, &InitComboControl);
  EXPECT_EQ(combo->message, &DrawComboItem);
  EXPECT_EQ(FindControlType(47)->update, &UpdateListBox);
  EXPECT_EQ(FindControlType(104)->update, nullptr);
}

}  // namespace
