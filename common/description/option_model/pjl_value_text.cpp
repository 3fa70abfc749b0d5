// Field values to PJL text and back.
#include "description/option_model/pjl_value_text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/text/ansi_text.h"

namespace {
// Turns field values into PJL words, numbers or quoted text and reads such words and numbers back.
// One family of functions works from rows of the PJL option table, the other from option nodes of
// the compiled description, and both switch on the same value types. The formatting functions
// return the length with the NUL, or 0 when there is nothing to write, and write only if the text
// fits. The Append functions rely on this to grow a TextBuffer and format again. Parsing functions
// clear the result first and return 1 when the text was accepted.
constexpr uint32_t kSelectorResolutionScaled = 2;
constexpr uint64_t kDotsPerInchBase = 1200;

// Copies a text with its NUL when it fits; returns its length with the NUL.
int Deliver(const char* text, int size, char* out) {
  // The needed length is returned even when nothing was copied, so "ON" gives 3 for a buffer of 2
  // and the caller can try again with more room.
  int length = int(std::strlen(text)) + 1;
  if (out && size >= length) std::memcpy(out, text, size_t(length));
  return length;
}

// A session that set the node's field to another value disagrees.
bool ListAgrees(const ExcSession* session, const PjlListNode* list) {
  // Fields the session has not set are ignored, so an empty list agrees with every session.
  for (; list; list = list->next)
    if (IsSessionSlotSet(session, list->fieldId) &&
        uint32_t(GetSessionSlotValue(session, list->fieldId)) != uint32_t(list->value))
      return false;
  return true;
}

// A plain decimal of at most 32 bits.
bool ParseDecimal(const char* text, uint64_t* value) {
  if (!text || !*text) return false;
  uint64_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + uint64_t(*p - '0');
    // Checking after each digit keeps the number within 32 bits before the next multiplication, so
    // the 64-bit sum cannot wrap. "4294967295" passes and "4294967296" is refused, as are signs
    // and blanks.
    if (n > UINT32_MAX) return false;
  }
  *value = n;
  return true;
}

// The destination resolution of the context, for selector-2 numbers.
uint64_t DestinationDpi(SettingsContext* ctx) { return uint32_t(GetOptionValue(ctx, kField_zdmDstResolutionW)); }

// The range record of a numeric node.
bool NodeRange(const OptionNode* node, RangeValue* range) {
  if (!node) return false;
  OptionNode record = LoadRecord<OptionNode>(node);
  if (BaseUiType(record.type) != kUiNumeric || !record.valueData) return false;
  *range = LoadRecord<RangeValue>(record.valueData);
  return true;
}

// A number the field can hold without losing bits; fields that are not plain
// integers take any 32-bit number.
bool FitsField(SettingsContext* ctx, uint32_t fieldId, uint64_t number) {
  // The number is unsigned, so only the upper limit needs testing: 200 fits K_U8 but not K_S8.
  // Without a context or a descriptor the 32-bit limit applies.
  const FieldEntry* entry = ctx ? FindFieldDescriptor(ctx, uint16_t(fieldId)) : nullptr;
  if (!entry) return number <= UINT32_MAX;
  switch (FieldTypeKind(uint32_t(entry->type))) {
    case K_S8: return number <= INT8_MAX;
    case K_U8: return number <= UINT8_MAX;
    case K_S16: return number <= INT16_MAX;
    case K_U16: return number <= UINT16_MAX;
    case K_I32: return number <= INT32_MAX;
    default: return number <= UINT32_MAX;
  }
}

bool IsResolutionScaled(SettingsContext* ctx, const OptionNode* node) {
  OptionNode record = LoadRecord<OptionNode>(node);
  const FieldEntry* entry = FindFieldDescriptor(ctx, record.fieldId);
  return entry && entry->selector == kSelectorResolutionScaled;
}

// Formats into the free space of the buffer, growing it once when needed.
template <class Format>
int AppendFormatted(TextBuffer* buffer, Format format) {
  if (!ReserveTextBuffer(buffer, 0)) return 0;
  // The callback may run twice, first against the free space and again after growth, so it must
  // give the same text each time and keep no running state.
  int length = format(buffer->capacity - buffer->length, buffer->text + buffer->length);
  if (length <= 0) return 0;
  if (length > buffer->capacity - buffer->length) {
    if (!ReserveTextBuffer(buffer, length)) return 0;
    length = format(buffer->capacity - buffer->length, buffer->text + buffer->length);
    if (length <= 0 || length > buffer->capacity - buffer->length) return 0;
  }
  // The NUL is written but not counted, so the next append overwrites it: "A4" returns 3 and adds
  // 2 to the length.
  buffer->length += length - 1;
  return 1;
}
}  // namespace

