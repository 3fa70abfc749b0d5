// PJL commands and words: lookups in the table, the agreement rule that
// decides which word a field value is written as, the conversions through
// the compiled description, and the condition lists.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "description/option_model_access.h"
#include "description/pjl_commands.h"
#include "settings/context.h"
#include "settings/field_access.h"

namespace {

// Translates between settings values and PJL words, using either the static command table or the
// nodes of the compiled description. Session slots decide which word a value may be written as,
// while current settings decide which of several rows with the same word is meant. Formatting
// functions return the length with the NUL even if nothing was copied, so callers compare it with
// their size; 0 means no text. Parsing functions answer 0 both for a real 0 and for text they do
// not recognise.
bool SlotHolds(const PjlSlots* slots, uint16_t field, int32_t* value) {
  // Slots are numbered from 1 like the fields, so field 1 lives at index 0 and field 0 has no
  // slot.
  if (!slots || !slots->set || field == 0 || field > slots->count || !slots->set[field - 1]) return false;
  *value = slots->values[field - 1];
  return true;
}

// A null output or too small a size copies nothing, not even a part, and still returns the length
// needed.
int CopyOut(const char* text, int size, char* out) {
  int length = int(std::strlen(text)) + 1;
  if (out && size >= length) std::memcpy(out, text, size_t(length));
  return length;
}

// A decimal number of the text, or false for anything else (no sign games,
// no overflow).
bool ParseDecimal(const char* text, int64_t* value) {
  if (!*text) return false;
  int64_t v = 0;
  bool negative = *text == '-';
  for (const char* p = text + (negative ? 1 : 0); *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    // Checked after each digit, so the 64-bit product cannot overflow however long the text is.
    // The limit applies before the sign, so -2147483647 is accepted and -2147483648 is refused.
    if (v > INT32_MAX) return false;
  }
  // A lone '-' passes the loop without meeting a digit and has to be refused here.
  if (negative && text[1] == 0) return false;
  *value = negative ? -v : v;
  return true;
}

}  // namespace

// Slots that are unset, or a null slot set, contradict nothing, so an empty session agrees with
// every list.
bool SettingsListAgrees(const PjlSlots* slots, PjlList list) {
  for (uint32_t i = 0; i < list.count; ++i) {
    int32_t held;
    if (SlotHolds(slots, list.nodes[i].fieldId, &held) && uint32_t(held) != list.nodes[i].value) return false;
  }
  return true;
}

// All groups must hold, and an empty list holds. Nodes A (join 0), B (join 2), C (join 1) mean A
// or (B and C). A group is tested only at its join 1 node, so a list must end with one.
bool ConditionListHolds(SettingsContext* ctx, PjlList list) {
  // Groups end at a node with join 1; an alternative is a run of nodes joined
  // by 2; a group holds when one alternative holds.
  bool groupHolds = false, alternativeHolds = true;
  for (uint32_t i = 0; i < list.count; ++i) {
    const PjlListNode& node = list.nodes[i];
    alternativeHolds = alternativeHolds && uint32_t(GetOptionValue(ctx, node.fieldId)) == node.value;
    // The alternative goes on with the next node, so its partial result must not be reset yet.
    if (node.flags == 2) continue;
    groupHolds = groupHolds || alternativeHolds;
    alternativeHolds = true;
    if (node.flags == 1) {
      if (!groupHolds) return false;
      groupHolds = false;
    }
  }
  return true;
}

const PjlOptionEntry* FindPjlCommand(SettingsContext*, const char* name, uint64_t classMask) {
  if (!name) return nullptr;
  for (int i = 0; i < kPjlCommandCount; ++i) {
    const PjlOptionEntry& row = GetPjlOptionTable()[i];
    // The first row with the name decides: if its class is outside the mask the answer is null,
    // and later rows are not tried.
    if (row.name && std::strcmp(row.name, name) == 0) return (row.classMask & classMask) ? &row : nullptr;
  }
  return nullptr;
}

const PjlOptionEntry* FindPjlCommandByField(uint16_t fieldId, uint64_t classMask) {
  for (int i = 0; i < kPjlCommandCount; ++i) {
    const PjlOptionEntry& row = GetPjlOptionTable()[i];
    // As with names, only the first row of the field is considered, so row order matters for
    // fields that occur more than once.
    if (row.fieldId == fieldId) return (row.classMask & classMask) ? &row : nullptr;
  }
  return nullptr;
}

const OptionNode* FindCommandNode(SettingsContext* ctx, uint16_t fieldId, uint64_t subKey) {
  if (!ctx || !ctx->optionModel) return nullptr;
  // Two fallbacks are gathered in one pass: the field's first node, and the latest one with the
  // sub-key but no command text.
  const OptionNode *first = nullptr, *last = nullptr;
  for (const OptionNode* node = ctx->optionModel->firstNode; node;) {
    auto record = LoadRecord<OptionNode>(node);
    if (record.fieldId == fieldId) {
      if (!first) first = node;
      if (record.index == subKey) {
        if (record.command) return node;
        last = node;
      }
    }
    node = record.next;
  }
  return last ? last : first;
}

