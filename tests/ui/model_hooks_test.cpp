#include <gtest/gtest.h>
#include "settings/field_ids.h"
#include "ui64/model_dialog_hooks.h"
#include "ui64/model_refresh.h"
#include "ui64/tray_static_text.h"
#include "ui_fixture.h"

namespace {

uint64_t MaskOf(SettingsContext* ctx, uint16_t id) { return FindFieldDescriptor(ctx, id)->updateMask; }

}  // namespace

using ModelHooks = UiPrinterTest;

TEST_F(ModelHooks, FieldFlagsAliasesAndThePresetMap) {
  SettingsContext* ctx = Context(Open());
  ASSERT_NE(ctx, nullptr);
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
    EXPECT_EQ(FindFieldDescriptor(ctx, alias)->offset, FindFieldDescriptor(ctx, field)->offset);
    EXPECT_EQ(FindFieldDescriptor(ctx, alias)->type, FindFieldDescriptor(ctx, field)->type);
  }

  // Presets: value i is choice 119 + i, -1 is 118.
  FieldEntry* preset = FindFieldDescriptor(ctx, kField_zdmPresetNo);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 3), 122u);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 0xFFFFFFFFu), 118u);
  EXPECT_EQ(FieldValueToChoice(ctx, preset, 15), 134u);
}

TEST(TrayStaticTexts, TableRows) {
  int rows = 0;
  for (const TrayStaticTextEntry* row = GetTrayStaticTextTable(); row->controlId; ++row) ++rows;
  EXPECT_EQ(rows, 58);
  EXPECT_EQ(GetTrayStaticTextTable()[57].controlId, 2811);
  EXPECT_EQ(GetTrayStaticTextTable()[57].trayIndex, 29);
}
