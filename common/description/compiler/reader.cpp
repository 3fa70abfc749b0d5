// The description reader: bytes -> statements of up to four tokens, the value
// helpers the statement handlers read with, the word lists and the keyword
// table that routes each statement to its handler.
#include <cstdlib>
#include <cstring>
#include <new>
#include "description/compiler/compiler_private.h"

namespace {

constexpr bool In(const char* set, int b) {
  for (; *set; ++set)
    if (*set == b) return true;
  return false;
}

// The classes each byte of the description text belongs to; letters, digits
// and the listed marks are word bytes of keywords and options.
constexpr BYTE kWordByte = kClassKeyword | kClassOption | kClassVisible;
constexpr BYTE ClassOf(int b) {
  if (b == '\t' || b == ' ') return kClassSeparator | kClassVisible | kClassBlank;
  if (b == '\n' || b == '\r') return kClassSeparator | kClassLineEnd;
  if (b == ':') return kClassSeparator;
  if (b == '/') return kClassSeparator | kClassKeyword | kClassVisible;
  if (b == '!' || b == '+' || b == '-' || b == '~') return kClassOption | kClassVisible;
  if (In("\"#$%&'()*,.;<=>?{|}", b)) return kClassSeparator | kClassOption | kClassVisible;
  if ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')) return kWordByte | kClassHexLetter;
  if (b >= '0' && b <= '9') return kWordByte | kClassDigit;
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return kWordByte;
  if (In("@[\\]^_`", b)) return kWordByte;
  return 0;
}

struct CharClassTable {
  BYTE value[256];
  constexpr CharClassTable() : value() {
    for (int b = 0; b < 256; ++b) value[b] = ClassOf(b);
  }
};
constexpr CharClassTable kTable;

}  // namespace

const BYTE kDescriptionCharClass[256] = {
#define R(n) kTable.value[n], kTable.value[n + 1], kTable.value[n + 2], kTable.value[n + 3]
#define R16(n) R(n), R(n + 4), R(n + 8), R(n + 12)
    R16(0),
    R16(16),
    R16(32),
    R16(48),
    R16(64),
    R16(80),
    R16(96),
    R16(112),
    R16(128),
    R16(144),
    R16(160),
    R16(176),
    R16(192),
    R16(208),
    R16(224),
    R16(240),
#undef R16
#undef R
};

static_assert(kTable.value[uint8_t('\t')] == 0x19 && kTable.value[uint8_t('\r')] == 0x21 && kTable.value[uint8_t('*')] == 0x0D);
static_assert(kTable.value[uint8_t('C')] == 0x4E && kTable.value[uint8_t('7')] == 0x8E && kTable.value[uint8_t('z')] == 0x0E);
static_assert(kTable.value[0x7F] == 0 && kTable.value[0x80] == 0 && kTable.value[uint8_t('~')] == 0x0C);

// ---- word lists ----