const PjlValueEntry* FindValueRowByWord(SettingsContext* ctx, const PjlOptionEntry* row, const char*,
                                        const char* word) {
  const PjlValueEntry* firstWithWord = nullptr;
  for (uint32_t i = 0; row && i < row->valueCount; ++i) {
    const PjlValueEntry& value = row->values[i];
    if (std::strcmp(value.word, word) != 0) continue;
    if (!firstWithWord) firstWithWord = &value;
    if (ConditionListHolds(ctx, value.conditions)) return &value;
  }
  // No row's conditions hold, yet the word is known, so its first row still answers.
  return firstWithWord;
}

// Row order decides. An off row matches any value, so it catches values whose own row was passed
// over because its implied settings disagree. Given an ON row for 1 followed by an off row OFF,
// value 1 becomes OFF when a set slot contradicts what ON implies. Without slots only the values
// are compared.
int FindValueWord(const PjlSlots* slots, const PjlOptionEntry* row, uint32_t value, int size, char* out,
                  int* index) {
  if (!row) return 0;
  if (slots && !SettingsListAgrees(slots, row->linked)) return 0;
  for (uint32_t i = 0; i < row->valueCount; ++i) {
    const PjlValueEntry& entry = row->values[i];
    if (entry.fieldValue != value && !(entry.flags & kPjlValueOff)) continue;
    if (slots && !SettingsListAgrees(slots, entry.implied)) continue;
    // Written only on a match; otherwise the caller's index keeps its old value.
    if (index) *index = int(i);
    return CopyOut(entry.word, size, out);
  }
  return 0;
}

// Takes the first row with the word and ignores conditions; FindValueRowByWord is the lookup that
// weighs them.
uint32_t ParseTableValue(const PjlOptionEntry* row, const char* text) {
  if (!row) return 0;
  if (row->valueType == kPjlNumber) {
    int64_t v = 0;
    return ParseDecimal(text, &v) ? uint32_t(v) : 0;
  }
  for (uint32_t i = 0; i < row->valueCount; ++i)
    if (std::strcmp(row->values[i].word, text) == 0) return row->values[i].fieldValue;
  return 0;
}

int FormatNodeValue(SettingsContext* ctx, const OptionNode* node, uint64_t value, uint64_t type, int size,
                    char* out) {
  if (!node) return 0;
  auto record = LoadRecord<OptionNode>(node);
  char text[kPjlTokenMax + 3] = {};
  if (type == kPjlList) {
    for (const OptionValue* v = static_cast<const OptionValue*>(record.valueData); v;) {
      auto item = LoadRecord<OptionValue>(v);
      if (uint16_t(item.choiceId) == uint16_t(value)) {
        // The list holds only choice ids; the text comes from the name table, keyed by field and
        // choice. A choice without a name gives no text.
        const ValueNameEntry* name = FindValueName(record.fieldId, uint16_t(item.choiceId));
        return name && name->name ? CopyOut(name->name, size, out) : 0;
      }
      v = item.next;
    }
    return 0;
  }
  if (type == kPjlTwoWords) {
    if (!record.valueData || (record.type & 0xFF) != kUiBoolean) return 0;
    auto words = LoadRecord<BooleanRecord>(record.valueData);
    // Any nonzero value selects the true word.
    const char* word = value ? words.trueCommand : words.falseCommand;
    return word && *word ? CopyOut(word, size, out) : 0;
  }
  if (type == kPjlNumber) {
    // The node's scale pair is not read here: values are written unscaled.
    std::snprintf(text, sizeof text, "%d", int32_t(uint32_t(value)));
    return CopyOut(text, size, out);
  }
  if (type == kPjlQuotedText) {
    // For this type the value is the address of a NUL-terminated text, which must stay valid
    // during the call.
    const char* field = reinterpret_cast<const char*>(uintptr_t(value));
    if (!field || !*field) return 0;
    size_t n = 0;
    text[n++] = '"';
    // Stops after 271 characters, which leaves room for the closing quote and the NUL in the 274
    // bytes. The BYTE cast keeps characters from 0x80 up from looking negative and being blanked.
    for (const char* p = field; *p && n < sizeof text - 2; ++p) text[n++] = (*p == '"' || BYTE(*p) < 0x20) ? ' ' : *p;
    text[n++] = '"';
    text[n] = 0;
    return CopyOut(text, size, out);
  }
  return 0;
}

uint32_t ParseNodeValue(SettingsContext* ctx, const OptionNode* node, uint64_t type, const char* text) {
  if (!node) return 0;
  auto record = LoadRecord<OptionNode>(node);
  if (type == kPjlList) {
    for (const OptionValue* v = static_cast<const OptionValue*>(record.valueData); v;) {
      auto item = LoadRecord<OptionValue>(v);
      const ValueNameEntry* name = FindValueName(record.fieldId, uint16_t(item.choiceId));
      // Returns the choice id, not the field value; the two can differ for list options.
      if (name && name->name && std::strcmp(name->name, text) == 0) return uint32_t(item.choiceId);
      v = item.next;
    }
    return 0;
  }
  if (type == kPjlTwoWords) {
    if (!record.valueData || (record.type & 0xFF) != kUiBoolean) return 0;
    auto words = LoadRecord<BooleanRecord>(record.valueData);
    // Only an exact match with the true word gives 1; the false word and anything else give 0.
    return words.trueCommand && std::strcmp(words.trueCommand, text) == 0 ? 1 : 0;
  }
  if (type == kPjlNumber) {
    int64_t v = 0;
    return ParseDecimal(text, &v) ? uint32_t(v) : 0;
  }
  return 0;
}
