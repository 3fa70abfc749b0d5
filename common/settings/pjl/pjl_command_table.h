// The PJL vocabulary of the constraint sessions: 48 commands that tie a PJL
// variable to a settings field and each PJL word to a field value, with the
// conditions under which a value is offered and the settings it implies.
// Constant data shared by the three libraries; every lookup is a linear walk
// in table order, first match wins.
#pragma once
#include <cstdint>

// A node of a settings list (field := value) or of a condition list (field ==
// value). In a condition list the flags join the node to the next one.
struct PjlListNode {
  const PjlListNode* next;
  uint32_t flags;
  uint32_t fieldId;  // 16 bits used
  uint64_t value;    // 32 bits compared
};
static_assert(sizeof(PjlListNode) == 24);

// Joins of a condition node.
constexpr uint32_t kPjlJoinAlternative = 0;  // another alternative of the group follows
constexpr uint32_t kPjlJoinLast = 1;         // the node closes its group
constexpr uint32_t kPjlJoinAnd = 2;          // the next node must hold as well

// A further "@PJL SET" line written after a value.
struct PjlExtraLine {
  const PjlExtraLine* next;
  const char* value;
  const char* name;
};

// One value of a command.
struct PjlValueEntry {
  uint64_t flags;
  uint64_t fieldValue;  // 32 bits used
  const char* word;
  const char* ownName;  // the variable of a value row of a command without a name
  const PjlListNode* implied;
  const PjlListNode* conditions;
  const PjlExtraLine* extraLines;
};
static_assert(sizeof(PjlValueEntry) == 56);

// Flags of a value.
constexpr uint64_t kPjlValueOff = 0x1;           // the off value; matches any field value when formatting
constexpr uint64_t kPjlValueAlternative = 0x10;  // a second field value for a word an earlier row carries
constexpr uint64_t kPjlValueNever = 0x100;       // never offered

struct PjlValueList {
  uint64_t count;
  const PjlValueEntry* rows;
};

// The numbers of a number command; a maximum of 0 means the range is the
// description's.
struct PjlNumericBlock {
  uint32_t maximum;
  uint32_t minimum;
  uint32_t reserved1;
  uint32_t scaleA;
  uint32_t scaleB;
  uint32_t reserved2;
  const PjlListNode* condition;  // when the range is offered
};

// One command row.
struct PjlOptionEntry {
  uint64_t fieldId;  // 16 bits used; 0 for a command without a field
  uint64_t nodeSubKey;
  uint64_t flags;
  uint64_t classMask;
  uint64_t valueType;
  const char* name;
  const PjlListNode* linked;
  const void* values;  // PjlValueList for word types, PjlNumericBlock for numbers, or null
  const PjlListNode* optionConditions;
};
static_assert(sizeof(PjlOptionEntry) == 72);

// Command flags.
constexpr uint64_t kPjlFromValueList = 0x1;
constexpr uint64_t kPjlFromDescription = 0x2;
constexpr uint64_t kPjlByTrial = 0x8;
constexpr uint64_t kPjlForceFeed = 0x100;
constexpr uint64_t kPjlPunchPosition = 0x200;
constexpr uint64_t kPjlPunchHoleKind = 0x400;
constexpr uint64_t kPjlBindingPosition = 0x800;
constexpr uint64_t kPjlBindingKind = 0x1000;
constexpr uint64_t kPjlSpecial = 0x10000;

// Classes.
constexpr uint64_t kPjlJobCommand = 1;
constexpr uint64_t kPjlPrinterOption = 2;
constexpr uint64_t kPjlPrinterValue = 4;

// Value types.
constexpr uint64_t kPjlTypeWords = 1;
constexpr uint64_t kPjlTypeTwoWords = 4;
constexpr uint64_t kPjlTypeNumber = 8;
constexpr uint64_t kPjlTypeText = 16;

// The session-only slot of the punch-hole kind and of the binding kind.
constexpr uint16_t kPjlPunchHoleSlot = 743;
constexpr uint16_t kPjlBindingSlot = 744;
constexpr int kPjlCommandCount = 48;

// The 48 rows.
const PjlOptionEntry* GetPjlOptionTable();
// The value list of a word command, or null.
const PjlValueList* GetPjlValueList(const PjlOptionEntry* row);
// The numeric block of a number command, or null.
const PjlNumericBlock* GetPjlNumericBlock(const PjlOptionEntry* row);

// The fields a command base must set, in order: 8, 7, 46, 13.
struct PjlFieldList {
  uint64_t count;
  uint16_t fields[4];
};
const PjlFieldList* GetPjlPaperFieldList();
// Fields written through another field's command: 61 through 119.
struct PjlFieldPair {
  uint16_t field;
  uint16_t commandField;
};
struct PjlFieldPairs {
  uint64_t count;
  PjlFieldPair pairs[1];
};
const PjlFieldPairs* GetPjlSortFieldPairs();

// The derived feed directions: "SEF" (kind 0), "LEF" (1), "ALL" (2); null for
// another kind.
const char* GetForceFeedWord(int kind);
// Punch and binding variants: {kind, base value}, ended by a row {-1, 0}.
struct PjlVariant {
  int32_t kind;
  uint32_t base;
};
const PjlVariant* GetPunchVariants();
const PjlVariant* GetBindingVariants();

// The first row with that field id whose class meets the mask, or null.
struct SettingsContext;
const PjlOptionEntry* FindPjlCommandByField(uint16_t fieldId, uint64_t classMask, SettingsContext* ctx);
