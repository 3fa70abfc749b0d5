// Constraints and actions: "Judge" conditions compiled to postfix code, and
// the block statements "Item", "Action", "Transact", "AlertAction", "Alert"
// and "Exclusive" with the name and number references between them.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>
#include "description/compiler/compiler_private.h"

namespace {

// Indexed by statement kind in ResolveReference, so the order here has to follow the numbering of
// the kinds.
constexpr uint32_t kKindPrefix[kStatementKinds] = {kRefJudge, kRefItem, kRefAction,
                                                   kRefTransact, kRefAlertAction, kRefAlert};

enum TokenKind { kTokenNumber,
                 kTokenName,
                 kTokenBracket,
                 kTokenOperator,
                 kTokenOther,
                 kTokenEnd };

constexpr size_t kTokenTextSize = 144;

struct ExpressionToken {
  TokenKind kind;
  char text[kTokenTextSize];
};

bool IsOperatorByte(BYTE b) { return b == '=' || b == '!' || b == '&' || b == '|' || b == '>' || b == '<'; }

// Scanner over a statement's value; `pos` moves past each token.
struct ExpressionScanner {
  const char* text;
  size_t pos;
};

// Copies a run into the token, keeping at most 143 bytes.
void TakeRun(ExpressionScanner* s, size_t end, ExpressionToken* token) {
  size_t n = end - s->pos;
  if (n > kTokenTextSize - 1) n = kTokenTextSize - 1;
  std::memcpy(token->text, s->text + s->pos, n);
  token->text[n] = 0;
  // The position passes the whole run even when the text was cut: of a 200-byte name 143 bytes are
  // kept, and the other 57 aren't scanned as a second token.
  s->pos = end;
}

void ScanExpressionToken(ExpressionScanner* s, ExpressionToken* token) {
  while (s->text[s->pos] && IsBlankOrLineEnd(BYTE(s->text[s->pos]))) s->pos++;
  BYTE b = BYTE(s->text[s->pos]);
  token->text[0] = 0;
  if (!b) {
    token->kind = kTokenEnd;
    return;
  }
  size_t end = s->pos;
  if (IsClass(b, kClassDigit)) {
    while (IsClass(BYTE(s->text[end]), kClassDigit)) ++end;
    // Digits make a number only when no keyword byte follows directly: "12" ends here, while
    // "12AB" goes on to the tests below.
    if (!IsClass(BYTE(s->text[end]), kClassKeyword)) {
      token->kind = kTokenNumber;
      TakeRun(s, end, token);
      return;
    }
  }
  if (IsClass(b, kClassKeyword)) {
    while (IsClass(BYTE(s->text[end]), kClassKeyword)) ++end;
    token->kind = kTokenName;
  } else if (b == '(' || b == ')' || b == '{' || b == '}') {
    end = s->pos + 1;
    token->kind = kTokenBracket;
  } else if (IsOperatorByte(b)) {
    while (IsOperatorByte(BYTE(s->text[end]))) ++end;
    token->kind = kTokenOperator;
  } else {
    end = s->pos + 1;
    token->kind = kTokenOther;
  }
  TakeRun(s, end, token);
}

// Keeps the low 16 bits: 70000 becomes 4464.
uint16_t LowNumber(const char* digits) { return uint16_t(ParseSignedDecimal(digits, nullptr)); }

// Compiles tokens up to the end of the expression (top level) or the ')'
// of a group: strictly left to right, each operator applied when its right
// operand is complete. False when the expression fails.
bool CompileSequence(ParseContext* context, ExpressionScanner* s, std::vector<ConstraintCell>* code, int depth,
                     bool group) {
  // The operator that waits for its right operand, 0 for none. There is no precedence: `A || B &&
  // C` becomes A, B, ||, C, &&, which means (A || B) && C.
  uint16_t pending = 0;
  auto emitPending = [&] {
    if (pending) code->push_back({kCellOperator, pending});
    pending = 0;
  };
  ExpressionToken token;
  for (;;) {
    ScanExpressionToken(s, &token);
    switch (token.kind) {
      case kTokenName: {
        DescriptionSymbol symbol{};
        uint32_t choice = 0;
        // The order decides which meaning wins: a Judge that shares its name with an option or a
        // value can't be reached from an expression.
        if (LookupDescriptionSymbol(token.text, &symbol)) {
          code->push_back({kCellField, symbol.fieldId});
        } else if (LookupDescriptionValue(token.text, &choice)) {
          code->push_back({kCellConstant, uint16_t(choice)});
        } else if (JudgeRecord* judge = FindJudgeByName(context, token.text)) {
          uint32_t cells = judge->size / sizeof(ConstraintCell);
          if (code->size() + cells > kMaxJudgeCells) return false;
          // The named Judge's code is copied in without its last cell, the end mark, so it acts as
          // one operand. A Judge of four cells (A, 1, ==, end) adds three.
          code->insert(code->end(), judge->code, judge->code + cells - 1);
        } else {
          return false;
        }
        emitPending();
        break;
      }
      case kTokenNumber:
        code->push_back({kCellConstant, LowNumber(token.text)});
        emitPending();
        break;
      case kTokenOperator:
        // An operator directly after another puts the first one out at once, without its right
        // operand; in `A && || B` ValidateJudgeCode then finds one value where two are needed and
        // rejects the Judge.
        emitPending();
        pending = uint16_t(LookupWordValue(kOperatorWords, token.text));
        break;
      case kTokenBracket:
        if (token.text[0] == '(') {
          // Each group is a recursive call, so the limit bounds the stack that one expression can
          // take.
          if (depth + 1 > kMaxExpressionDepth) return false;
          if (!CompileSequence(context, s, code, depth + 1, true)) return false;
          // The group has left its value, so the operator before the '(' can follow: `A && (B ||
          // C)` gives A, B, C, ||, &&.
          emitPending();
          break;
        }
        if (token.text[0] == ')') {
          emitPending();
          if (group) return true;
          code->push_back({kCellOperator, kOperatorEnd});
          return true;
        }
        [[fallthrough]];
      default:
        // The end of the text, a brace or an unknown byte ends a whole expression, but inside a
        // group it means that the ')' is missing.
        if (group) return false;
        code->push_back({kCellOperator, kOperatorEnd});
        return true;
    }
    // The end mark is added after this test, which is why CompileJudgeExpression checks the size
    // once more.
    if (code->size() > kMaxJudgeCells) return false;
  }
}

// A word carrying the prefix of the wanted kind is taken by its number, unchecked, so it may refer
// to a later statement. A plain name must be registered by then. A word with another kind's prefix
// gives 0, which stands for no reference.
uint32_t ResolveReference(const ParseContext* context, const char* word, int kind) {
  if (!word) return 0;
  uint32_t cls = ClassifyReference(word);
  if (cls == kKindPrefix[kind]) return uint32_t(ParseLooseNumber(word)) & 0xFFFF;
  if (cls == kRefName) return LookupStatementName(context, word, kind) & 0xFFFF;
  return 0;
}

// Number and name of a numbered statement's option word; 0 rejects.
uint32_t TakeStatementNumber(ParseContext* context, StatementTokens* tokens, int kind) {
  uint32_t number = uint32_t(ParseLooseNumber(tokens->option.text)) & 0xFFFF;
  // Zero is kept free to mean "none" in references and lookups, so no statement may carry it.
  if (number == 0) return 0;
  if (const char* eq = std::strchr(tokens->option.text, '='))
    RegisterStatementName(context, eq + 1, number, kind);
  return number;
}

// Gets the words of one group, empty ones for those left out, and fills the entry. It has no way
// to fail the statement: an unknown symbol or reference becomes 0.
typedef void (*EntryResolver)(ParseContext* context, char words[][kTokenTextSize], ParsedEntry* entry);

void ResolveItem(ParseContext* context, char w[][kTokenTextSize], ParsedEntry* e) {
  uint32_t choice = 0;
  e->word[0] = w[0][0] && LookupDescriptionValue(w[0], &choice) ? (choice & 0xFFFF) : 0;
  for (int i = 1; i <= 3; ++i) e->word[i] = ResolveReference(context, w[i], kJudgeKind);
}

void ResolveAction(ParseContext* context, char w[][kTokenTextSize], ParsedEntry* e) {
  uint16_t page = 0;
  DescriptionSymbol symbol{};
  uint32_t target = 0, targetKind = 0;
  // Pages are tried before options; targetKind 1 tells a page number from a field id, as both
  // share word[0].
  if (w[0][0] && LookupDescriptionPage(w[0], &page)) {
    target = page;
    targetKind = 1;
  } else if (w[0][0] && LookupDescriptionSymbol(w[0], &symbol)) {
    target = symbol.fieldId;
  }
  uint32_t choice = 0;
  int32_t value = 0;
  // "Default" is read from the options parsed so far, so the option has to stand above the Action
  // that names it.
  if (w[1][0] && IsDigitString(w[1])) value = ParseSignedDecimal(w[1], nullptr);
  else if (std::strcmp(w[1], "Default") == 0) value = GetBlockOptionDefaultValue(uint16_t(target), &context->header);
  else if (w[1][0] && LookupDescriptionValue(w[1], &choice)) value = int32_t(choice);
  e->word[0] = target;
  e->word[1] = targetKind;
  e->word[2] = uint32_t(value);
}

void ResolveTransact(ParseContext* context, char w[][kTokenTextSize], ParsedEntry* e) {
  e->word[0] = ResolveReference(context, w[0], kJudgeKind);
  e->word[1] = ResolveReference(context, w[1], kActionKind);
}

void ResolveAlertAction(ParseContext* context, char w[][kTokenTextSize], ParsedEntry* e) {
  DescriptionSymbol symbol{};
  uint16_t page = 0, control = 0;
  e->word[0] = w[0][0] && LookupDescriptionSymbol(w[0], &symbol) ? symbol.symbolId : 0;
  e->word[1] = ResolveReference(context, w[1], kTransactKind);
  e->word[2] = w[2][0] && LookupDescriptionPage(w[2], &page) ? page : 0;
  e->word[3] = w[3][0] && LookupDescriptionControl(w[3], &control) ? control : 0;
}

void ResolveAlert(ParseContext* context, char w[][kTokenTextSize], ParsedEntry* e) {
  uint16_t message = 0;
  e->word[0] = ResolveReference(context, w[0], kJudgeKind);
  e->word[1] = w[1][0] && LookupDescriptionMessage(w[1], &message) ? message : 0;
  e->word[2] = uint32_t(LookupWordValue(kMessageBoxIcons, w[2]));
  e->word[3] = uint32_t(LookupWordValue(kMessageBoxButtons, w[3]));
  e->word[4] = uint32_t(LookupWordValue(kAlertTimings, w[4]));
  e->word[5] = ResolveReference(context, w[5], kAlertActionKind);
}

// The kind is fixed by position: a Transact reference in the place of a Judge resolves to 0.
void ResolveExclusive(ParseContext* context, char w[][kTokenTextSize], ParsedEntry* e) {
  DescriptionSymbol symbol{};
  e->word[0] = w[0][0] && LookupDescriptionSymbol(w[0], &symbol) ? symbol.symbolId : 0;
  e->word[1] = ResolveReference(context, w[1], kJudgeKind);
  e->word[2] = ResolveReference(context, w[2], kJudgeKind);
  e->word[3] = ResolveReference(context, w[3], kItemKind);
  e->word[4] = ResolveReference(context, w[4], kAlertKind);
  e->word[5] = ResolveReference(context, w[5], kTransactKind);
  e->word[6] = ResolveReference(context, w[6], kTransactKind);
  e->word[7] = ResolveReference(context, w[7], kJudgeKind);
}

// Reads the braced block of a statement into entries of groupSize words;
// false when the block does not close or is too long.
bool ReadBlockEntries(ParseContext* context, const char* value, int groupSize, EntryResolver resolve,
                      ParsedEntry** first, uint32_t* count) {
  ExpressionScanner s{value, 0};
  ExpressionToken token;
  // Room for the largest group, the eight words of Exclusive; groupSize must not exceed it, as
  // `filled` is compared with groupSize alone.
  char words[8][kTokenTextSize];
  int filled = 0, depth = 0;
  ParsedEntry* last = nullptr;
  *first = nullptr;
  *count = 0;
  // Closes a group and completes it with empty words if the block ended early: five words in pairs
  // give three entries, the last with an empty second word.
  auto flush = [&]() -> bool {
    if (filled == 0) return true;
    for (int i = filled; i < groupSize; ++i) words[i][0] = 0;
    if (*count >= kMaxListCount) return false;
    auto* entry = static_cast<ParsedEntry*>(ParseAlloc(context, sizeof(ParsedEntry)));
    if (!entry) return false;
    resolve(context, words, entry);
    if (last) last->next = entry;
    else *first = entry;
    last = entry;
    ++*count;
    filled = 0;
    return true;
  };
  for (;;) {
    ScanExpressionToken(&s, &token);
    if (token.kind == kTokenEnd) return false;
    // Inner braces are only counted. Words are grouped by number, so `{ {a b} {c d} }` reads like
    // `{ a b c d }`.
    if (token.kind == kTokenBracket && token.text[0] == '{') {
      ++depth;
      continue;
    }
    if (token.kind == kTokenBracket && token.text[0] == '}') {
      if (--depth <= 0) return flush();
      continue;
    }
    std::memcpy(words[filled], token.text, kTokenTextSize);
    if (++filled == groupSize && !flush()) return false;
  }
}

struct BlockStatementKind {
  int kind;
  int groupSize;
  EntryResolver resolve;
};

// Links the record only after its whole block was read, so a rejected statement leaves the list as
// it was. Records keep the order of the description.
int HandleNumberedBlock(ParseContext* context, StatementTokens* tokens, const BlockStatementKind& k) {
  uint32_t number = TakeStatementNumber(context, tokens, k.kind);
  if (number == 0) return 0;
  auto* record = static_cast<StatementRecord*>(ParseAlloc(context, sizeof(StatementRecord)));
  if (!record) return 0;
  record->number = number;
  if (!ReadBlockEntries(context, tokens->value.text, k.groupSize, k.resolve, &record->first, &record->entryCount))
    return 0;
  if (context->lastStatement[k.kind]) context->lastStatement[k.kind]->next = record;
  else context->statements[k.kind] = record;
  context->lastStatement[k.kind] = record;
  return 1;
}

}  // namespace

