// What the files of the description compiler share: the reader, the parse
// context and the parse-time records, the word lists and the handlers.
#pragma once
#include <windows.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include "description/block/description_block.h"
#include "description/compiler/description_compiler.h"
#include "description/compiler/description_names.h"
#include "description/compiler/name_table.h"
#include "description/option_model/option_model.h"
#include "settings/text/ansi_text.h"

// Bounds that keep a hostile description from exhausting time or memory.
// A statement that passes one is dropped like any statement the compiler
// cannot use; the memory bound fails the compile like running out of memory.
constexpr uint32_t kMaxStatementBytes = 1u << 20;  // one token of a statement
constexpr int kMaxExpressionDepth = 256;           // nested parentheses of a Judge
constexpr int kMaxTemplateDepth = 64;              // nested Command/ElseIf blocks
constexpr uint32_t kMaxJudgeCells = 8192;          // code of one Judge, inlined Judges included
constexpr uint32_t kMaxListCount = 4096;           // values of an option, entries of one list statement
constexpr uint32_t kMaxOptionNodes = 65535;
constexpr uint64_t kMaxBlockBytes = uint64_t(1) << 28;  // tagged offsets hold offset * 16 in 32 bits

// What the walk of CheckStoredDescriptionBlock checks beyond the structure
// that IsStoredDescriptionBlockSound checks.
constexpr unsigned kStoredBlockCheckCode = 0x1;       // constraint code validates; tagged offsets even
constexpr unsigned kStoredBlockCheckValueData = 0x2;  // value data read as what the layout stored
// The structure and the asked checks in one walk of the block.
BOOL CheckStoredDescriptionBlock(const BYTE* block, uint64_t size, unsigned checks);
// The same walk relocating the block as it goes: on TRUE the block is
// relocated as RelocateDescriptionBlock would; on FALSE it is unsound and
// partly relocated (of no further use). scratch, when given, is zero-filled
// memory of scratchBytes the walk may use for its record map (it needs
// StoredBlockScratchBytes(size)); else the walk allocates its own.
BOOL CheckAndRelocateStoredBlock(BYTE* block, uint64_t size, unsigned checks, BYTE* scratch = nullptr,
                                 size_t scratchBytes = 0);
size_t StoredBlockScratchBytes(uint64_t size);

// Results of the reader and of the statement handlers.
enum ReadResult : int { kReadStatement = 0,
                        kReadEnd = 1,
                        kReadSyntaxError = 3,
                        kReadNoMemory = 4 };

// Character classes of the description text.
constexpr BYTE kClassSeparator = 0x01;
constexpr BYTE kClassKeyword = 0x02;
constexpr BYTE kClassOption = 0x04;
constexpr BYTE kClassVisible = 0x08;
constexpr BYTE kClassBlank = 0x10;
constexpr BYTE kClassLineEnd = 0x20;
constexpr BYTE kClassHexLetter = 0x40;
constexpr BYTE kClassDigit = 0x80;
extern const BYTE kDescriptionCharClass[256];
inline bool IsClass(BYTE b, BYTE cls) { return (kDescriptionCharClass[b] & cls) != 0; }
inline bool IsBlankOrLineEnd(BYTE b) { return IsClass(b, kClassBlank | kClassLineEnd); }

struct DescriptionReader {
  const BYTE* view;    // start of the text
  const BYTE* cursor;  // next byte
  uint32_t remaining;  // bytes not yet read
  BOOL mapped;         // the view is a file mapping to unmap on close
  BYTE leadByte[256];  // 1 for lead bytes of the ANSI code page
  // 1 for the bytes a statement value acts on (line ends, quotes, brackets,
  // '%', lead bytes); runs of the others are copied whole.
  BYTE valueStop[256];
};

struct TokenBuffer {
  uint32_t capacity;
  uint32_t length;  // handlers use it as their read cursor
  char* text;       // capacity + 1 bytes
  BOOL overflow;    // the token passed kMaxStatementBytes
};

struct StatementTokens {
  TokenBuffer keyword;
  TokenBuffer option;
  TokenBuffer option2;
  TokenBuffer value;
};

// The next byte of the text into out: 0, or 1 at the end. Inline: it runs
// once per byte of the description.
inline int ReadDescriptionByte(DescriptionReader* reader, BYTE* out) {
  if (reader->remaining == 0) return 1;
  *out = *reader->cursor++;
  reader->remaining--;
  return 0;
}
// A reader over text in memory (not copied); lead bytes of the machine's
// ANSI code page.
DescriptionReader* OpenMemoryDescriptionReader(const void* text, size_t size);
// A reader over a whole data file mapped read-only; null when the file
// cannot be opened, sized or mapped.
DescriptionReader* OpenDescriptionReader(LPCWSTR path);
void CloseDescriptionReader(DescriptionReader* reader);
StatementTokens* CreateStatementTokens();
void FreeStatementTokens(StatementTokens* tokens);
int ReadStatement(StatementTokens* tokens, DescriptionReader* reader);
int DispatchStatement(ParseContext* context, StatementTokens* tokens);