const PjlOptionEntry* FindPjlCommand(ExcSession* session, const char* name, uint64_t classMask) {
  if (!name) return nullptr;
  const PjlOptionEntry* table = GetPjlOptionTable();
  for (int i = 0; i < kPjlCommandCount; ++i) {
    const PjlOptionEntry* row = &table[i];
    bool match = false;
    if (row->name) {
      match = std::strcmp(row->name, name) == 0;
    } else if (const PjlValueList* list = GetPjlValueList(row)) {
      for (uint64_t k = 0; k < list->count && !match; ++k)
        match = list->rows[k].ownName && std::strcmp(list->rows[k].ownName, name) == 0;
    }
    if (!match) continue;
    // The first row with a matching name decides. If its class or its conditions do not suit, the
    // search ends with null and later rows of the same name are not tried.
    if (!(row->classMask & classMask)) return nullptr;
    if ((row->classMask & kPjlPrinterOption) && row->optionConditions &&
        !OptionConditionsHold(session ? session->context : nullptr, row->optionConditions))
      return nullptr;
    return row;
  }
  return nullptr;
}

const OptionNode* FindCommandNode(SettingsContext* ctx, uint16_t fieldId, uint64_t subKey) {
  if (!ctx || !ctx->optionModel) return nullptr;
  const OptionNode* first = nullptr;
  const OptionNode* lastWithKey = nullptr;
  for (const OptionNode* node = ctx->optionModel->firstNode; node;) {
    OptionNode record = LoadRecord<OptionNode>(node);
    if (record.fieldId == fieldId) {
      if (!first) first = node;
      // The sub-key is compared by its low 16 bits. A node with this key and a command ends the
      // search at once; one without a command is only remembered.
      if (record.index == uint16_t(subKey)) {
        if (record.command) return node;
        lastWithKey = node;
      }
    }
    node = record.next;
  }
  // Without a command node, the last node with the key is preferred, then the first node of the
  // field. For a field with indexes 0 and 1 and no commands, sub-key 1 gives the second node and
  // sub-key 5 the first.
  return lastWithKey ? lastWithKey : first;
}

int FindValueWord(const ExcSession* session, const PjlOptionEntry* row, uint32_t value, int size, char* out,
                  int wantName, int* index) {
  const PjlValueList* list = GetPjlValueList(row);
  if (!list || (session && !ListAgrees(session, row->linked))) return 0;
  for (uint64_t k = 0; k < list->count; ++k) {
    const PjlValueEntry& entry = list->rows[k];
    // An entry flagged kPjlValueOff matches whatever the value is, so the order of the list
    // matters: it hides exact entries that follow it, unless its implied settings disagree with
    // the session.
    if (uint32_t(entry.fieldValue) != value && !(entry.flags & kPjlValueOff)) continue;
    if (session && !ListAgrees(session, entry.implied)) continue;
    const char* text = wantName ? entry.ownName : entry.word;
    // A matching entry without the wanted text ends the search; later entries are not used in its
    // place.
    if (!text) return 0;
    if (index) *index = int(k);
    return Deliver(text, size, out);
  }
  return 0;
}

const PjlValueEntry* FindValueRowByWord(SettingsContext* ctx, const PjlOptionEntry* row, const char* name,
                                        const char* word) {
  const PjlValueList* list = GetPjlValueList(row);
  if (!list || !word) return nullptr;
  const PjlValueEntry* first = nullptr;
  for (uint64_t k = 0; k < list->count; ++k) {
    const PjlValueEntry* entry = &list->rows[k];
    if (!entry->word || std::strcmp(entry->word, word) != 0) continue;
    // In a row without its own name, different commands may share a word, so the entry's own name
    // has to match too.
    if (!row->name && (!name || !entry->ownName || std::strcmp(entry->ownName, name) != 0)) continue;
    // An entry whose conditions hold wins over earlier ones. If none holds, the first match is
    // still returned, so a non-null result does not prove that the conditions hold.
    if (ConditionListHolds(ctx, entry->conditions)) return entry;
    if (!first) first = entry;
  }
  return first;
}

int FormatTableValue(const PjlOptionEntry* row, uint32_t value, int size, char* out, const ExcSession* session) {
  if (!row) return 0;
  if (row->valueType == kPjlTypeWords || row->valueType == kPjlTypeTwoWords)
    return FindValueWord(session, row, value, size, out, 0, nullptr);
  if (row->valueType != kPjlTypeNumber || (session && !ListAgrees(session, row->linked))) return 0;
  uint64_t number = value;
  if (const PjlNumericBlock* block = GetPjlNumericBlock(row)) {
    if (!block->scaleB) return 0;
    // Multiplying before dividing keeps the precision, and the remainder is dropped: value 25 with
    // scaleA 10 and scaleB 4 gives 62.
    number = number * block->scaleA / block->scaleB;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(number));
  return Deliver(text, size, out);
}

