// Paper geometry from the description's page tables.
#include "description/geometry/page_geometry.h"

#include <cstring>
#include <utility>
#include "description/block/description_block.h"
#include "description/option_model/option_model_access.h"
#include "description/value_checks/value_checks.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/common_services.h"
#include "settings/library/library_variant.h"
#include "settings/units/display_units.h"
#include "settings/units/paper_geometry.h"
#include "settings/units/user_size_table.h"

namespace {
// In tenths of a millimetre, so 1.7 mm. FindStandardPaperBySize applies it upwards only.
constexpr int32_t kStandardTolerance = 17;

// Requires the page list type because callers read the node's values as PageOptionValue, which is
// only right for such a list.
const OptionNode* PaperNode(SettingsContext* ctx) {
  const OptionNode* node = FindOptionNode(kField_dmPaperSize, ctx);
  return node && BaseUiType(LoadRecord<OptionNode>(node).type) == kUiPickPage ? node : nullptr;
}

// The paper value of a choice, copied out; false when none.
bool FindPaperValue(SettingsContext* ctx, uint32_t choice, PageOptionValue* out, const void** at = nullptr) {
  // Compares the low 16 bits of both choice ids. When no value matches, out and at are left as
  // they were, so callers must check the answer.
  const OptionNode* node = PaperNode(ctx);
  if (!node) return false;
  for (const void* v = LoadRecord<OptionNode>(node).valueData; v;) {
    PageOptionValue value = LoadRecord<PageOptionValue>(v);
    if (uint16_t(value.base.choiceId) == uint16_t(choice)) {
      *out = value;
      if (at) *at = v;
      return true;
    }
    v = value.base.next;
  }
  return false;
}

// An entry without a condition symbol applies unconditionally. One whose symbol has no field in
// this context does not apply.
bool ConditionHolds(SettingsContext* ctx, const PageGeometryEntry& e) {
  if (!e.conditionSymbolId) return true;
  FieldEntry* field = FindFieldBySymbolId(ctx, e.conditionSymbolId);
  return field && GetFieldChoice(ctx, field) == uint32_t(uint16_t(e.conditionValue));
}

int32_t ToTenthMm(int32_t dots) { return int32_t(DotsToDisplayUnits(kUnitTenthsMm, uint32_t(dots), kBaseDpi)); }

// The free size of a slot loaded into wdmFreeSizeWidth and wdmFreeSizeLength.
PaperPair LoadedFreeSize(SettingsContext* ctx, int slot) {
  // The load must come first: it fills the two free-size fields that the next lines read and
  // convert.
  GetCommonServices().loadFreeSizeByIndex(ctx, slot);
  return {ToTenthMm(int32_t(GetOptionChoice(ctx, kField_wdmFreeSizeWidth))),
          ToTenthMm(int32_t(GetOptionChoice(ctx, kField_wdmFreeSizeLength)))};
}

// Reads the slot in the work area directly, without going through the free-size fields as
// LoadedFreeSize does.
PaperPair SlotSize(SettingsContext* ctx, int slot) {
  const FreeSizeSlot& s = ctx->workArea->userSizes[slot];
  return {ToTenthMm(s.width), ToTenthMm(s.length)};
}

PaperPair Turned(PaperPair p, bool turn) { return turn ? PaperPair{p.length, p.width} : p; }

// The graphics library turns a slot's size by the slot's own orientation.
PaperPair TurnedBySlot(SettingsContext* ctx, int slot, PaperPair p) {
  // This looks at the orientation stored in the slot, not at the page orientation, which
  // GetUserPaperSize uses for the input paper.
  bool turn = GetLibraryVariant().graphicsUserSizes && ctx->workArea->userSizes[slot].orientation == DMORIENT_LANDSCAPE;
  return Turned(p, turn);
}

int CustomFinishingSize(SettingsContext* ctx, PaperPair* out, uint16_t fieldId) {
  uint32_t code = uint32_t(GetOptionValue(ctx, fieldId));
  // A standard finishing size ends here with out untouched, so the caller keeps what it had. The
  // output free size below succeeds with a size of 0 by 0.
  if (!IsUserDefinedPaperSize(int32_t(code))) return 0;
  int slot = GetUserSizeSlot(code, ctx);
  *out = code == kPaperOutputFreeSize ? PaperPair{0, 0} : TurnedBySlot(ctx, slot, LoadedFreeSize(ctx, slot));
  return 1;
}
}  // namespace

bool IsPageLandscape(SettingsContext* ctx) { return int16_t(GetOptionValue(ctx, kField_dmOrientation)) == DMORIENT_LANDSCAPE; }