void ResetNameRegistries(ParseContext* context) {
  for (auto& names : context->statementNames) names.Clear();
}

void FreeNameRegistries(ParseContext* context) {
  for (auto& names : context->statementNames) names.Clear(true);
}

void RegisterStatementName(ParseContext* context, const char* name, uint32_t number, int kind) {
  context->statementNames[kind].Insert(name, number);
}

uint32_t LookupStatementName(const ParseContext* context, const char* name, int kind) {
  const uint32_t* found = context->statementNames[kind].Find(name);
  return found ? *found : 0;
}

// Finds only Judges that were accepted earlier. A Judge's own name is registered while its
// expression is compiled, but its record is not there yet, so it can't contain itself.
JudgeRecord* FindJudgeByName(ParseContext* context, const char* name) {
  uint32_t number = LookupStatementName(context, name, kJudgeKind) & 0xFFFF;
  if (number == 0) return nullptr;
  auto found = context->judgeByNumber.find(uint16_t(number));
  return found == context->judgeByNumber.end() ? nullptr : found->second;
}

// Built in a vector because its length isn't known beforehand, then copied to the context's
// memory. The count includes the end mark and is set on success only.
ConstraintCell* CompileJudgeExpression(ParseContext* context, const char* value, uint32_t* cellCount) {
  std::vector<ConstraintCell> code;
  ExpressionScanner s{value, 0};
  if (!CompileSequence(context, &s, &code, 0, false) || code.size() > kMaxJudgeCells) return nullptr;
  auto* out = static_cast<ConstraintCell*>(ParseAlloc(context, code.size() * sizeof(ConstraintCell)));
  if (!out) return nullptr;
  std::memcpy(out, code.data(), code.size() * sizeof(ConstraintCell));
  *cellCount = uint32_t(code.size());
  return out;
}

