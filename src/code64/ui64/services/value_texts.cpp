// Value texts of the settings summary.
#include "ui64/services/value_texts.h"
#include <cstdlib>
#include "description/block/description_block.h"
#include "description/option_model/option_model_helpers.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"
#include "settings/units/display_units.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"

namespace {

// Turns the current value of a settings field into display text. FormatOptionValueText looks up
// the field and its option node, lets the node's type choose the formatting, builds the text in a
// local buffer and copies it out cut to the caller's capacity. Choices pass through a table of
// string ids, and lengths and watermarks have helpers of their own.
struct ChoiceText {
  uint16_t choice;
  uint16_t stringId;
};

constexpr ChoiceText kChoiceTexts[] = {
#define CHOICE_TEXT(choice, string) {choice, string},
#include "ui64/services/choice_texts.def"
#undef CHOICE_TEXT
};

// The helpers take a bare pointer and assume this capacity, so each buffer handed to them must be
// this long.
constexpr int kValueTextChars = 1025;
// Marks of the field entry's update word that the model sets for lengths.
constexpr uint64_t kLengthMark = 0x80000000;
constexpr uint64_t kSignedMark = 0x40000000;
// Controls whose texts name the watermark of each kind.
constexpr uint16_t kWatermarkTextControls[] = {2310, 2339, 2584};

void Load(SettingsContext* ctx, UINT id, WCHAR* text) { LoadResourceString(ctx, id, text, kValueTextChars, 1); }

// A number, or a length in display units with its decimals.
void FormatNumber(SettingsContext* ctx, const FieldEntry* field, WCHAR* text) {
  // Only the low 32 bits count and they are read as signed: 0xFFFFFFFF prints as -1.
  const int32_t value = int32_t(uint32_t(GetFieldValue(ctx, field)));
  if (!(field->updateMask & kLengthMark)) {
    wsprintfW(text, u"%d", value);
    return;
  }
  int32_t length = GetLengthInDisplayUnits(ctx, uint16_t(field->id), 0);
  // The sign is kept apart from the digits because integer division would lose it: -5 tenths has
  // the whole part 0 but must read -0.5.
  const bool negative = (field->updateMask & kSignedMark) && length < 0;
  // Widened to 64 bits first, since the absolute value of the smallest 32-bit integer does not fit
  // in 32 bits.
  const uint32_t magnitude = uint32_t(std::llabs(int64_t(length)));
  // Tenths of a millimetre get one decimal and the other unit two: 2100 becomes 210.0, while 1169
  // becomes 11.69.
  if (GetDisplayUnitFlag(ctx) == kUnitTenthsMm)
    wsprintfW(text, u"%s%lu.%01lu", negative ? u"-" : u"", magnitude / 10, magnitude % 10);
  else
    wsprintfW(text, u"%s%lu.%02lu", negative ? u"-" : u"", magnitude / 100, magnitude % 100);
  if (UsesDecimalComma(ctx)) UseDecimalComma(text);
}

// The watermark kind and the text naming the watermark.
void FormatWatermark(SettingsContext* ctx, uint16_t fieldId, WCHAR* text) {
  const uint32_t kind = GetOptionChoice(ctx, kField_zdmWmKind);
  if (fieldId == kField_zdmWmKind) {
    static constexpr const WCHAR* kKindNames[] = {u"文字ｽﾀﾝﾌﾟ", u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ", u"合成"};
    if (kind >= 1 && kind <= 3) WideCopy(text, kValueTextChars, kKindNames[kind - 1]);
    else Load(ctx, kString_NoWatermark, text);
    return;
  }
  // Kinds count from 1 and the control table from 0. For a valid kind whose control gives no text,
  // the "no watermark" string is not used either, as it would contradict the kind.
  if (kind >= 1 && kind <= 3 && GetControlText(ctx, kWatermarkTextControls[kind - 1], text)) return;
  if (kind < 1 || kind > 3) Load(ctx, kString_NoWatermark, text);
}

}  // namespace

uint16_t GetChoiceTextStringId(uint16_t choice) {
  // The first matching row wins; a later row for the same choice has no effect.
  for (const ChoiceText& row : kChoiceTexts)
    if (row.choice == choice) return row.stringId;
  return choice;
}

WCHAR* FormatOptionValueText(SettingsContext* ctx, uint16_t symbolId, WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return buffer;
  buffer[0] = 0;
  FieldEntry* field = ctx ? FindFieldBySymbolId(ctx, symbolId) : nullptr;
  if (!field) return buffer;
  const OptionNode* at = FindItemOptionNode(ctx, symbolId);
  // A field without an option node gets a zeroed one, so its type reads as 0 and it has no unit
  // data.
  const OptionNode node = at ? LoadRecord<OptionNode>(at) : OptionNode{};
  WCHAR text[kValueTextChars] = {};
  switch (node.type & 0xFF) {
    case kUiPickOne:
    case kUiPickMany: {
      const uint16_t id = GetChoiceTextStringId(uint16_t(GetFieldChoice(ctx, field)));
      Load(ctx, id, text);
      // A choice without a string shows its number, so the gap is visible: id 1234 gives "1234 is
      // not string-ID".
      if (!text[0]) wsprintfW(text, u"%d is not string-ID", int(id));
      break;
    }
    case kUiBoolean: Load(ctx, GetFieldValue(ctx, field) ? kString_On : kString_Off, text); break;
    case kUiNumeric: {
      FormatNumber(ctx, field, text);
      // The node's value data starts with the string id of the unit; 0 means that no unit is
      // appended.
      const uint16_t unit = node.valueData ? LoadRecord<uint16_t>(node.valueData) : 0;
      WCHAR unitText[kValueTextChars] = {};
      if (unit) Load(ctx, unit, unitText);
      WideAppend(text, kValueTextChars, unitText);
      break;
    }
    case kUiString: GetFieldString(ctx, field, text); break;
    default:
      if (field->id == kField_zdmWmKind || field->id == kField_zdmWmID)
        FormatWatermark(ctx, uint16_t(field->id), text);
      else if (FieldKindIsText(FieldTypeKind(uint32_t(field->type))))
        GetFieldString(ctx, field, text);  // a text has no number: its value would be where it is stored
      else
        wsprintfW(text, u"%d", int32_t(uint32_t(GetFieldValue(ctx, field))));
      break;
  }
  // Cuts and always terminates: with a capacity of 5, "210.0" comes out as "210.".
  lstrcpynW(buffer, text, capacity);
  return buffer;
}
