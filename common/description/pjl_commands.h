// The PJL vocabulary of the constraint sessions: the 48-command table that
// ties PJL variables to settings fields and PJL words to field values, the
// "@PJL SET" line syntax, the growing text buffer all PJL output is built in,
// and the conversions between field values and PJL text.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct OptionNode;

// One node of a settings list (field := value) or a condition list (field ==
// value; join 0 an alternative follows, 2 the next node must hold too, 1 the
// group ends).
struct PjlListNode {
  uint32_t flags;
  uint16_t fieldId;
  uint32_t value;
};
struct PjlList {
  const PjlListNode* nodes;
  uint32_t count;
};

// Value flags.
constexpr uint64_t kPjlValueOff = 0x1;
constexpr uint64_t kPjlValueAlternative = 0x10;
constexpr uint64_t kPjlValueNever = 0x100;

struct PjlValueEntry {
  uint64_t flags;
  uint32_t fieldValue;
  const char* word;
  const char* ownName;  // none in this table
  PjlList implied;
  PjlList conditions;
};

// Command flags.
constexpr uint64_t kPjlFromValueList = 0x1;
constexpr uint64_t kPjlFromNode = 0x2;
constexpr uint64_t kPjlByTrial = 0x8;
constexpr uint64_t kPjlForceFeed = 0x100;
constexpr uint64_t kPjlPunchPosition = 0x200;
constexpr uint64_t kPjlHoleKind = 0x400;
constexpr uint64_t kPjlBindingPosition = 0x800;
constexpr uint64_t kPjlBindingKind = 0x1000;
constexpr uint64_t kPjlSpecial = 0x10000;
// Classes.
constexpr uint64_t kPjlJobCommand = 1;
constexpr uint64_t kPjlPrinterOption = 2;
constexpr uint64_t kPjlPrinterValue = 4;
// Value types.
constexpr uint64_t kPjlList = 1;
constexpr uint64_t kPjlTwoWords = 4;
constexpr uint64_t kPjlNumber = 8;
constexpr uint64_t kPjlQuotedText = 16;
// Session-only slots after the settings fields.
constexpr uint16_t kPjlPunchHoleSlot = 743;
constexpr uint16_t kPjlBindingSlot = 744;
constexpr int32_t kPjlSlotCount = 744;
// Names and values hold at most this many characters.
constexpr int kPjlTokenMax = 271;

struct PjlOptionEntry {
  uint16_t fieldId;  // 0 for FORCEFEED, 743 for the hole-kind slot
  uint64_t subKey;
  uint64_t flags;
  uint64_t classMask;
  uint64_t valueType;
  const char* name;
  PjlList linked;
  const PjlValueEntry* values;
  uint32_t valueCount;
};

constexpr int kPjlCommandCount = 48;
const PjlOptionEntry* GetPjlOptionTable();
// The fields every command base must set: paper size, orientation, output
// paper, source.
const uint16_t* GetPjlPaperFieldList(int* count);
// Field 61 is written through the command of field 119.
uint16_t GetSortPartnerField(uint16_t fieldId);

// The slots of a session, as the value rules read them.
struct PjlSlots {
  const BYTE* set;
  const int32_t* values;
  int32_t count;
};

// Growing text: starts with 4096 zero bytes and grows in steps of 4096.
struct TextBuffer {
  int32_t capacity;
  int32_t length;
  char* text;
};
bool InitTextBuffer(TextBuffer* buffer);
void FreeTextBuffer(TextBuffer* buffer);
// Adds the characters (a NUL is written behind them but not counted).
bool AppendText(TextBuffer* buffer, const char* text);
// Adds and counts one byte (NUL separators and terminators).
bool AppendByte(TextBuffer* buffer, char byte);

// Line syntax. Bytes used by one line (name and value copied out, each of
// kPjlTokenMax + 1 bytes), 0 at the end of the text, -1 for a malformed line.
int ParsePjlSetLine(const char* text, char* name, char* value);
// The value of the first line of that name ("" when none or at a bad line).
void FindPjlLineValue(const char* text, const char* name, char* value);
bool AppendPjlSetLine(TextBuffer* buffer, const char* name, const char* value);

// Lookups. Class masks select job commands (1), printer options (2) and
// printer values (4).
const PjlOptionEntry* FindPjlCommand(SettingsContext* ctx, const char* name, uint64_t classMask);
const PjlOptionEntry* FindPjlCommandByField(uint16_t fieldId, uint64_t classMask);
const OptionNode* FindCommandNode(SettingsContext* ctx, uint16_t fieldId, uint64_t subKey);
const PjlValueEntry* FindValueRowByWord(SettingsContext* ctx, const PjlOptionEntry* row, const char* name,
                                        const char* word);
// Field value to word under the agreement rule; length with NUL (copied only
// when size allows), 0 when no row matches.
int FindValueWord(const PjlSlots* slots, const PjlOptionEntry* row, uint32_t value, int size, char* out,
                  int* index);
// The quoted-text type takes the address of the field's 8-bit text; '"' and
// bytes below 0x20 are written as blanks, so no text can end the line early.
int FormatNodeValue(SettingsContext* ctx, const OptionNode* node, uint64_t value, uint64_t type, int size, char* out);
uint32_t ParseNodeValue(SettingsContext* ctx, const OptionNode* node, uint64_t type, const char* text);
uint32_t ParseTableValue(const PjlOptionEntry* row, const char* text);

// Condition lists against the current settings.
bool ConditionListHolds(SettingsContext* ctx, PjlList list);
// A settings list agrees with the slots: no node names a set slot with
// another value.
bool SettingsListAgrees(const PjlSlots* slots, PjlList list);

// The rows the stamp lines of a watermark are written from, in order.
struct WatermarkLayoutRow {
  uint32_t stampKind;  // 0 text, 1 image, 16 both
  uint32_t skip;       // rows passed over after a written row
  uint64_t valueType;  // a PJL value type, or 256 for the keyword pair
  uint16_t fieldId;    // for the keyword pair: the first keyword's index
};
constexpr uint64_t kPjlKeywordPair = 256;
const WatermarkLayoutRow* GetWatermarkListLayout(int* count);
// "WMKORDER" (0) and "PAPER" (1); null for other indexes.
const char* GetWatermarkListKeyword(int index);