// Valid code leaves exactly one value and never holds 128 at once.
BOOL ValidateJudgeCode(const ConstraintCell* code) {
  if (!code) return FALSE;
  // The number of values on the stack: an operand adds one, an operator takes two and leaves one.
  // A, 1, ==, B, &&, end counts 1, 2, 1, 2, 1 and passes. The code must hold an end mark, as no
  // length limits the loop.
  int n = 0;
  for (;; ++code) {
    if (code->kind == kCellField || code->kind == kCellConstant) {
      if (++n >= 128) return FALSE;
    } else if (code->kind == kCellOperator) {
      if (code->value == kOperatorEnd) return n == 1;
      if (n < 2) return FALSE;
      --n;
    } else {
      return FALSE;
    }
  }
}

int HandleJudge(ParseContext* context, StatementTokens* tokens) {
  uint32_t number = TakeStatementNumber(context, tokens, kJudgeKind);
  if (number == 0) return 0;
  uint32_t cells = 0;
  ConstraintCell* code = CompileJudgeExpression(context, tokens->value.text, &cells);
  if (!code || !ValidateJudgeCode(code)) return 0;
  auto* judge = static_cast<JudgeRecord*>(ParseAlloc(context, sizeof(JudgeRecord)));
  if (!judge) return 0;
  judge->number = number;
  judge->size = cells * sizeof(ConstraintCell);
  judge->code = code;
  if (context->lastJudge) context->lastJudge->next = judge;
  else context->judges = judge;
  context->lastJudge = judge;
  // With a repeated number the first Judge stays the one that names find, though both are in the
  // list.
  context->judgeByNumber.emplace(uint16_t(number), judge);
  return 1;
}