// Value helpers over one token buffer from its cursor.
char* NextValueWord(TokenBuffer* buffer, BYTE* terminator);
int32_t NextValueInteger(TokenBuffer* buffer, BYTE* terminator);
const char* SkipPastChar(TokenBuffer* buffer, BYTE ch);
char* NextQuotedText(ParseContext* context, TokenBuffer* buffer, BYTE* following);
WCHAR* NextQuotedTextWide(ParseContext* context, TokenBuffer* buffer, BYTE* following);
int32_t ParseSignedDecimal(const char* text, uint32_t* used);
int32_t ParseLooseNumber(const char* word);
int ParseTrueFalse(const char* word);
inline BYTE CurrentByte(const TokenBuffer* b) { return b->length < b->capacity ? BYTE(b->text[b->length]) : 0; }
inline void PassBlanks(TokenBuffer* b) {
  while (CurrentByte(b) && IsClass(CurrentByte(b), kClassBlank)) b->length++;
}
inline void PassBlanksAndLineEnds(TokenBuffer* b) {
  while (CurrentByte(b) && IsBlankOrLineEnd(CurrentByte(b))) b->length++;
}
// Puts back the separator that NextValueWord consumed, so that the caller
// can act on it ("name}" or "name\"text\""). The word loses its terminator:
// use it before.
inline void UnreadTerminator(TokenBuffer* b, BYTE terminator) {
  if (terminator && b->length > 0) b->text[--b->length] = char(terminator);
}

// Word lists: {word, value} rows ended by {nullptr, default}.
struct WordValue {
  const char* word;
  int32_t value;
};
int32_t LookupWordValue(const WordValue* list, const char* word);
extern const WordValue kBooleanWords[];
extern const WordValue kUiTypeWords[];
extern const WordValue kStringCharacterKinds[];
extern const WordValue kStringDisplayKinds[];
extern const WordValue kCommandItemHeaders[];
extern const WordValue kCommandItemTypes[];
extern const WordValue kCommandGroups[];
extern const WordValue kOperatorWords[];
extern const WordValue kMessageBoxIcons[];
extern const WordValue kMessageBoxButtons[];
extern const WordValue kAlertTimings[];
extern const WordValue kReferencePrefixes[];

// Reference classes (the prefix list).
constexpr uint32_t kRefJudge = 0x10000;
constexpr uint32_t kRefItem = 0x20000;
constexpr uint32_t kRefAction = 0x30000;
constexpr uint32_t kRefTransact = 0x40000;
constexpr uint32_t kRefAlert = 0x50000;
constexpr uint32_t kRefAlertAction = 0x60000;
constexpr uint32_t kRefName = 0x70000;
uint32_t ClassifyReference(const char* word);

// Kinds of numbered statements; also the name registries.
enum StatementKind { kJudgeKind = 0,
                     kItemKind,
                     kActionKind,
                     kTransactKind,
                     kAlertActionKind,
                     kAlertKind,
                     kStatementKinds };

// Parse-time records. References hold statement numbers (low 16 bits).
struct JudgeRecord {
  JudgeRecord* next;
  uint32_t number;
  uint32_t size;  // bytes of code, end cell included
  ConstraintCell* code;
};

// One entry of a block statement: its words, resolved by place.
struct ParsedEntry {
  ParsedEntry* next;
  uint32_t word[8];
};

struct StatementRecord {
  StatementRecord* next;
  uint32_t number;
  uint32_t entryCount;
  ParsedEntry* first;
};

struct CommandStringEntry {
  CommandStringEntry* next;
  uint32_t number;
  int32_t length;  // up to the first zero byte, plus one
  char* text;
};

struct ParsedBlock;
struct ParsedItem {
  ParsedItem* next;
  uint64_t kind;
  uint16_t symbolId;      // kind 1
  int16_t number;         // kind 1
  uint32_t stringNumber;  // kind 2
  ParsedBlock* block;     // kind 3
};
struct ParsedBlock {
  uint32_t condition;  // Judge number, 0 unconditional
  ParsedItem* thenPart;
  ParsedItem* elsePart;
};

struct ParsedFontList {
  int32_t count;
  DescriptionFontEntry** entries;
};

// Kinds of value data, registered with the pointer that holds them.
enum ValueDataKind : uint32_t { kDataList = 1,
                                kDataBoolean,
                                kDataRange,
                                kDataString };

struct LayoutState;
void FreeLayoutState(LayoutState* state);
struct LayoutStateFree {
  void operator()(LayoutState* state) const { FreeLayoutState(state); }
};

// Zero-filled allocations that live as long as the parse context; the chunks
// go back to the system with the arena.
struct ArenaChunk;
struct ParseArena {
  ArenaChunk* chunks;
  BYTE* next;
  size_t left;
  uint64_t total;  // bytes taken from the system

  ParseArena() = default;
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;
  ~ParseArena();
};