// The first pass takes only entries made for the current orientation. The second drops that test,
// so what it finds was made for the other one and is returned with its axes exchanged. An entry at
// x 100, y 200, 4000 wide and 6000 high becomes the rectangle 200, 100, 6200, 4100.
int GetPaperPrintableArea(SettingsContext* ctx, PaperRect* rect, PaperPair* size, uint32_t paperChoice) {
  int16_t resolution = int16_t(GetOptionChoice(ctx, kField_zdmDstResolutionW));
  int16_t orientation = int16_t(GetOptionChoice(ctx, kField_dmOrientation));
  PageOptionValue paper;
  if (!FindPaperValue(ctx, paperChoice, &paper)) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const void* g = paper.geometry; g;) {
      PageGeometryEntry e = LoadRecord<PageGeometryEntry>(g);
      // Advances before the tests, so that the continue below cannot stay on the same entry.
      g = e.next;
      if (e.resolution != resolution || (pass == 0 && e.orientation != orientation) || !ConditionHolds(ctx, e))
        continue;
      if (pass == 0) {
        *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
        *size = {e.size1, e.size2};
      } else {
        *rect = {e.y, e.x, e.y + e.height, e.x + e.width};
        *size = {e.size2, e.size1};
      }
      return 1;
    }
  }
  return 0;
}

int GetPaperSizeOfOption(SettingsContext* ctx, PaperPair* out, uint16_t fieldId) {
  const OptionNode* node = PaperNode(ctx);
  if (!node) return 0;
  uint32_t choice;
  // Another field, such as the output paper, supplies only the choice. The size still comes from
  // the paper option's list.
  if (fieldId) {
    choice = GetOptionChoice(ctx, fieldId);
  } else {
    // With field 0 the field is found through the paper option's own symbol.
    FieldEntry* field = FindFieldBySymbolId(ctx, LoadRecord<OptionNode>(node).symbolId);
    if (!field) return 0;
    choice = GetFieldChoice(ctx, field);
  }
  PageOptionValue paper;
  if (!FindPaperValue(ctx, choice, &paper)) return 0;
  *out = Turned({paper.width, paper.length}, IsPageLandscape(ctx));
  return 1;
}

// The input paper has three sources. A named user size is loaded from its slot. A free size with
// the short-over flag set is read from the slot in the work area. Any other free size comes from
// the DEVMODE width and length, which are returned unturned. The output paper turns by its slot
// and only in the graphics library.
int GetUserPaperSize(SettingsContext* ctx, PaperPair* out, uint32_t paper, int form) {
  int slot = GetUserSizeSlot(paper, ctx);
  bool turn = IsPageLandscape(ctx);
  if (form == 1) {
    uint32_t fields = uint32_t(GetOptionValue(ctx, kField_dmFields));
    if ((fields & DM_PAPERSIZE) && uint32_t(int16_t(GetOptionValue(ctx, kField_dmPaperSize))) != kPaperFreeSize) {
      // Storing comes before loading, so that the load below finds the slot filled for this paper.
      StoreFreeSizeInSlot(ctx, paper, slot);
      *out = Turned(LoadedFreeSize(ctx, slot), turn);
    } else if (GetOptionValue(ctx, kField_zdmFuncSelectFreeShortOver) == 1) {
      // The user-interface library keeps the slot's size as it stands.
      StoreFreeSizeInSlot(ctx, paper, slot);
      *out = Turned(SlotSize(ctx, slot), turn && !GetLibraryVariant().keepsShortOverSlotUnturned);
    } else {
      *out = {int16_t(GetOptionValue(ctx, kField_dmPaperWidth)), int16_t(GetOptionValue(ctx, kField_dmPaperLength))};
    }
    return 1;
  }
  if (paper == kPaperOutputFreeSize) {
    // The output free size is stored and then read from the slot itself. Other user sizes are
    // loaded through the free-size fields.
    StoreFreeSizeInSlot(ctx, paper, slot);
    *out = TurnedBySlot(ctx, slot, SlotSize(ctx, slot));
  } else {
    *out = TurnedBySlot(ctx, slot, LoadedFreeSize(ctx, slot));
  }
  return 1;
}

int GetCurrentPaperSize(SettingsContext* ctx, PaperPair* out) {
  // The 16-bit cast keeps the sign of the stored paper code, so that it compares equal to the
  // paper constants.
  uint32_t paper = uint32_t(int16_t(GetOptionValue(ctx, kField_dmPaperSize)));
  if (IsUserDefinedPaperSize(int32_t(paper))) return GetUserPaperSize(ctx, out, paper, 1);
  return GetPaperSizeOfOption(ctx, out, kField_dmPaperSize);
}