// The result is cleared before any check, so the value pointer must not be null, and it reads 0
// after a failure.
int ParseTableValue(SettingsContext* ctx, const PjlOptionEntry* row, const char* text, uint32_t* value) {
  *value = 0;
  if (!row || !text) return 0;
  if (row->valueType == kPjlTypeWords || row->valueType == kPjlTypeTwoWords) {
    if (const PjlValueList* list = GetPjlValueList(row))
      for (uint64_t k = 0; k < list->count; ++k)
        if (list->rows[k].word && std::strcmp(list->rows[k].word, text) == 0) {
          *value = uint32_t(list->rows[k].fieldValue);
          break;
        }
    // Success means that the row takes words, not that this word was found: an unknown word
    // returns 1 with the value 0.
    return 1;
  }
  uint64_t number;
  if (row->valueType != kPjlTypeNumber || !ParseDecimal(text, &number)) return 0;
  if (const PjlNumericBlock* block = GetPjlNumericBlock(row)) {
    if (!block->scaleA) return 0;
    // The inverse of the scaling in FormatTableValue, with the two factors exchanged.
    number = number * block->scaleB / block->scaleA;
    // The limits apply to the field value after scaling, not to the number in the text. A maximum
    // of 0 turns off both limits, the minimum included.
    if (block->maximum && (number < block->minimum || number > block->maximum)) return 0;
  }
  if (!FitsField(ctx, uint32_t(row->fieldId), number)) return 0;
  *value = uint32_t(number);
  return 1;
}

int FormatNodeValue(SettingsContext* ctx, const OptionNode* node, uint32_t value, uint64_t type, int size,
                    char* out) {
  if (!node) return 0;
  OptionNode record = LoadRecord<OptionNode>(node);
  switch (type) {
    case kPjlTypeWords:
      for (const void* v = record.valueData; v && (record.type & 0xFF) & (kUiPickOne | kUiPickMany);) {
        OptionValue entry = LoadRecord<OptionValue>(v);
        // Ids are compared by their low 16 bits. A choice that matches but has no command gives 0.
        if (uint16_t(entry.choiceId) == uint16_t(value)) return entry.command ? Deliver(entry.command, size, out) : 0;
        v = entry.next;
      }
      return 0;
    case kPjlTypeTwoWords: {
      if (BaseUiType(record.type) != kUiBoolean || !record.valueData) return 0;
      BooleanRecord words = LoadRecord<BooleanRecord>(record.valueData);
      const char* word = value ? words.trueCommand : words.falseCommand;
      return word ? Deliver(word, size, out) : 0;
    }
    case kPjlTypeNumber: {
      RangeValue range;
      // A node without a numeric range prints "0" whatever the value is.
      if (!NodeRange(node, &range)) return Deliver("0", size, out);
      uint64_t number = value;
      // Zero is printed as it is, without scaling. Any other value must not turn into 0 through
      // rounding, which the test after the division ensures.
      if (number) {
        uint64_t a = 1, b = 1;
        RangeScale(range, &a, &b);
        uint64_t divisor = b;
        number *= a;
        if (IsResolutionScaled(ctx, node)) {
          // With a and b both 1, the value 1200 at a destination resolution of 600 becomes 1200 *
          // 600 / 1200 = 600. Both factors are gathered before the single division, so the
          // remainder is lost only once.
          number *= DestinationDpi(ctx);
          divisor *= kDotsPerInchBase;
        }
        if (!divisor) return 0;
        number /= divisor;
        if (!number) number = 1;
      }
      char text[24];
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(number));
      return Deliver(text, size, out);
    }
    case kPjlTypeText: {
      FieldEntry* entry = FindFieldDescriptor(ctx, record.fieldId);
      if (!entry) return 0;
      uint32_t bytes = FieldTypeSize(uint32_t(entry->type));
      std::vector<WCHAR> wide(bytes + 2);
      // Leaves two bytes for each wide character: a 64-byte field gets 66 wide characters and 132
      // bytes. Both vectors start zeroed, and the conversion below is given one byte less than the
      // size.
      std::vector<char> ansi(2 * bytes + 4);
      GetFieldString(ctx, entry, wide.data());
      WideToAnsi(ansi.data(), wide.data(), int(ansi.size() - 1));
      // An empty text gives 0, so no empty pair of quotes is written.
      if (!ansi[0]) return 0;
      // Texts come from users and outside programs: a quote or a control byte
      // would end the line early, so each is written as a blank.
      for (char* c = ansi.data(); *c; ++c)
        if (*c == '"' || static_cast<unsigned char>(*c) < 0x20) *c = ' ';
      std::string quoted = std::string("\"") + ansi.data() + "\"";
      return Deliver(quoted.c_str(), size, out);
    }
    default:
      return 0;
  }
}