// Everything one compile builds. Made by CreateParseContext (value-initialised:
// every plain member starts zero) and owned by whoever holds it until
// FreeParseContext; its members free themselves. Nothing here is shared
// between compiles, so two threads may compile at once.
struct ParseContext {
  DescriptionBlock header;  // version and the option chain while parsing
  char* openName;
  uint16_t openSymbol;
  uint16_t openIndex;
  int keywordPosition = -1;  // -1: none remembered
  BOOL outOfMemory;          // an allocation the compile cannot go on without failed

  ParseArena arena;
  OptionNode* lastNode;
  uint32_t nodeCount;
  std::unordered_map<uint16_t, OptionNode*> firstNodeBySymbol;
  std::unordered_map<uint32_t, OptionNode*> firstNodeByVariant;
  // What each value-data pointer holds: a value list or one type record, so
  // that a node with combined type words never reuses one as the other.
  std::unordered_map<const void*, uint32_t> valueDataKind;
  // Statement names by kind, emptied when the compile loop ends; the first
  // registration of a name wins.
  NameTable<uint32_t> statementNames[kStatementKinds];

  CommandStringEntry* commandStrings;
  CommandStringEntry* lastCommandString;
  JudgeRecord* judges;
  JudgeRecord* lastJudge;
  std::unordered_map<uint16_t, JudgeRecord*> judgeByNumber;
  StatementRecord* statements[kStatementKinds];  // Item to Alert; [kJudgeKind] unused
  StatementRecord* lastStatement[kStatementKinds];
  ParsedEntry* exclusives;
  ParsedEntry* lastExclusive;
  uint32_t exclusiveCount;

  ParsedBlock* templates[kTemplateCount];
  ParsedFontList deviceFonts;
  ParsedFontList fontCartridges;
  WCHAR* uiResDllName;
  WCHAR* excDepDllName;
  std::string quotedText;  // a quoted text decoded before it is copied into the arena
  // Statements dropped: how many, and the first few for whoever installs
  // the description.
  uint32_t droppedStatements;
  uint32_t keptDiagnostics;
  CompileDiagnostic diagnostics[kKeptCompileDiagnostics];
  std::unique_ptr<LayoutState, LayoutStateFree> layout;  // places of statements while the block is laid out
};

void* ParseAlloc(ParseContext* context, size_t size);
// The compile loop over a reader; the filled context, or null (no memory).
ParseContext* RunCompileLoop(DescriptionReader* reader, StatementTokens* tokens);
char* ParseCopyText(ParseContext* context, const char* text);

// Options and values.
OptionNode* FindParsedOptionNode(ParseContext* context, uint16_t symbolId);
OptionNode* FindParsedOptionVariant(ParseContext* context, uint16_t symbolId, uint16_t index);
int HandleFileVersion(ParseContext*, StatementTokens*);
int HandleUIResDLLName(ParseContext*, StatementTokens*);
int HandleExcDepDLLName(ParseContext*, StatementTokens*);
int HandleOpenUI(ParseContext*, StatementTokens*);
int HandleCloseUI(ParseContext*, StatementTokens*);
int HandleValueStatement(ParseContext*, StatementTokens*);
int HandleDefaultStatement(ParseContext*, StatementTokens*);
int HandleNumericValue(ParseContext*, StatementTokens*);
int HandleStringValue(ParseContext*, StatementTokens*);
int HandlePageValue(ParseContext*, StatementTokens*);
int HandlePageMMValue(ParseContext*, StatementTokens*);
int HandleSlotPaper(ParseContext*, StatementTokens*);
// The version text of a "FileVersion" value, as the header stores it.
void ConvertVersionText(WCHAR out[16], const char* value);

// Constraints.
int HandleJudge(ParseContext*, StatementTokens*);
int HandleItem(ParseContext*, StatementTokens*);
int HandleAction(ParseContext*, StatementTokens*);
int HandleTransact(ParseContext*, StatementTokens*);
int HandleAlertAction(ParseContext*, StatementTokens*);
int HandleAlert(ParseContext*, StatementTokens*);
int HandleExclusive(ParseContext*, StatementTokens*);
void ResetNameRegistries(ParseContext* context);
void FreeNameRegistries(ParseContext* context);
void RegisterStatementName(ParseContext* context, const char* name, uint32_t number, int kind);
uint32_t LookupStatementName(const ParseContext* context, const char* name, int kind);
JudgeRecord* FindJudgeByName(ParseContext* context, const char* name);
// Postfix code of an infix condition, end cell included, or null.
ConstraintCell* CompileJudgeExpression(ParseContext* context, const char* value, uint32_t* cellCount);
BOOL ValidateJudgeCode(const ConstraintCell* code);

// Command templates and font lists.
int HandleCommandString(ParseContext*, StatementTokens*);
int HandleCommandGroup(ParseContext*, StatementTokens*);
int HandleOptionCommand(ParseContext*, StatementTokens*);
int HandleDeviceFonts(ParseContext*, StatementTokens*);
int HandleFontCartridge(ParseContext*, StatementTokens*);
int HandleTTFS(ParseContext*, StatementTokens*);
