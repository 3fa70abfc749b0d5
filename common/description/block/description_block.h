// The compiled printer description: one contiguous block, a 16280-byte header
// followed by the constraint, option and command sections. Every reference in
// the block points into the block. In the stored form (the cache file and the
// time between layout and relocation) references are offsets from the start
// of the block: raw offsets in the option and command sections, tagged
// offsets (offset * 16 + 1) in the constraint section.
//
// The structs below give the relocated form and fix the byte layout. Records
// follow one another without alignment, so code that reads a record of a
// block copies it out with LoadRecord rather than casting the address. Only
// the header, at the start of the allocation, may be used in place.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <cstring>

// One cell of postfix condition code: kind 1 pushes the settings field
// `value`, kind 2 pushes the constant `value`, kind 3 applies operator
// `value` (10 ends the code).
struct ConstraintCell {
  uint16_t kind;
  uint16_t value;
};
static_assert(sizeof(ConstraintCell) == 4);

constexpr uint16_t kCellField = 1;
constexpr uint16_t kCellConstant = 2;
constexpr uint16_t kCellOperator = 3;
constexpr uint16_t kOperatorEnd = 10;

// Operator codes of condition code (the description's operator words).
enum ConditionOperator : uint16_t {
  kOpEqual = 1,
  kOpNotEqual = 2,
  kOpAnd = 3,
  kOpOr = 4,
  kOpNot = 5,
  kOpGreater = 6,
  kOpLess = 7,
  kOpGreaterEqual = 8,
  kOpLessEqual = 9,
};

struct ValueConstraintEntry {
  ValueConstraintEntry* next;
  const ConstraintCell* disable;
  const ConstraintCell* hide;
  const ConstraintCell* information;
  uint16_t value;  // choice id
  uint8_t zero[6];
};
static_assert(sizeof(ValueConstraintEntry) == 40 && offsetof(ValueConstraintEntry, value) == 32);

struct ActionEntry {
  ActionEntry* next;
  uint16_t targetId;
  uint16_t targetKind;  // 0 settings field, 1 dialog page
  uint32_t zero1;
  int32_t value;
  uint32_t zero2;
};
static_assert(sizeof(ActionEntry) == 24 && offsetof(ActionEntry, value) == 16);

struct ActionRule {
  ActionRule* next;
  const ConstraintCell* condition;
  ActionEntry* actions;
};
static_assert(sizeof(ActionRule) == 24);

struct AlertAnswer {
  AlertAnswer* next;
  uint16_t buttonSymbolId;
  uint8_t zero1[6];
  ActionRule* rules;
  uint16_t pageId;
  uint16_t controlId;
  uint32_t zero2;
};
static_assert(sizeof(AlertAnswer) == 32 && offsetof(AlertAnswer, rules) == 16 && offsetof(AlertAnswer, pageId) == 24);

struct AlertRecord {
  AlertRecord* next;
  const ConstraintCell* condition;
  uint16_t messageSymbolId;
  uint16_t icon;
  uint16_t buttons;
  uint16_t timing;
  AlertAnswer* answers;
};
static_assert(sizeof(AlertRecord) == 32 && offsetof(AlertRecord, answers) == 24);

struct ConstraintSet {
  ConstraintSet* next;
  const ConstraintCell* disable;
  const ConstraintCell* hide;
  ValueConstraintEntry* values;
  AlertRecord* alerts;
  ActionRule* rules;
  ActionRule* rules2;
  const ConstraintCell* information;
  uint16_t symbolId;
  uint8_t zero[6];
};
static_assert(sizeof(ConstraintSet) == 72 && offsetof(ConstraintSet, information) == 56 &&
              offsetof(ConstraintSet, symbolId) == 64);

struct OptionCommandRecord {
  char* first;
  char* second;
};
static_assert(sizeof(OptionCommandRecord) == 16);

struct OptionNode {
  OptionNode* next;
  OptionCommandRecord* command;
  ConstraintSet* constraints;
  void* valueData;  // first OptionValue, or the type record
  uint16_t symbolId;
  uint16_t index;
  uint16_t fieldId;
  uint16_t type;
  uint16_t defaultIndex;
  uint8_t zero[6];
};
static_assert(sizeof(OptionNode) == 48 && offsetof(OptionNode, symbolId) == 32 &&
              offsetof(OptionNode, defaultIndex) == 40);