int ParseNodeValue(SettingsContext* ctx, const OptionNode* node, uint64_t type, const char* text,
                   uint32_t* value) {
  *value = 0;
  if (!node || !text) return 0;
  OptionNode record = LoadRecord<OptionNode>(node);
  switch (type) {
    case kPjlTypeWords:
      for (const void* v = record.valueData; v && (record.type & 0xFF) & (kUiPickOne | kUiPickMany);) {
        OptionValue entry = LoadRecord<OptionValue>(v);
        if (entry.command && std::strcmp(entry.command, text) == 0) {
          *value = uint32_t(entry.choiceId);
          break;
        }
        v = entry.next;
      }
      // As with table words, an unknown command is accepted with the value 0.
      return 1;
    case kPjlTypeTwoWords: {
      if (BaseUiType(record.type) == kUiBoolean && record.valueData) {
        // Only the true command is compared, so the false command and any other text both give 0.
        BooleanRecord words = LoadRecord<BooleanRecord>(record.valueData);
        *value = words.trueCommand && std::strcmp(words.trueCommand, text) == 0;
      }
      return 1;
    }
    case kPjlTypeNumber: {
      uint64_t number;
      if (!ParseDecimal(text, &number)) return 0;
      RangeValue range;
      // Without a range there is nothing to scale by or check against, and the number is taken
      // unchanged, without the field size test.
      if (!NodeRange(node, &range)) {
        *value = uint32_t(number);
        return 1;
      }
      if (number) {
        uint64_t a = 1, b = 1;
        // Undoes the scaling of FormatNodeValue, so a and b change places, as do the resolution
        // and its base. Both directions drop remainders, so a round trip need not be exact: with a
        // = 1 and b = 10, the value 25 prints as 2 and reads back as 20.
        RangeScale(range, &a, &b);
        uint64_t divisor = a;
        number *= b;
        if (IsResolutionScaled(ctx, node)) {
          number *= kDotsPerInchBase;
          divisor *= DestinationDpi(ctx);
        }
        // A destination resolution of 0 makes the divisor 0 for a scaled field, and the text is
        // then refused.
        if (!divisor) return 0;
        number /= divisor;
        if (!number) number = 1;
      }
      // The range is in field units, so it is tested after scaling. The signed casts let a
      // negative minimum compare correctly.
      if (int64_t(number) < range.minimum || int64_t(number) > range.maximum) return 0;
      if (!FitsField(ctx, record.fieldId, number)) return 0;
      *value = uint32_t(number);
      return 1;
    }
    // Quoted text is not read back here: kPjlTypeText is refused along with unknown types.
    default:
      return 0;
  }
}

int AppendCommandName(TextBuffer* buffer, const PjlOptionEntry* row, const PjlValueEntry* value) {
  // The row's own name comes first; the value entry supplies the name for rows that have none.
  const char* name = row && row->name ? row->name : value ? value->ownName
                                                          : nullptr;
  return name ? AppendText(buffer, name) : 0;
}

const PjlValueEntry* AppendValueWord(TextBuffer* buffer, const ExcSession* session, const PjlOptionEntry* row,
                                     uint32_t value) {
  int index = -1;
  // The lambda stores the index of the entry whose word was written. A second run after growth
  // finds the same entry, so the index still fits the text. Null is returned when no word was
  // appended.
  if (!AppendFormatted(buffer, [&](int size, char* out) {
        return FindValueWord(session, row, value, size, out, 0, &index);
      }))
    return nullptr;
  const PjlValueList* list = GetPjlValueList(row);
  return list && index >= 0 ? &list->rows[index] : nullptr;
}

int AppendTableValue(TextBuffer* buffer, const PjlOptionEntry* row, uint32_t value, const ExcSession* session) {
  return AppendFormatted(buffer, [&](int size, char* out) { return FormatTableValue(row, value, size, out, session); });
}

int AppendNodeValue(TextBuffer* buffer, SettingsContext* ctx, const OptionNode* node, uint32_t value,
                    uint64_t type) {
  return AppendFormatted(buffer,
                         [&](int size, char* out) { return FormatNodeValue(ctx, node, value, type, size, out); });
}
