// Status items of print quality: the destination resolution (34), the colour
// planes (35), and the colour values that follow the adjustment model (39 to
// 43, 46): one value for the page, or one per object kind while
// zdmAdjustMode is 1, written to the object zdmAdjustObject names.
#include <cstring>
#include <memory>
#include <new>

#include "description/option_model/capability_queries.h"
#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "settings/catalogue/static_tables.h"
#include "settings/units/paper_geometry.h"

namespace {

// Sets, verifies and reports resolution, colour planes and colour values. Resolution is held
// either as one combined option or as a table entry whose dpi is stored, depending on
// GetResolutionOptionForm. Colour values are checked against the common field but written to the
// field GetAdjustTargetFieldId picks, and the verifiers read that same target. The getters instead
// report the common value followed by the three per-object ones.
constexpr size_t kValueAt = 8;
constexpr uint32_t kColorModeOfImages = 255;
constexpr uint32_t kObjectImage = 2;

// A signed 16-bit record value as the field value it stands for.
uint32_t Widened(int16_t value) { return uint32_t(int32_t(value)); }

// Ids other than 39 to 42 all fall to the default, so this must be called only for the
// single-value items; colour balance has its own field list.
uint16_t ColorValueField(uint32_t id) {
  switch (id) {
    case 39: return kField_zdmColorMode;
    case 40: return kField_zdmBrightness;
    case 41: return kField_zdmContrast;
    case 42: return kField_zdmSaturation;
    default: return kField_zdmQualityFuncColorRevision;
  }
}

// The order fixes the record layout: red at byte 8, green at 10, blue at 12.
constexpr uint16_t kBalanceFields[] = {kField_zdmColorBalanceR, kField_zdmColorBalanceG, kField_zdmColorBalanceB};

// The common value and the three per-object values of a field from `at`.
void PutColorValues(SettingsContext* ctx, void* record, size_t at, uint16_t field, size_t stride) {
  // The stride sets the gap between objects. With 2 the values lie at 8, 10, 12 and 14; colour
  // balance uses 6, so red lies at 8, 14, 20 and 26 with green and blue in between.
  PutRecordShort(record, at, int16_t(FieldWord(ctx, field)));
  for (int object = 0; object < 3; ++object) {
    uint16_t perObject = GetPerObjectFieldId(ctx, field, object);
    PutRecordShort(record, at + stride * size_t(object + 1), int16_t(FieldWord(ctx, perObject)));
  }
}

// The colour-mode list of capability 61 holds the value.
bool ColorModeListHolds(SettingsContext* ctx, uint32_t value) {
  // Asked twice: without a buffer for the count, then with one for the values. A count of 0 or -1,
  // or a failed allocation, means the value is not held.
  int32_t n = GetCapsOfContext(ctx, 61, nullptr);
  if (n <= 0) return false;
  std::unique_ptr<uint32_t[]> modes(new (std::nothrow) uint32_t[size_t(n) + 1]);
  if (!modes) return false;
  n = GetCapsOfContext(ctx, 61, modes.get());
  for (int32_t i = 0; i < n; ++i)
    if (modes[size_t(i)] == value) return true;
  return false;
}

}  // namespace

int SetResolutionItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  int form = GetResolutionOptionForm(ctx);
  uint32_t value = RecordWord(record, 4);
  if (form == 1) {
    if (!IsSelectableValue(ctx, kField_zdmDstResolutionBoth, value)) return -1;
    SetOptionValue(ctx, kField_zdmDstResolutionBoth, value);
    ReapplyResolutionActions(ctx);
  } else {
    // In form 0 the low 16 bits of the value are a code for a table row. Any form other than 0 and
    // 1 yields no row and ends in the error below.
    const ResolutionEntry* row = form == 0 ? FindResolutionEntry(value & 0xFFFF) : nullptr;
    if (!row) {
      SetContextApiLastError(ctx, kApiErrorFailed);
      return -1;
    }
    if (!IsSelectableValue(ctx, kField_zdmDstResolutionW, row->xDpi)) return -1;
    SetOptionValue(ctx, kField_zdmDstResolutionW, row->xDpi);
  }
  // Both forms meet here, after the new resolution has been stored.
  PropagateDestinationResolution(ContextDevmode(ctx), ctx);
  return 1;
}

int GetResolutionItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  int form = GetResolutionOptionForm(ctx);
  if (form == -1) {
    SetContextApiLastError(ctx, kApiErrorFailed);
    return -1;
  }
  if (form == 1) {
    PutRecordWord(record, 4, FieldWord(ctx, kField_zdmDstResolutionBoth));
    return kValueRecordSize;
  }
  uint16_t dpi = uint16_t(FieldWord(ctx, kField_zdmDstResolutionW));
  // Only one dpi is stored, so it is looked up as a square pair: 600 is searched as 600 by 600. A
  // code of 0 means the table has no such pair.
  uint16_t code = FindResolutionPair(dpi, dpi);
  if (!code) return -1;
  PutRecordWord(record, 4, code);
  return kValueRecordSize;
}

namespace {

constexpr uint16_t kPlaneFields[] = {kField_zdmPlaneUseCMYKCyan, kField_zdmPlaneUseCMYKMagenta,
                                     kField_zdmPlaneUseCMYKYellow, kField_zdmPlaneUseCMYKBlack};

}  // namespace

int SetColorPlanesItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  // A record that switches all four planes off is refused.
  bool any = false;
  for (size_t i = 0; i < 4; ++i) any = any || RecordWord(record, 4 + 4 * i) != 0;
  if (!any) return -1;
  // All four planes are checked before the first is written, so a refused record leaves none of
  // them changed.
  for (size_t i = 0; i < 4; ++i)
    if (!IsSelectableValue(ctx, kPlaneFields[i], RecordWord(record, 4 + 4 * i))) return -1;
  for (size_t i = 0; i < 4; ++i) SetOptionValue(ctx, kPlaneFields[i], RecordWord(record, 4 + 4 * i));
  return 1;
}

int VerifyColorPlanesItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  for (size_t i = 0; i < 4; ++i)
    if (FieldWord(ctx, kPlaneFields[i]) != RecordWord(record, 4 + 4 * i)) return -1;
  return 1;
}

int GetColorPlanesItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kValueRecordSize;
  for (size_t i = 0; i < 4; ++i) PutRecordWord(record, 4 + 4 * i, FieldWord(ctx, kPlaneFields[i]));
  return kValueRecordSize;
}

int SetColorValueItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint16_t field = ColorValueField(id);
  // The sign is kept when widening, so -5 is checked and stored as 0xFFFFFFFB.
  uint32_t value = Widened(RecordShort(record, kValueAt));
  if (!IsSelectableValue(ctx, field, value)) return -1;
  if (id == 39 && value == kColorModeOfImages) {
    // The image-only colour mode: offered by the list, and per object only for images.
    if (!ColorModeListHolds(ctx, value)) return -1;
    // While values go to single objects, the image-only mode is refused unless the chosen object
    // is the image, number 2.
    if (FieldWord(ctx, kField_zdmAdjustMode) == 1 && FieldWord(ctx, kField_zdmAdjustObject) != kObjectImage)
      return -1;
  }
  SetOptionValue(ctx, GetAdjustTargetFieldId(ctx, field), value);
  return 1;
}

int VerifyColorValueItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  // The target is cut to 16 bits and compared as signed, so a stored 0xFFFFFFFB matches a record
  // value of -5.
  int16_t target = int16_t(GetOptionValue(ctx, GetAdjustTargetFieldId(ctx, ColorValueField(id))));
  return target == RecordShort(record, kValueAt) ? 1 : -1;
}

int GetColorValueItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t) {
  if (record) PutColorValues(ctx, record, kValueAt, ColorValueField(id), 2);
  return kValueRecordSize;
}

int SetColorBalanceItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  // Checking all three colours first keeps a refused record from changing only part of the
  // balance.
  for (size_t i = 0; i < 3; ++i)
    if (!IsSelectableValue(ctx, kBalanceFields[i], Widened(RecordShort(record, kValueAt + 2 * i)))) return -1;
  for (size_t i = 0; i < 3; ++i)
    SetOptionValue(ctx, GetAdjustTargetFieldId(ctx, kBalanceFields[i]), Widened(RecordShort(record, kValueAt + 2 * i)));
  return 1;
}

int VerifyColorBalanceItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  for (size_t i = 0; i < 3; ++i)
    if (int16_t(GetOptionValue(ctx, GetAdjustTargetFieldId(ctx, kBalanceFields[i]))) !=
        RecordShort(record, kValueAt + 2 * i))
      return -1;
  return 1;
}

int GetColorBalanceItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  // Red, green and blue of the common values, then of text, line art and image.
  if (record)
    for (size_t i = 0; i < 3; ++i) PutColorValues(ctx, record, kValueAt + 2 * i, kBalanceFields[i], 6);
  return kValueRecordSize;
}