const WordValue kBooleanWords[] = {{"True", 1}, {"False", 0}, {nullptr, 0}};
const WordValue kUiTypeWords[] = {{"PickOne", kUiPickOne}, {"PickMany", kUiPickMany}, {"Boolean", kUiBoolean}, {"Numeric", kUiNumeric}, {"String", kUiString}, {"PickPage", kUiPickPage}, {"PickSlot", kUiPickSlot}, {"FontTbl", kUiFontTbl}, {"Identity", kUiIdentity}, {"TypeUnknown", kUiTypeUnknown}, {nullptr, kUiPickOne}};
const WordValue kStringCharacterKinds[] = {{"MultiByte", 1}, {"ASCII", 2}, {"Numeric", 4}, {"Capital", 8}, {"Small", 0x10}, {nullptr, 1}};
const WordValue kStringDisplayKinds[] = {{"Password", 0x100}, {"ShowCapital", 0x200}, {"ShowSmall", 0x400}, {nullptr, 0}};
const WordValue kCommandItemHeaders[] = {{"Command", 1}, {"Type", 2}, {nullptr, 0}};
const WordValue kCommandItemTypes[] = {{"GroupType", 1}, {"StringType", 2}, {"FontType", 4}, {nullptr, 0}};
const WordValue kCommandGroups[] = {{"JobStart", 1}, {"JobEnd", 2}, {"PageStart", 3}, {"PageEnd", 4}, {"DocReset", 5}, {nullptr, 0}};
const WordValue kOperatorWords[] = {{"==", 1}, {"!=", 2}, {"&&", 3}, {"||", 4}, {"!", 5}, {">=", 8}, {"<=", 9}, {">", 6}, {"<", 7}, {nullptr, 0}};
const WordValue kMessageBoxIcons[] = {{"MB_ICONEXCLAMATION", 0x30}, {"MB_ICONINFORMATION", 0x40}, {"MB_ICONQUESTION", 0x20}, {"MB_ICONSTOP", 0x10}, {nullptr, -1}};
const WordValue kMessageBoxButtons[] = {{"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_RETRYCANCEL", 5}, {"MB_YESNO", 4}, {"MB_YESNOCANCEL", 3}, {nullptr, -1}};
const WordValue kAlertTimings[] = {{"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2}, {"AlertDialog", 3}, {nullptr, -1}};
// Matched by prefix, in this order ("AlertAction" before "Alert").
const WordValue kReferencePrefixes[] = {{"Judge", kRefJudge}, {"Item", kRefItem}, {"Action", kRefAction}, {"Transact", kRefTransact}, {"AlertAction", kRefAlertAction}, {"Alert", kRefAlert}, {"NULL", 0}, {nullptr, kRefName}};

// Value of a word in a list, or the list's default.
int32_t LookupWordValue(const WordValue* list, const char* word) {
  for (; list->word; ++list)
    if (word && std::strcmp(list->word, word) == 0) return list->value;
  return list->value;
}

// Class of a statement reference: the first prefix the word starts with.
uint32_t ClassifyReference(const char* word) {
  const WordValue* p = kReferencePrefixes;
  for (; p->word; ++p)
    if (word[0] == p->word[0] && std::strncmp(word, p->word, std::strlen(p->word)) == 0) return uint32_t(p->value);
  return uint32_t(p->value);
}

// ---- the reader ----

// Next byte of the text: 0 with the byte, 1 at the end (out unchanged).
DescriptionReader* OpenMemoryDescriptionReader(const void* text, size_t size) {
  auto* reader = static_cast<DescriptionReader*>(std::calloc(1, sizeof(DescriptionReader)));
  if (!reader) return nullptr;
  reader->view = static_cast<const BYTE*>(text);
  reader->cursor = reader->view;
  // The count is 32-bit: a larger text is read up to 4 GB, never past its end.
  reader->remaining = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(size);
  UINT codePage = GetACP();
  for (int b = 0; b < 256; ++b) {
    reader->leadByte[b] = IsDBCSLeadByteEx(codePage, BYTE(b)) ? 1 : 0;
    reader->valueStop[b] = reader->leadByte[b] || IsClass(BYTE(b), kClassLineEnd) || In("\"(){}%", b) ? 1 : 0;
  }
  return reader;
}

static BOOL InitTokenBuffer(TokenBuffer* buffer) {
  buffer->capacity = 1024;
  buffer->length = 0;
  buffer->overflow = FALSE;
  buffer->text = static_cast<char*>(std::calloc(buffer->capacity + 1, 1));
  return buffer->text != nullptr;
}

StatementTokens* CreateStatementTokens() {
  auto* tokens = static_cast<StatementTokens*>(std::calloc(1, sizeof(StatementTokens)));
  if (!tokens) return nullptr;
  if (!InitTokenBuffer(&tokens->keyword) || !InitTokenBuffer(&tokens->option) ||
      !InitTokenBuffer(&tokens->option2) || !InitTokenBuffer(&tokens->value)) {
    FreeStatementTokens(tokens);
    return nullptr;
  }
  return tokens;
}

void FreeStatementTokens(StatementTokens* tokens) {
  if (!tokens) return;
  std::free(tokens->keyword.text);
  std::free(tokens->option.text);
  std::free(tokens->option2.text);
  std::free(tokens->value.text);
  std::free(tokens);
}

static void EmptyToken(TokenBuffer* buffer) {
  buffer->length = 0;
  buffer->text[0] = 0;
  buffer->overflow = FALSE;
}

// Appends a byte, doubling the buffer when full. A token that passes the
// statement bound stops growing and is marked; false only when out of memory.
// The rare half of AppendByte: past the statement bound, or a full buffer.
static bool AppendByteSlow(TokenBuffer* buffer, BYTE b) {
  if (buffer->length >= kMaxStatementBytes) {
    buffer->overflow = TRUE;
    return true;
  }
  if (buffer->length >= buffer->capacity) {
    uint32_t grown = buffer->capacity * 2;
    char* text = static_cast<char*>(std::calloc(size_t(grown) + 1, 1));
    if (!text) return false;
    std::memcpy(text, buffer->text, buffer->length);
    std::free(buffer->text);
    buffer->text = text;
    buffer->capacity = grown;
  }
  buffer->text[buffer->length++] = char(b);
  return true;
}

// Called for every byte of a token: the common case stays inline.
static inline bool AppendByte(TokenBuffer* buffer, BYTE b) {
  if (buffer->length < buffer->capacity && buffer->length < kMaxStatementBytes) {
    buffer->text[buffer->length++] = char(b);
    return true;
  }
  return AppendByteSlow(buffer, b);
}

// Appends a run of bytes as AppendByte would one by one.
static bool AppendRun(TokenBuffer* buffer, const BYTE* run, size_t n) {
  while (n > 0) {
    size_t room = buffer->capacity - buffer->length;
    if (buffer->length + room > kMaxStatementBytes) room = kMaxStatementBytes - buffer->length;
    if (room == 0) {
      if (!AppendByteSlow(buffer, *run)) return false;
      ++run;
      --n;
      continue;
    }
    size_t take = n < room ? n : room;
    std::memcpy(buffer->text + buffer->length, run, take);
    buffer->length += uint32_t(take);
    run += take;
    n -= take;
  }
  return true;
}

// Moves the reader past the bytes from its cursor up to the first one for
// which stop holds; those bytes go to token when one is given. True when such
// a byte follows (now the current byte, read); false at the end of the text,
// with *ok false when token could not take the run.
template <class Stop>
static bool ReadRun(DescriptionReader* reader, Stop stop, TokenBuffer* token, BYTE* current, bool* ok) {
  const BYTE* from = reader->cursor;
  const BYTE* p = from;
  const BYTE* end = from + reader->remaining;
  while (p < end && !stop(*p)) ++p;
  *ok = !token || AppendRun(token, from, size_t(p - from));
  reader->remaining -= uint32_t(p - from);
  reader->cursor = p;
  return *ok && ReadDescriptionByte(reader, current) == 0;
}

static void Terminate(TokenBuffer* buffer) { buffer->text[buffer->length] = 0; }

namespace {

// Reads one token of a class starting with the current byte; the first byte
// of another class becomes the current byte. 0, 1 (end), 3 (empty), 4.
int ReadClassToken(DescriptionReader* reader, TokenBuffer* token, BYTE cls, BYTE* current) {
  if (!IsClass(*current, cls)) return kReadSyntaxError;
  if (!AppendByte(token, *current)) return kReadNoMemory;
  // The rest of the token: bytes up to the first of another class.
  bool ok = true;
  if (!ReadRun(
          reader, [cls](BYTE b) { return !IsClass(b, cls); }, token, current, &ok))
    return ok ? kReadEnd : kReadNoMemory;
  Terminate(token);
  return kReadStatement;
}

int ReadStatementValue(DescriptionReader* reader, TokenBuffer* value, BYTE b) {
  while (IsClass(b, kClassBlank))
    if (ReadDescriptionByte(reader, &b)) return kReadEnd;
  bool inQuotes = false;
  int braces = 0, parens = 0;
  auto stops = [reader](BYTE c) { return reader->valueStop[c] != 0; };
  for (;;) {
    if (!stops(b)) {
      // A run of bytes the value only keeps.
      bool ok = true;
      if (!AppendByte(value, b)) return kReadNoMemory;
      if (!ReadRun(reader, stops, value, &b, &ok)) return ok ? kReadEnd : kReadNoMemory;
    }
    if (!inQuotes && braces == 0 && parens == 0 && IsClass(b, kClassLineEnd)) break;
    if (!AppendByte(value, b)) return kReadNoMemory;
    bool error = false;
    if (reader->leadByte[b]) {
      if (ReadDescriptionByte(reader, &b)) return kReadEnd;
      if (!AppendByte(value, b)) return kReadNoMemory;
    } else {
      switch (b) {
        case '"': inQuotes = !inQuotes; break;
        case '(':
          if (inQuotes) error = true;
          else ++parens;
          break;
        case ')':
          if (inQuotes || parens == 0) error = true;
          else --parens;
          break;
        case '{':
          if (inQuotes || parens > 0) error = true;
          else ++braces;
          break;
        case '}':
          if (inQuotes || parens > 0 || braces == 0) error = true;
          else --braces;
          break;
        case '%':
          if (inQuotes) {
            if (ReadDescriptionByte(reader, &b)) return kReadEnd;
            if (!AppendByte(value, b)) return kReadNoMemory;
            if (IsClass(b, kClassLineEnd)) error = true;
          }
          break;
        default: break;
      }
    }
    if (error) {
      Terminate(value);
      return kReadSyntaxError;
    }
    if (ReadDescriptionByte(reader, &b)) return kReadEnd;
  }
  Terminate(value);
  return value->overflow ? kReadSyntaxError : kReadStatement;
}

}  // namespace

// Reads the next statement into the four tokens: 0 a statement, 1 end of
// text, 3 syntax error (reading resumes at the byte after the error), 4 no memory.
int ReadStatement(StatementTokens* tokens, DescriptionReader* reader) {
  EmptyToken(&tokens->keyword);
  EmptyToken(&tokens->option);
  EmptyToken(&tokens->option2);
  EmptyToken(&tokens->value);
  BYTE b = 0;
  for (;;) {
    if (ReadDescriptionByte(reader, &b)) return kReadEnd;
    if (b == '*') {
      if (ReadDescriptionByte(reader, &b)) return kReadEnd;
      if (b != '%') break;
    } else if (IsClass(b, kClassLineEnd)) {
      continue;
    }
    // A comment or a line that does not start with '*': skip to its end.
    bool ok = true;
    if (!ReadRun(
            reader, [](BYTE c) { return IsClass(c, kClassLineEnd); }, nullptr, &b, &ok)) return kReadEnd;
  }
  int result = ReadClassToken(reader, &tokens->keyword, kClassKeyword, &b);
  if (result != kReadStatement) return result;
  if (IsClass(b, kClassLineEnd)) return tokens->keyword.overflow ? kReadSyntaxError : kReadStatement;
  TokenBuffer* options[2] = {&tokens->option, &tokens->option2};
  for (int i = 0; i <= 2; ++i) {
    while (IsClass(b, kClassBlank))
      if (ReadDescriptionByte(reader, &b)) return kReadEnd;
    if (b == ':') break;
    if (i == 2) return kReadSyntaxError;
    result = ReadClassToken(reader, options[i], kClassOption, &b);
    if (result != kReadStatement) return result;
  }
  if (ReadDescriptionByte(reader, &b)) return kReadEnd;
  result = ReadStatementValue(reader, &tokens->value, b);
  if (result == kReadStatement &&
      (tokens->keyword.overflow || tokens->option.overflow || tokens->option2.overflow))
    return kReadSyntaxError;
  return result;
}

// ---- value helpers ----

char* NextValueWord(TokenBuffer* buffer, BYTE* terminator) {
  PassBlanksAndLineEnds(buffer);
  if (terminator) *terminator = 0;
  if (!CurrentByte(buffer)) return nullptr;
  if (CurrentByte(buffer) == '*') buffer->length++;
  char* word = buffer->text + buffer->length;
  while (CurrentByte(buffer) && !IsClass(CurrentByte(buffer), kClassSeparator)) buffer->length++;
  BYTE end = CurrentByte(buffer);
  if (terminator) *terminator = end;
  if (end) {
    buffer->text[buffer->length] = 0;
    buffer->length++;
  }
  return word;
}

// An optional '-' and decimal digits; accumulated unsigned so that any run of
// digits wraps instead of overflowing.
int32_t ParseSignedDecimal(const char* text, uint32_t* used) {
  uint32_t i = 0;
  bool negative = false;
  if (text[i] == '-') {
    negative = true;
    ++i;
  }
  uint32_t value = 0;
  while (text[i] >= '0' && text[i] <= '9') value = value * 10u + uint32_t(text[i++] - '0');
  if (used) *used = i;
  return int32_t(negative ? 0u - value : value);
}

int32_t NextValueInteger(TokenBuffer* buffer, BYTE* terminator) {
  PassBlanksAndLineEnds(buffer);
  if (!CurrentByte(buffer)) {
    if (terminator) *terminator = 0;
    return 0;
  }
  uint32_t used = 0;
  int32_t value = ParseSignedDecimal(buffer->text + buffer->length, &used);
  buffer->length += used;
  if (terminator) *terminator = CurrentByte(buffer);
  return value;
}

// Every digit counts, a '-' anywhere negates; stops at a blank or '='.
int32_t ParseLooseNumber(const char* word) {
  uint32_t value = 0;
  bool negative = false;
  for (; *word && *word != ' ' && *word != '\t' && *word != '='; ++word) {
    if (*word >= '0' && *word <= '9') value = value * 10u + uint32_t(*word - '0');
    else if (*word == '-') negative = true;
  }
  return int32_t(negative ? 0u - value : value);
}

const char* SkipPastChar(TokenBuffer* buffer, BYTE ch) {
  while (CurrentByte(buffer)) {
    BYTE b = CurrentByte(buffer);
    buffer->length++;
    if (b == ch) return buffer->text + buffer->length;
  }
  return nullptr;
}

int ParseTrueFalse(const char* word) { return word && std::strcmp(word, "True") == 0 ? 1 : 0; }

BOOL IsDigitString(const char* text) {
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return FALSE;
  return TRUE;
}

static int HexValue(BYTE b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

// Decodes the next quoted text: '%' escapes a byte, <hex pairs> give bytes,
// line ends are dropped. The decoded bytes go to out (may be null to count).
static uint32_t DecodeQuoted(TokenBuffer* buffer, char* out, BYTE* following) {
  uint32_t n = 0;
  if (following) *following = 0;
  if (!SkipPastChar(buffer, '"')) return 0;
  bool hex = false;
  for (;;) {
    BYTE b = CurrentByte(buffer);
    if (!b) return n;
    buffer->length++;
    if (b == '"') break;
    if (IsClass(b, kClassLineEnd)) continue;
    if (hex) {
      if (b == '>') {
        hex = false;
      } else if (HexValue(b) >= 0 && HexValue(CurrentByte(buffer)) >= 0) {
        if (out) out[n] = char(HexValue(b) * 16 + HexValue(CurrentByte(buffer)));
        ++n;
        buffer->length++;
      }
      continue;
    }
    if (b == '%') {
      BYTE escaped = CurrentByte(buffer);
      if (!escaped) return n;
      buffer->length++;
      if (out) out[n] = char(escaped);
      ++n;
    } else if (b == '<') {
      hex = true;
    } else {
      if (out) out[n] = char(b);
      ++n;
    }
  }
  if (following) *following = CurrentByte(buffer);
  return n;
}

// Decodes the next quoted text once, into the context's scratch text, and
// copies it into the arena; null for an empty text or without memory. n gets
// the decoded length (texts may hold zero bytes).
static char* CopyNextQuotedText(ParseContext* context, TokenBuffer* buffer, BYTE* following, uint32_t* n) {
  // Every decoded byte takes at least one byte of what is left of the buffer.
  size_t room = buffer->capacity > buffer->length ? buffer->capacity - buffer->length : 0;
  if (context->quotedText.size() < room) context->quotedText.resize(room);
  *n = DecodeQuoted(buffer, context->quotedText.data(), following);
  if (*n == 0) return nullptr;
  auto* text = static_cast<char*>(ParseAlloc(context, size_t(*n) + 1));
  if (text) std::memcpy(text, context->quotedText.data(), *n);
  return text;
}

char* NextQuotedText(ParseContext* context, TokenBuffer* buffer, BYTE* following) {
  uint32_t n = 0;
  return CopyNextQuotedText(context, buffer, following, &n);
}

WCHAR* NextQuotedTextWide(ParseContext* context, TokenBuffer* buffer, BYTE* following) {
  uint32_t n = 0;
  char* text = CopyNextQuotedText(context, buffer, following, &n);
  if (!text) return nullptr;
  auto* wide = static_cast<WCHAR*>(ParseAlloc(context, (size_t(n) + 1) * sizeof(WCHAR)));
  if (!wide) return nullptr;
  AnsiToWide(wide, text, int(n + 1));
  return wide;
}

// ---- dispatch ----

namespace {

struct KeywordHandler {
  const char* keyword;
  int (*handler)(ParseContext*, StatementTokens*);
};

const KeywordHandler kKeywordTable[] = {
    {"FileVersion", HandleFileVersion},
    {"OpenUI", HandleOpenUI},
    {"CloseUI", HandleCloseUI},
    {"NumericValue", HandleNumericValue},
    {"StringValue", HandleStringValue},
    {"PageValue", HandlePageValue},
    {"PageMMValue", HandlePageMMValue},
    {"SlotPaper", HandleSlotPaper},
    {"OptionCommand", HandleOptionCommand},
    {"CommandGroup", HandleCommandGroup},
    {"DeviceFonts", HandleDeviceFonts},
    {"FontCartridge", HandleFontCartridge},
    {"TTFS", HandleTTFS},
    {"CommandString", HandleCommandString},
    {"Judge", HandleJudge},
    {"Item", HandleItem},
    {"Action", HandleAction},
    {"Transact", HandleTransact},
    {"AlertAction", HandleAlertAction},
    {"Alert", HandleAlert},
    {"Exclusive", HandleExclusive},
    {"UIResDLLName", HandleUIResDLLName},
    {"ExcDepDLLName", HandleExcDepDLLName},
};
constexpr int kKeywordCount = int(sizeof(kKeywordTable) / sizeof(kKeywordTable[0]));
static_assert(kKeywordCount == 23);

int RunHandler(ParseContext* context, StatementTokens* tokens, int (*handler)(ParseContext*, StatementTokens*)) {
  try {
    return handler(context, tokens);
  } catch (const std::bad_alloc&) {
    // A container of the parse context could not grow: the compile cannot go on.
    context->outOfMemory = TRUE;
    return 0;
  }
}

}  // namespace

// Routes a statement to its handler: 0 accepted, 3 dropped.
int DispatchStatement(ParseContext* context, StatementTokens* tokens) {
  const char* keyword = tokens->keyword.text;
  if (context->openName) {
    if (std::strcmp(keyword, context->openName) == 0) {
      RunHandler(context, tokens, HandleValueStatement);
      return kReadStatement;
    }
    if (std::strncmp(keyword, "Default", 7) == 0 && std::strcmp(keyword + 7, context->openName) == 0) {
      RunHandler(context, tokens, HandleDefaultStatement);
      return kReadStatement;
    }
  }
  int position = context->keywordPosition;
  if (position < 0 || std::strcmp(kKeywordTable[position].keyword, keyword) != 0) {
    position = -1;
    for (int i = 0; i < kKeywordCount; ++i)
      if (kKeywordTable[i].keyword[0] == keyword[0] && std::strcmp(kKeywordTable[i].keyword, keyword) == 0) {
        position = i;
        break;
      }
    context->keywordPosition = position;
    if (position < 0) return kReadSyntaxError;
  }
  return RunHandler(context, tokens, kKeywordTable[position].handler) == 1 ? kReadStatement : kReadSyntaxError;
}