// UI type flags of an option node.
constexpr uint16_t kUiPickOne = 0x1;
constexpr uint16_t kUiPickMany = 0x2;
constexpr uint16_t kUiBoolean = 0x4;
constexpr uint16_t kUiNumeric = 0x8;
constexpr uint16_t kUiString = 0x10;
constexpr uint16_t kUiPickPage = 0x101;
constexpr uint16_t kUiPickSlot = 0x201;
constexpr uint16_t kUiFontTbl = 0x401;
constexpr uint16_t kUiIdentity = 0x1000;
constexpr uint16_t kUiTypeUnknown = 0x2000;
// The type with the two marker bits cleared.
constexpr uint16_t BaseUiType(uint16_t type) { return type & ~(kUiIdentity | kUiTypeUnknown); }

struct PageGeometryEntry {
  PageGeometryEntry* next;
  int16_t resolution;
  int16_t orientation;
  uint16_t conditionSymbolId;
  int16_t conditionValue;
  int32_t x, y, width, height;
  int32_t size1, size2;
};
static_assert(sizeof(PageGeometryEntry) == 40 && offsetof(PageGeometryEntry, x) == 16);

struct OptionValue {
  OptionValue* next;
  uint64_t choiceId;
  char* command;
};
static_assert(sizeof(OptionValue) == 24);

struct PageOptionValue {
  OptionValue base;
  int32_t width;
  int32_t length;
  PageGeometryEntry* geometry;
};
static_assert(sizeof(PageOptionValue) == 40 && offsetof(PageOptionValue, geometry) == 32);

struct SlotOptionValue {
  OptionValue base;
  int32_t paperCount;
  uint32_t zero;
  uint16_t* papers;  // paperCount choice ids, 2 bytes each
};
static_assert(sizeof(SlotOptionValue) == 40 && offsetof(SlotOptionValue, papers) == 32);

struct FontOptionValue {
  OptionValue base;
  int32_t pairCount;
  uint32_t zero;
  char** faceNames;    // pairCount TrueType face names
  char** deviceNames;  // pairCount device font names
};
static_assert(sizeof(FontOptionValue) == 48 && offsetof(FontOptionValue, deviceNames) == 40);

struct BooleanRecord {
  int64_t defaultValue;
  char* trueCommand;
  char* falseCommand;
};
static_assert(sizeof(BooleanRecord) == 24);

// Numeric option: the numbers of "NumericValue" in memory order. The sheet
// reads lead, first, fifth and sixth as the edit's unit string, digit count,
// decimal factor and page size; the job header reads seventh and eighth as
// the multiplier and divisor into the printer's unit.
struct RangeValue {
  int16_t lead, first, fifth, sixth, seventh, eighth;
  int32_t defaultValue, minimum, maximum;
};
static_assert(sizeof(RangeValue) == 24 && offsetof(RangeValue, defaultValue) == 12);

// The scale of a number into the printer's unit, multiplier over divisor: the
// seventh and eighth numbers, each 0 (not given) counting as 1. The job header
// and the PJL text an outside program reads both take it from here, so the
// number one prints is the number the other reports.
inline void RangeScale(const RangeValue& range, uint64_t* multiplier, uint64_t* divisor) {
  *multiplier = range.seventh ? uint16_t(range.seventh) : 1;
  *divisor = range.eighth ? uint16_t(range.eighth) : 1;
}

struct StringRecord {
  uint16_t defaultChoice;
  int16_t number;
  uint16_t characterKinds;
  uint16_t displayKinds;
};
static_assert(sizeof(StringRecord) == 8);

struct CommandItem;
struct CommandBlock {
  const ConstraintCell* condition;  // null: unconditional
  CommandItem* thenPart;
  CommandItem* elsePart;
};
static_assert(sizeof(CommandBlock) == 24);

// Kinds of a template item.
constexpr uint64_t kItemField = 1;
constexpr uint64_t kItemText = 2;
constexpr uint64_t kItemBlock = 3;
constexpr uint64_t kItemDeviceFonts = 4;

struct CommandItem {
  CommandItem* next;
  uint64_t kind;
};
struct FieldCommandItem {
  CommandItem head;
  uint16_t symbolId;
  int16_t number;
  uint32_t zero;
};
struct TextCommandItem {
  CommandItem head;
  uint64_t length;  // with the terminator; the CommandString number when it has no text
  char* text;
};
struct BlockCommandItem {
  CommandItem head;
  CommandBlock* block;
};
static_assert(sizeof(CommandItem) == 16 && sizeof(FieldCommandItem) == 24 && sizeof(TextCommandItem) == 32 &&
              sizeof(BlockCommandItem) == 24);

struct DescriptionFontEntry {
  int32_t number;
  uint32_t zero;
  char* name;
};
static_assert(sizeof(DescriptionFontEntry) == 16);

// Templates in header order.
enum TemplateSlot { kJobStart = 0,
                    kJobEnd = 1,
                    kDocReset = 2,
                    kPageStart = 3,
                    kPageEnd = 4,
                    kTemplateCount = 5 };

