// Status item 47: the header and footer printed on every page (date, page
// number and the caller's own text, in one TrueType face).
#include <algorithm>
#include <cstring>

#include "description/evaluator/evaluator.h"
#include "exclude/items/item_handlers.h"
#include "exclude/items/item_versions.h"
#include "exclude/support/query_support.h"

namespace {

// The bits of the record's word at byte 4. They can be combined: 5 asks for the date and the text
// without the page number.
constexpr uint32_t kDateBit = 1, kPageBit = 2, kTextBit = 4;
// The value of the text part's form word that makes the handlers use the text carried in the
// record.
constexpr uint32_t kOwnTextForm = 2;
constexpr uint32_t kCapsHeaderFooterOrder = 79;
// The face fills bytes 8 to 39, as LF_FACESIZE is 32, and so ends right where the point size
// begins.
constexpr size_t kFaceAt = 8, kFaceBytes = LF_FACESIZE;
// The text fills bytes 68 to 100, 32 characters and the closing zero. The order word follows at
// byte 104, on the next multiple of four.
constexpr size_t kTextAt = 68, kTextBytes = 33;
constexpr size_t kPointAt = 40, kOrderAt = 104;

// One part of the header and footer: its flag bit, switch field and the
// position and form words with their fields.
struct HeaderFooterPart {
  uint32_t bit;
  uint16_t switchField;
  size_t positionAt;
  uint16_t positionField;
  size_t formAt;
  uint16_t formField;
};

// The set, verify and get handlers all walk this table, so a new part needs a row here and its bit
// in the flag masks of the set and verify handlers.
constexpr HeaderFooterPart kParts[] = {
    {kDateBit, kField_zdmHFFuncSelectDate, 44, kField_zdmHFDatePosi, 48, kField_zdmHFDateForm},
    {kPageBit, kField_zdmHFFuncSelectPage, 52, kField_zdmHFPagePosi, 56, kField_zdmHFPageForm},
    {kTextBit, kField_zdmHFFuncSelectString, 60, kField_zdmHFStrPosi, 64, kField_zdmHFStrForm},
};

// Byte 64 is the form word of the text part in kParts; the two places must agree.
bool UsesOwnText(const void* record) { return RecordWord(record, 64) == kOwnTextForm; }

// Version 2 carries the print order when the model offers it.
bool CarriesOrder(SettingsContext* ctx, uint32_t version) {
  return version >= 2 && IsCapabilityOffered(ctx, kCapsHeaderFooterOrder);
}

}  // namespace

int SetHeaderFooterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (IsRecordVersionAboveApi(id, version)) return -1;
  // Header and footer share the page margin: a hidden margin switch refuses.
  const OptionNode* marginNode = GetFieldOptionNode(kField_zdmFuncSelectMargin, ctx);
  if (marginNode && IsOptionValueHidden(marginNode, 0, ctx)) return -1;

  // Bits above the three known ones are dropped, so a record with only unknown bits counts as
  // switching everything off.
  uint32_t flags = RecordWord(record, 4) & (kDateBit | kPageBit | kTextBit);
  RecordText text = ReadRecordText(record, kTextAt, kTextBytes);
  RecordText face = ReadRecordText(record, kFaceAt, kFaceBytes);
  // This first pass only checks and the second one writes. Joining them would leave some parts
  // changed when a later part is refused.
  for (const HeaderFooterPart& part : kParts) {
    if (!(flags & part.bit)) continue;
    if (!IsSelectableValue(ctx, part.positionField, RecordWord(record, part.positionAt)) ||
        !IsSelectableValue(ctx, part.formField, RecordWord(record, part.formAt)))
      return -1;
  }
  // The text and the face end up inside PJL lines.
  if ((flags & kTextBit) && UsesOwnText(record) && (text.length == 0 || !IsPjlSafeTextA(text.text))) return -1;
  bool order = CarriesOrder(ctx, version);
  if (flags) {
    // The face is needed as soon as any part is on, even if that is only the page number. With all
    // parts off it is not looked at and may be empty.
    if (face.length == 0 || !IsPjlSafeTextA(face.text)) return -1;
    if (!IsFontFamilyInstalled(ctx, face.text)) {
      SetContextApiLastError(ctx, kApiErrorFontMissing);
      return -1;
    }
    if (!IsSelectableValue(ctx, kField_zdmHFFontPoint, RecordWord(record, kPointAt))) return -1;
    if (order && !IsSelectableValue(ctx, kField_zdmHFFuncSelectOrder, RecordWord(record, kOrderAt))) return -1;
  }

  for (const HeaderFooterPart& part : kParts) {
    if (!(flags & part.bit)) {
      // A part that is off loses only its switch; its position and form stay stored.
      SetOptionValue(ctx, part.switchField, 0);
      continue;
    }
    SetOptionValue(ctx, part.switchField, 1);
    SetOptionValue(ctx, part.positionField, RecordWord(record, part.positionAt));
    SetOptionValue(ctx, part.formField, RecordWord(record, part.formAt));
    if (part.bit == kTextBit && UsesOwnText(record)) SetAnsiTextField(ctx, kField_zdmHFString, text.text);
  }
  // With all parts off the margin switch, face, point size and order keep their values.
  if (!flags) return 1;
  SetOptionValue(ctx, kField_zdmFuncSelectMargin, 1);
  SetAnsiTextField(ctx, kField_zdmHFFontName, face.text);
  SetOptionValue(ctx, kField_zdmHFFontPoint, RecordWord(record, kPointAt));
  if (order) SetOptionValue(ctx, kField_zdmHFFuncSelectOrder, RecordWord(record, kOrderAt));
  return 1;
}

int VerifyHeaderFooterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE*, int32_t) {
  uint32_t flags = RecordWord(record, 4) & (kDateBit | kPageBit | kTextBit);
  for (const HeaderFooterPart& part : kParts) {
    bool on = flags & part.bit;
    // The switch must be exactly 1 or 0, the values the set handler writes. A part the record
    // leaves out must really be off, so a leftover one fails.
    if (FieldWord(ctx, part.switchField) != (on ? 1u : 0u)) return -1;
    if (!on) continue;
    if (FieldWord(ctx, part.positionField) != RecordWord(record, part.positionAt) ||
        FieldWord(ctx, part.formField) != RecordWord(record, part.formAt))
      return -1;
  }
  if ((flags & kTextBit) && UsesOwnText(record) &&
      !AnsiTextFieldEquals(ctx, kField_zdmHFString, ReadRecordText(record, kTextAt, kTextBytes).text))
    return -1;
  // Nothing below was written for an all-off record, so comparing it could fail for no reason.
  if (!flags) return 1;
  if (!AnsiTextFieldEquals(ctx, kField_zdmHFFontName, ReadRecordText(record, kFaceAt, kFaceBytes).text) ||
      FieldWord(ctx, kField_zdmHFFontPoint) != RecordWord(record, kPointAt))
    return -1;
  uint32_t version = NormalizeRecordVersion(id, RecordWord(record, 0));
  if (CarriesOrder(ctx, version) && FieldWord(ctx, kField_zdmHFFuncSelectOrder) != RecordWord(record, kOrderAt))
    return -1;
  return 1;
}

int GetHeaderFooterItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version) {
  version = NormalizeRecordVersion(id, version);
  // The record size depends on the version and comes from the version table. A version without an
  // entry is an error, even when the caller only asks for the size.
  const ItemVersionEntry* entry = FindItemVersion(id, version);
  if (!entry || IsRecordVersionAboveApi(id, version)) {
    SetContextApiLastError(ctx, kApiErrorRecordVersion);
    return -1;
  }
  int size = int(entry->size);
  if (!record) return size;
  uint32_t flags = 0;
  for (const HeaderFooterPart& part : kParts) {
    if (FieldWord(ctx, part.switchField)) flags |= part.bit;
    // Position and form are reported for parts that are off too; the flags word tells which ones
    // count.
    PutRecordWord(record, part.positionAt, FieldWord(ctx, part.positionField));
    PutRecordWord(record, part.formAt, FieldWord(ctx, part.formField));
  }
  PutRecordWord(record, 4, flags);
  BYTE* bytes = static_cast<BYTE*>(record);
  // Both text areas are cleared first, so a short or missing text leaves no old bytes behind it
  // and the closing zero is already in place.
  std::memset(bytes + kFaceAt, 0, kFaceBytes);
  std::memset(bytes + kTextAt, 0, kTextBytes);
  char text[kTextBufferChars * 2];
  size_t length = GetAnsiTextField(ctx, kField_zdmHFString, text, sizeof text);
  // A length that does not fit the buffer leaves the area empty. Otherwise at most 32 bytes are
  // copied, so the last of the 33 stays zero; the face below gets at most 31 of its 32.
  if (length < sizeof text) std::memcpy(bytes + kTextAt, text, std::min(length, kTextBytes - 1));
  length = GetAnsiTextField(ctx, kField_zdmHFFontName, text, sizeof text);
  if (length < sizeof text) std::memcpy(bytes + kFaceAt, text, std::min(length, kFaceBytes - 1));
  PutRecordWord(record, kPointAt, FieldWord(ctx, kField_zdmHFFontPoint));
  // A version 1 caller does not get this word written. A version 2 caller gets 0 when the model
  // does not offer the order.
  if (version >= 2)
    PutRecordWord(record, kOrderAt, CarriesOrder(ctx, version) ? FieldWord(ctx, kField_zdmHFFuncSelectOrder) : 0);
  return size;
}
