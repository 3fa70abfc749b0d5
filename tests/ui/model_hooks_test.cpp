/*
 * Checks the model-specific parts of the settings UI at three levels. Field descriptors are
 * inspected on a bare context after the model's flags are applied, the tray text table is walked
 * with no printer, and the preset fallback runs inside an open property sheet. For that last case
 * the steps are queued first and run only once RunSheet shows the sheet, so the presets must be in
 * place before it.
 */
#include <gtest/gtest.h>
#include "settings/field_ids.h"
#include "ui64/model_dialog_hooks.h"
#include "ui64/model_refresh.h"
#include "ui64/tray_static_text.h"
#include "persistence/user_lists.h"
#include "settings/field_access.h"
#include "sheets_fixture.h"

namespace {

// The id must have a descriptor in this context, because the lookup result is dereferenced
// directly.
uint64_t MaskOf(SettingsContext* ctx, uint16_t id) { return FindFieldDescriptor(ctx, id)->updateMask; }

}  // namespace

using ModelHooks = UiPrinterTest;

TEST_F(ModelHooks, FieldFlagsAliasesAndThePresetMap) {
  SettingsContext* ctx = Context(Open());
  ASSERT_NE(ctx, nullptr);
  // Seeding a bit gives the zero expected for this field below its meaning: the old mask was
  // wiped, not merely never set.
  FindFieldDescriptor(ctx, kField_dmCopies)->updateMask = 0x10000;  // cleared first
  ApplyModelFieldFlags(ctx);
  EXPECT_EQ(MaskOf(ctx, kField_dmPaperSize), kModelReinitBits);
  EXPECT_EQ(MaskOf(ctx, kField_zdmTrayOrient0), kModelReinitBits);
  EXPECT_EQ(MaskOf(ctx, kField_zdmOutputOptionTypeHDD), kModelReinitBits | kModelRemoteReinitBit);
  EXPECT_EQ(MaskOf(ctx, kField_zdmShiftMarginX), kModelLengthBit);
  EXPECT_EQ(MaskOf(ctx, kField_zdmCutPosAdjst), kModelSignedLengthBits);
  EXPECT_EQ(MaskOf(ctx, kField_dmCopies), 0u);

  // Second names of one storage.
  for (auto [alias, field] : {std::pair{kField_wdmNUPType, kField_zdmNUPType},
                              {kField_wdmFreeSizeOrient3, kField_wdmFreeSizeOrient}}) {
    // Equal offset and type mean that both names read and write the same bytes in the same way.
    EXPECT_EQ(FindFieldDescriptor(ctx, alias)->offset, FindFieldDescriptor(ctx, field)->offset);
    EXPECT_EQ(FindFieldDescriptor(ctx, alias)->type, FindFieldDescriptor(ctx, field)->type);
  }

  // Presets: value i is choice 119 + i, -1 is 118.
  FieldEntry* preset = FindFieldDescriptor(ctx, kField_zdmPresetNo);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 3), 122u);
  // 0xFFFFFFFF is -1 as an unsigned 32-bit value; 119 plus it wraps round to 118, so the same sum
  // holds.
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 0xFFFFFFFFu), 118u);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 15), 134u);
}

TEST(TrayStaticTexts, TableRows) {
  int rows = 0;
  // A zero controlId ends the table and is not counted, so with 58 rows index 57 is the last real
  // one.
  for (const TrayStaticTextEntry* row = GetTrayStaticTextTable(); row->controlId; ++row) ++rows;
  EXPECT_EQ(rows, 58);
  EXPECT_EQ(GetTrayStaticTextTable()[57].controlId, 2811);
  EXPECT_EQ(GetTrayStaticTextTable()[57].trayIndex, 29);
}

namespace {

namespace ui = zolp::ui;
using PresetCombos = UiSheetTest;

// On an open page, a preset choice past the presets there are falls back to preset 0 (choice 119).
TEST_F(PresetCombos, AChoicePastTheLastPresetGoesBackToTheFirst) {
  AddPrinterWithOptions(u"Preset Printer", "preset_options.zpd");  // the sample with a preset option
  SettingsContext* ctx = SheetContext(u"Preset Printer");
  ASSERT_NE(ctx, nullptr);
  CreateDirectoryW(u"C:\\_zolp", nullptr);  // where the user's settings file lives
  // Starting from an empty list makes the five appends, Preset A to Preset E, give a count of
  // exactly 5.
  ASSERT_EQ(ResetPresetList(ctx), 1);
  for (int i = 0; i < 5; ++i) {
    std::u16string name = u"Preset " + std::u16string(1, char16_t(u'A' + i));
    AppendPresetListEntry(ctx, u"", name.c_str(), u"");
  }
  ASSERT_EQ(GetPresetCount(ctx), 5);
  FieldEntry* preset = FindFieldDescriptor(ctx, kField_zdmPresetNo);
  ASSERT_NE(preset, nullptr);
  // The step captures locals by reference, which works because RunSheet runs it before this test
  // returns.
  ui::AddStep("refresh the preset combos", [&] {
    // Five presets have values 0 to 4, choices 119 to 123. So 124 is the first past the end and
    // falls back to 119, while 123, the last valid one, and 119 stay.
    for (auto [before, after] : {std::pair{124u, 119u}, {123u, 123u}, {119u, 119u}}) {
      SetFieldChoice(ctx, preset, before);
      RefreshPresetCombos(ctx);
      EXPECT_EQ(GetFieldChoice(ctx, preset), after) << before;
    }
  });
  ui::PressSheetButton(PSBTN_CANCEL);
  RunSheet(ctx, {1001});
  EXPECT_EQ(ui::StuckReport(), "");
}

}  // namespace