constexpr uint32_t kDescriptionSlotCount = 2018;  // 716 + 434 + 868

// The layout of stored blocks; a cache file of another format is rebuilt.
// Format 1: the dialog pages took the symbol ids 536 to 615.
// Format 2: the cache file carries the block's checksum after the block.
constexpr uint32_t kStoredDescriptionFormat = 2;

struct DescriptionBlock {
  WCHAR version[16];
  uint32_t totalSize;
  uint32_t storedFormat;  // kStoredDescriptionFormat
  OptionNode* firstNode;
  // Field ids 1-716, then 10001-10434, then 717-1584 (DescriptionSlotIndex).
  OptionNode* slots[kDescriptionSlotCount];
  WCHAR* uiResDllName;
  WCHAR* excDepDllName;
  CommandBlock* templates[kTemplateCount];
  DescriptionFontEntry** deviceFonts;
  DescriptionFontEntry** fontCartridges;
  ConstraintSet* firstConstraintSet;
  int32_t deviceFontCount;
  int32_t fontCartridgeCount;
};
constexpr uint32_t kDescriptionHeaderSize = 16280;
static_assert(sizeof(DescriptionBlock) == kDescriptionHeaderSize);
static_assert(offsetof(DescriptionBlock, totalSize) == 32 && offsetof(DescriptionBlock, firstNode) == 40 &&
              offsetof(DescriptionBlock, slots) == 48 && offsetof(DescriptionBlock, uiResDllName) == 16192 &&
              offsetof(DescriptionBlock, excDepDllName) == 16200 && offsetof(DescriptionBlock, templates) == 16208 &&
              offsetof(DescriptionBlock, deviceFonts) == 16248 && offsetof(DescriptionBlock, fontCartridges) == 16256 &&
              offsetof(DescriptionBlock, firstConstraintSet) == 16264 &&
              offsetof(DescriptionBlock, deviceFontCount) == 16272 &&
              offsetof(DescriptionBlock, fontCartridgeCount) == 16276);

// Position of a field's slot in DescriptionBlock::slots, or -1 for an id
// outside the three slot ranges.
constexpr int DescriptionSlotIndex(uint32_t fieldId) {
  if (fieldId >= 1 && fieldId <= 716) return int(fieldId - 1);
  if (fieldId >= 10001 && fieldId <= 10434) return int(fieldId - 10001 + 716);
  if (fieldId >= 717 && fieldId <= 1584) return int(fieldId - 717 + 1150);
  return -1;
}
static_assert(48 + 8 * DescriptionSlotIndex(1) == 48 && 48 + 8 * DescriptionSlotIndex(716) == 5768);
static_assert(48 + 8 * DescriptionSlotIndex(10001) == 5776 && 48 + 8 * DescriptionSlotIndex(717) == 9248);
static_assert(48 + 8 * DescriptionSlotIndex(1584) == 16184);

// Copies a record out of a block (records are not aligned).
template <class T>
inline T LoadRecord(const void* at) {
  T record;
  std::memcpy(&record, at, sizeof(T));
  return record;
}

// Size of one OptionValue record of an option type (marker bits ignored).
DWORD GetOptionValueRecordSize(uint16_t type);

struct ParseContext;

// The three sections: sizes, layout into the stored form, relocation.
uint64_t MeasureConstraintSection(ParseContext* context);
uint64_t MeasureOptionSection(ParseContext* context);
uint64_t MeasureCommandSection(ParseContext* context);
uint64_t LayoutConstraintSection(BYTE* block, uint64_t start, ParseContext* context);
uint64_t LayoutOptionSection(BYTE* block, uint64_t start, ParseContext* context);
uint64_t LayoutCommandSection(BYTE* block, uint64_t start, ParseContext* context);
void RelocateOptionSection(BYTE* block);
void RelocateConstraintSets(BYTE* block, uint64_t firstSetOffset);
void RelocateCommandSection(BYTE* block);

// Lays the parse context out into block (zero-filled, of the measured size,
// whose parse header already carries the total size), copies the header in
// and frees the context.
void BuildDescriptionBlock(BYTE* block, ParseContext* context);
// Turns every stored offset of a laid-out block into a pointer; once.
void RelocateDescriptionBlock(BYTE* block);

// Measures, allocates and builds the stored form of a parsed description;
// frees the context in every case. Null when there is no memory or the block
// would reach 2^28 bytes (tagged offsets would no longer fit). Free with free().
BYTE* LayOutDescriptionBlock(ParseContext* context);

// Checks that every offset of a stored block lies inside it and that its
// lists end, before it is relocated: a damaged cache file must not be trusted.
BOOL IsStoredDescriptionBlockSound(const BYTE* block, uint64_t size);
