// PJL text of a field value and the field value of a PJL text: through the
// command table's words and numbers, or through the command node of the
// compiled printer description. Every formatter returns the length of its
// text with the NUL and copies it only when `size` is at least that; 0 means
// no text (the caller rolls its line back).
#pragma once
#include <cstdint>
#include "description/block/description_block.h"
#include "settings/pjl/pjl_command_table.h"
#include "settings/pjl/pjl_session.h"
#include "settings/pjl/pjl_text_buffer.h"

struct SettingsContext;

// The first row named `name` (or, for a row without a name, one of whose
// values has that own name) when its class meets the mask and, for a printer
// option, its option conditions hold; else null.
const PjlOptionEntry* FindPjlCommand(ExcSession* session, const char* name, uint64_t classMask);
// The option node that carries the field's command text: the first node of the
// field with the sub-key and command text, else the last with the sub-key, else
// the field's first node; null without one.
const OptionNode* FindCommandNode(SettingsContext* ctx, uint16_t fieldId, uint64_t subKey);

// The word of a field value: the first value row whose field value equals it,
// or that is the off value, and whose implied settings agree with the session
// (not compared without a session); nothing when the command's linked
// settings disagree. With `wantName` the row's own name is given instead. The
// row's index goes to `index` when asked.
int FindValueWord(const ExcSession* session, const PjlOptionEntry* row, uint32_t value, int size, char* out,
                  int wantName, int* index);
// The value row of a word: the first whose conditions hold, else the first
// with that word; null when the list has no such word. For a row without a
// name the value's own name must equal `name` too.
const PjlValueEntry* FindValueRowByWord(SettingsContext* ctx, const PjlOptionEntry* row, const char* name,
                                        const char* word);

// The table text of a value: a word, or for numbers value * A / B in decimal.
int FormatTableValue(const PjlOptionEntry* row, uint32_t value, int size, char* out, const ExcSession* session);
// The field value of a table text into `value`: the word's field value (0 for
// an unknown word), or the decimal number * B / A. 1, or 0 when a number is
// refused: not a plain decimal, outside 32 bits or the block's range, or a zero
// scale divisor.
int ParseTableValue(SettingsContext* ctx, const PjlOptionEntry* row, const char* text, uint32_t* value);
// The description text of a value (a choice for list nodes) by the command's
// value type.
int FormatNodeValue(SettingsContext* ctx, const OptionNode* node, uint32_t value, uint64_t type, int size,
                    char* out);
// The choice or number of a description text into `value`; 1, or 0 when a
// number is refused (as ParseTableValue, with the node's range) or the type is
// quoted text.
int ParseNodeValue(SettingsContext* ctx, const OptionNode* node, uint64_t type, const char* text,
                   uint32_t* value);

// Appenders: each counts its text without the NUL; 1, or 0 with the buffer as
// it was.
int AppendCommandName(TextBuffer* buffer, const PjlOptionEntry* row, const PjlValueEntry* value);
// Appends the word of a field value (FindValueWord) and returns its value row,
// or null when no word results.
const PjlValueEntry* AppendValueWord(TextBuffer* buffer, const ExcSession* session, const PjlOptionEntry* row,
                                     uint32_t value);
int AppendTableValue(TextBuffer* buffer, const PjlOptionEntry* row, uint32_t value, const ExcSession* session);
int AppendNodeValue(TextBuffer* buffer, SettingsContext* ctx, const OptionNode* node, uint32_t value,
                    uint64_t type);