// In these handlers the group size must equal the number of words the resolver reads, here w[0] to
// w[3].
int HandleItem(ParseContext* c, StatementTokens* t) { return HandleNumberedBlock(c, t, {kItemKind, 4, ResolveItem}); }
int HandleAction(ParseContext* c, StatementTokens* t) {
  return HandleNumberedBlock(c, t, {kActionKind, 2, ResolveAction});
}
int HandleTransact(ParseContext* c, StatementTokens* t) {
  return HandleNumberedBlock(c, t, {kTransactKind, 2, ResolveTransact});
}
int HandleAlertAction(ParseContext* c, StatementTokens* t) {
  return HandleNumberedBlock(c, t, {kAlertActionKind, 4, ResolveAlertAction});
}
int HandleAlert(ParseContext* c, StatementTokens* t) { return HandleNumberedBlock(c, t, {kAlertKind, 6, ResolveAlert}); }

int HandleExclusive(ParseContext* context, StatementTokens* tokens) {
  ParsedEntry* first = nullptr;
  uint32_t count = 0;
  if (!ReadBlockEntries(context, tokens->value.text, 8, ResolveExclusive, &first, &count)) return 0;
  // The limit covers the entries of all Exclusive statements together, since they form one list
  // without numbers.
  if (context->exclusiveCount + count > kMaxOptionNodes) return 0;
  // An empty block is accepted and must not touch the list: the loop below needs a first entry.
  if (!first) return 1;
  if (context->lastExclusive) context->lastExclusive->next = first;
  else context->exclusives = first;
  ParsedEntry* last = first;
  while (last->next) last = last->next;
  context->lastExclusive = last;
  context->exclusiveCount += count;
  return 1;
}