int GetOutputPaperSize(SettingsContext* ctx, PaperPair* out) {
  uint32_t code = uint32_t(int16_t(GetOptionValue(ctx, kField_zdmOutPaperSize)));
  // Both special cases must leave before the swap below. After them the code is a standard paper,
  // and GetCurrentPaperSize goes straight to the description's list.
  if (code == kOutPaperSameAsInput) return GetCurrentPaperSize(ctx, out);
  if (IsUserDefinedPaperSize(int32_t(code))) return GetUserPaperSize(ctx, out, code, 0);
  // The output paper stands in for the input paper while its size is read;
  // the bytes are written directly so that no change is recorded.
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_dmPaperSize);
  BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  if (!at) return 0;
  // The paper field is handled as a 16-bit value. Copying more would overwrite the field behind
  // it.
  int16_t saved, stand = int16_t(code);
  std::memcpy(&saved, at, sizeof saved);
  std::memcpy(at, &stand, sizeof stand);
  int answer = GetCurrentPaperSize(ctx, out);
  // Restored whether or not a size was found. A return added between the swap and this line would
  // leave the output paper in the input field.
  std::memcpy(at, &saved, sizeof saved);
  return answer;
}

int GetBodyPrintCustomSize(SettingsContext* ctx, PaperPair* out) {
  return CustomFinishingSize(ctx, out, kField_zdmBodyPrint);
}

int GetPerfectBindCustomSize(SettingsContext* ctx, PaperPair* out) {
  return CustomFinishingSize(ctx, out, kField_zdmPfectBindFinSize);
}

int32_t GetCutPositionInTenthMm(SettingsContext* ctx, int kind) {
  // The order is a contract with ComputeFinishingSizeFields, which writes kind n to the n-th field
  // after the bind width.
  static constexpr uint16_t kPositionFields[] = {kField_zdmAjstPosVer, kField_zdmAjstPosHor, kField_zdmCutPosHead,
                                                 kField_zdmCutPosTail, kField_zdmCutPosFore, kField_zdmCutPosWidth,
                                                 kField_zdmCutPosAdjst};
  if (kind < 1 || kind > 7) return 0;
  FieldEntry* entry = nullptr;
  uint64_t raw = GetOptionValue(ctx, kPositionFields[kind - 1], &entry);
  int32_t d = int32_t(raw);
  // The conversion is only a first guess. The loops step it outwards until it converts back to at
  // least d dots in magnitude: if 10 tenths give fewer dots than d, the answer becomes 11.
  int32_t n = DotsToTenthMm(d, int32_t(kBaseDpi));
  if (d >= 0) {
    while (n < INT32_MAX && TenthMmToDots(n, int32_t(kBaseDpi)) < d) ++n;
  } else {
    while (n > INT32_MIN && TenthMmToDots(n, int32_t(kBaseDpi)) > d) --n;
  }
  return n;
}

// Takes the description's list in order, so the first fitting paper wins, not the closest.
uint32_t FindStandardPaperBySize(SettingsContext* ctx, uint16_t width, uint16_t length, int tolerant) {
  const OptionNode* node = PaperNode(ctx);
  FieldEntry* paperField = FindFieldDescriptor(ctx, kField_dmPaperSize);
  if (!node || !paperField) return 0;
  int32_t t = tolerant ? kStandardTolerance : 0;
  // The given size may exceed the paper but not fall short of it. For a paper 2100 wide, tolerant,
  // 2100 to 2117 fit while 2099 and 2118 do not; without tolerance only 2100 does.
  auto fits = [t](int32_t w, int32_t l, int32_t width, int32_t length) {
    return w <= width && width <= w + t && l <= length && length <= l + t;
  };
  for (const void* v = LoadRecord<OptionNode>(node).valueData; v;) {
    PageOptionValue value = LoadRecord<PageOptionValue>(v);
    v = value.base.next;
    if (!fits(value.width, value.length, width, length) && !fits(value.width, value.length, length, width)) continue;
    // The list holds choice ids, but the selectable test and the caller work with field values.
    uint32_t code = ChoiceToFieldValue(ctx, paperField, uint32_t(value.base.choiceId));
    if (IsOptionValueSelectable(kField_zdmOutPaperSize, code, ctx) != 1) continue;
    // User-defined papers can match by size too, but they are not standard papers, so the search
    // goes on.
    if (code == kPaperFreeSize || IsUserPaperSize(code)) continue;
    return code;
  }
  return 0;
}
