// Options and values: "OpenUI" ... "CloseUI" blocks, their value and default
// statements, and the data some types need (numeric ranges, string limits,
// paper areas and dimensions, slot papers); also the header statements
// "FileVersion", "UIResDLLName" and "ExcDepDLLName".
#include <cstring>
#include "description/compiler/compiler_private.h"

namespace {

bool IsListType(uint16_t type) { return (type & (kUiPickOne | kUiPickMany)) != 0; }

bool ValueName(const char* word, uint32_t* choice) { return word && LookupDescriptionValue(word, choice); }

// The node's type record of one kind, made when missing; null when the node
// holds data of another kind or there is no memory.
void* TypeRecord(ParseContext* context, OptionNode* node, ValueDataKind kind, size_t size) {
  // The kind is kept by the data's address, so options that share one record or list also agree on
  // its kind.
  if (node->valueData) {
    auto found = context->valueDataKind.find(node->valueData);
    return found != context->valueDataKind.end() && found->second == kind ? node->valueData : nullptr;
  }
  void* record = ParseAlloc(context, size);
  if (!record) return nullptr;
  context->valueDataKind[record] = kind;
  node->valueData = record;
  return record;
}

// The node's value list when it holds one (or none yet).
bool HoldsValueList(ParseContext* context, const OptionNode* node) {
  if (!node->valueData) return true;
  auto found = context->valueDataKind.find(node->valueData);
  return found != context->valueDataKind.end() && found->second == kDataList;
}

// Appends a value unless the list has its choice id already (the first
// declaration wins) or is full.
void AppendOptionValue(ParseContext* context, OptionNode* node, OptionValue* value) {
  if (!HoldsValueList(context, node)) return;
  if (!node->valueData) {
    context->valueDataKind[value] = kDataList;
    node->valueData = value;
    return;
  }
  auto* last = static_cast<OptionValue*>(node->valueData);
  uint32_t count = 1;
  for (;; last = last->next, ++count) {
    if (last->choiceId == value->choiceId) return;
    if (!last->next) break;
  }
  if (count >= kMaxListCount) return;
  last->next = value;
}

OptionValue* FindValueInList(ParseContext* context, const OptionNode* node, const char* name) {
  uint32_t choice = 0;
  if (!name || !ValueName(name, &choice) || !HoldsValueList(context, node)) return nullptr;
  for (auto* v = static_cast<OptionValue*>(node->valueData); v; v = v->next)
    if (v->choiceId == (choice & 0xFFFF)) return v;
  return nullptr;
}

OptionValue* NewOptionValue(ParseContext* context, const OptionNode* node, uint32_t choice) {
  auto* value = static_cast<OptionValue*>(ParseAlloc(context, GetOptionValueRecordSize(node->type)));
  if (value) value->choiceId = choice & 0xFFFF;
  return value;
}

// The node value-level statements work on: the first of the open symbol.
OptionNode* OpenOptionNode(ParseContext* context) {
  return context->openName ? FindParsedOptionNode(context, context->openSymbol) : nullptr;
}

// Defaults belong to the variant that is open, values to the first node of the symbol; the two
// lookups differ only when the symbol was declared more than once.
OptionNode* OpenOptionVariant(ParseContext* context) {
  return context->openName ? FindParsedOptionVariant(context, context->openSymbol, context->openIndex) : nullptr;
}

// The type words of an "OpenUI" value; an Identity option's index becomes
// the symbol id of the option whose values it shares.
uint16_t ParseUiType(const char* value, OptionNode* node) {
  node->index = 0;
  auto readWord = [](const char*& p, char* out) {
    size_t n = 0;
    bool tooLong = false;
    while (*p && *p != '|' && *p != ' ' && *p != '\t') {
      // 27 bytes and the terminator fill the buffer; the rest of the word is still passed over, so
      // the caller stops at the separator.
      if (n < 27) out[n++] = *p;
      else tooLong = true;
      ++p;
    }
    out[n] = 0;
    if (tooLong) out[0] = 0;  // a longer word is in no list
  };
  char word[28];
  const char* p = value;
  readWord(p, word);
  uint16_t type = uint16_t(LookupWordValue(kUiTypeWords, word));
  if (!*p) return type;
  // Returns the bare Identity type; HandleOpenUI then adds the lender's type and data, found by
  // the index set here. An unknown or missing option name leaves the index 0, and the option stays
  // without a lender.
  if (std::strcmp(word, "Identity") == 0) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '*') {
      ++p;
      const char* end = p;
      while (*end && *end != ' ' && *end != '\t') ++end;
      char name[256];
      // A name too long for the buffer counts as none, since a cut one could match another option.
      size_t n = size_t(end - p) < sizeof(name) - 1 ? size_t(end - p) : 0;
      std::memcpy(name, p, n);
      name[n] = 0;
      DescriptionSymbol symbol{};
      if (n && LookupDescriptionSymbol(name, &symbol)) node->index = symbol.symbolId;
    }
    return kUiIdentity;
  }
  // Only one further word is joined in with OR; what stands behind it isn't read.
  const char* bar = std::strchr(p, '|');
  if (!bar) return type;
  p = bar + 1;
  while (*p == ' ' || *p == '\t') ++p;
  readWord(p, word);
  return uint16_t(type | LookupWordValue(kUiTypeWords, word));
}

bool IsBareFileName(const WCHAR* name) {
  if (!name || !name[0]) return false;
  size_t n = 0;
  for (; name[n]; ++n)
    if (name[n] == u'\\' || name[n] == u'/' || name[n] == u':') return false;
  // `.` and `..` have no separator to be caught by, so they need a test of their own; a longer
  // name with dots passes.
  if ((n == 1 && name[0] == u'.') || (n == 2 && name[0] == u'.' && name[1] == u'.')) return false;
  return true;
}

int HandleLibraryName(ParseContext* context, StatementTokens* tokens, WCHAR** member) {
  // In these buffers `length` is the read position once a handler takes over, so it goes back to 0
  // before the value is read.
  tokens->value.length = 0;
  WCHAR* name = NextQuotedTextWide(context, &tokens->value, nullptr);
  // The library is loaded by this name from the driver folder: a path, a
  // drive or a parent reference would let the description load any library.
  if (name && !IsBareFileName(name)) return 0;
  *member = name;
  return 1;
}

}  // namespace

// Record sizes in bytes by base type. They have to cover the structs the value handlers cast to,
// or writes to `geometry` or `papers` would run past the record.
DWORD GetOptionValueRecordSize(uint16_t type) {
  switch (BaseUiType(type)) {
    case kUiString: return 8;
    case kUiPickPage:
    case kUiPickSlot: return 40;
    case kUiFontTbl: return 48;
    default: return 24;
  }
}

OptionNode* FindParsedOptionNode(ParseContext* context, uint16_t symbolId) {
  auto found = context->firstNodeBySymbol.find(symbolId);
  return found == context->firstNodeBySymbol.end() ? nullptr : found->second;
}

OptionNode* FindParsedOptionVariant(ParseContext* context, uint16_t symbolId, uint16_t index) {
  // The symbol fills the upper 16 bits and the index the lower: symbol 5 with index 2 is
  // 0x00050002. HandleOpenUI builds the same key.
  auto found = context->firstNodeByVariant.find((uint32_t(symbolId) << 16) | index);
  return found == context->firstNodeByVariant.end() ? nullptr : found->second;
}

void ConvertVersionText(WCHAR out[16], const char* value) {
  std::memset(out, 0, 16 * sizeof(WCHAR));
  AnsiToWide(out, value, 15);
}

int HandleFileVersion(ParseContext* context, StatementTokens* tokens) {
  ConvertVersionText(context->header.version, tokens->value.text);
  return 1;
}

int HandleUIResDLLName(ParseContext* context, StatementTokens* tokens) {
  return HandleLibraryName(context, tokens, &context->uiResDllName);
}

int HandleExcDepDLLName(ParseContext* context, StatementTokens* tokens) {
  return HandleLibraryName(context, tokens, &context->excDepDllName);
}

int HandleOpenUI(ParseContext* context, StatementTokens* tokens) {
  const char* word = tokens->option.text;
  DescriptionSymbol symbol{};
  // `openName` is the mark of an open block: blocks don't nest, so a second OpenUI before CloseUI
  // is rejected.
  if (context->openName || word[0] != '*' || !LookupDescriptionSymbol(word + 1, &symbol)) return 0;
  if (context->nodeCount >= kMaxOptionNodes) return 0;
  auto* node = static_cast<OptionNode*>(ParseAlloc(context, sizeof(OptionNode)));
  char* name = ParseCopyText(context, word + 1);
  if (!node || !name) return 0;

  OptionNode* first = FindParsedOptionNode(context, symbol.symbolId);
  // A second option word on a known symbol declares a variant: a copy of the first node with its
  // own index. The copy takes the pointer to the values, so both nodes use one list.
  if (tokens->option2.length > 0 && first) {
    *node = *first;
    node->index = uint16_t(ParseSignedDecimal(tokens->option2.text, nullptr));
    // The copied link would tie the new end of the list back to an older node.
    node->next = nullptr;
  } else {
    node->symbolId = symbol.symbolId;
    node->fieldId = symbol.fieldId;
    node->type = ParseUiType(tokens->value.text, node);
    // Only an Identity option has an index here, the symbol id of its lender. The lender must
    // stand above it; type bits are added, and values are shared by pointer, not copied.
    if (node->index != 0) {
      if (OptionNode* lender = FindParsedOptionNode(context, node->index)) {
        node->type = uint16_t(node->type | lender->type);
        node->defaultIndex = lender->defaultIndex;
        node->valueData = lender->valueData;
      }
    }
    int slot = DescriptionSlotIndex(node->fieldId);
    if (slot >= 0) context->header.slots[slot] = node;
  }
  // From here on nothing can fail: a rejected OpenUI leaves no block open and no node in the list.
  context->openName = name;
  context->openSymbol = node->symbolId;
  context->openIndex = node->index;
  if (context->lastNode) context->lastNode->next = node;
  else context->header.firstNode = node;
  context->lastNode = node;
  context->nodeCount++;
  // An existing entry stays, so the first node of a symbol remains the one that value statements
  // and later variants use.
  context->firstNodeBySymbol.emplace(node->symbolId, node);
  context->firstNodeByVariant.emplace((uint32_t(node->symbolId) << 16) | node->index, node);
  return 1;
}

int HandleCloseUI(ParseContext* context, StatementTokens*) {
  OptionNode* node = OpenOptionVariant(context);
  if (node && (node->type & kUiPickOne) && HoldsValueList(context, node)) {
    // The default is held as a choice id while the block is open, as its value may be declared
    // later, and becomes a position here: with ids 7, 9 and 12 in the list, a default of 9 turns
    // into 1.
    uint32_t position = 0, count = 0;
    bool found = false;
    for (auto* v = static_cast<OptionValue*>(node->valueData); v; v = v->next, ++count)
      if (!found && v->choiceId == node->defaultIndex) {
        position = count;
        found = true;
      }
    // A default that matches no id becomes 0 in a plain option. A node with an index may have
    // copied a default already turned into a position, so that is kept while it lies within the
    // list.
    if (found) node->defaultIndex = uint16_t(position);
    else if (node->index == 0 || node->defaultIndex >= count) node->defaultIndex = 0;
  }
  context->openName = nullptr;
  context->openSymbol = 0;
  context->openIndex = 0;
  context->keywordPosition = -1;
  return 1;
}

int HandleDefaultStatement(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionVariant(context);
  if (!node) return 1;
  char* value = tokens->value.text;
  value[std::strcspn(value, " \t")] = 0;
  uint32_t choice = 0;
  if (node->type & kUiPickOne) {
    // A choice id for now; HandleCloseUI turns it into a position. An unknown name leaves the
    // default as it was.
    if (ValueName(value, &choice)) node->defaultIndex = uint16_t(choice);
  } else if (node->type & kUiBoolean) {
    if (auto* record = static_cast<BooleanRecord*>(TypeRecord(context, node, kDataBoolean, sizeof(BooleanRecord))))
      record->defaultValue = ParseTrueFalse(value);
  } else if (node->type & kUiString) {
    if (ValueName(value, &choice))
      if (auto* record = static_cast<StringRecord*>(TypeRecord(context, node, kDataString, sizeof(StringRecord))))
        record->defaultChoice = uint16_t(choice);
  }
  return 1;
}

int HandleValueStatement(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionNode(context);
  if (!node) return 1;
  TokenBuffer* value = &tokens->value;
  value->length = 0;
  uint32_t choice = 0;
  // Two forms come here. With an option word the statement declares one value, its command in
  // quotes; without one, an IDList declares several.
  if (tokens->option.length > 0) {
    if (IsListType(node->type)) {
      if (!ValueName(tokens->option.text, &choice)) return 1;
      OptionValue* v = NewOptionValue(context, node, choice);
      if (!v) return 1;
      if (value->text[0]) v->command = NextQuotedText(context, value, nullptr);
      AppendOptionValue(context, node, v);
    } else if (BaseUiType(node->type) == kUiBoolean) {
      auto* record = static_cast<BooleanRecord*>(TypeRecord(context, node, kDataBoolean, sizeof(BooleanRecord)));
      if (record && value->text[0]) {
        char* text = NextQuotedText(context, value, nullptr);
        if (ParseTrueFalse(tokens->option.text)) record->trueCommand = text;
        else record->falseCommand = text;
      }
    }
    return 1;
  }
  if (!IsListType(node->type)) return 1;
  // *name: IDList { name {name "command"} ... }
  BYTE term = 0;
  char* word = NextValueWord(value, &term);
  if (!word || std::strcmp(word, "IDList") != 0) return 1;
  // NextValueWord may have taken the '{' as the end of "IDList"; searching for another would then
  // skip into the first braced value.
  if (term != '{' && !SkipPastChar(value, '{')) return 1;
  // `IDList { A {B "x"} }` goes round twice: A gets no command, B gets x, and the last '}' ends
  // the loop.
  for (;;) {
    PassBlanksAndLineEnds(value);
    BYTE b = CurrentByte(value);
    if (!b || b == '}') break;
    bool braced = b == '{';
    if (braced) value->length++;
    word = NextValueWord(value, &term);
    if (!word || !ValueName(word, &choice)) break;
    // Gives back the byte that ended the name, so a '}' touching it still closes the list or the
    // pair.
    UnreadTerminator(value, term);
    OptionValue* v = NewOptionValue(context, node, choice);
    if (!v) break;
    if (braced) v->command = NextQuotedText(context, value, nullptr);
    // Added before the closing brace is checked: a malformed list ends the loop, but the values
    // read so far stay.
    AppendOptionValue(context, node, v);
    if (braced) {
      PassBlanksAndLineEnds(value);
      if (CurrentByte(value) != '}') break;
      value->length++;
    }
  }
  return 1;
}

int HandleNumericValue(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionNode(context);
  TokenBuffer* value = &tokens->value;
  if (!node || BaseUiType(node->type) != kUiNumeric || !value->text[0]) return 1;
  auto* range = static_cast<RangeValue*>(TypeRecord(context, node, kDataRange, sizeof(RangeValue)));
  if (!range) return 1;
  *range = RangeValue{};
  value->length = 0;
  PassBlanks(value);
  BYTE term = 0;
  // The number before the quoted part is optional. If its word was ended by the quote itself, that
  // quote is already consumed and must not be looked for again.
  if (CurrentByte(value) != '"') {
    char* word = NextValueWord(value, &term);
    range->lead = int16_t(ParseSignedDecimal(word ? word : "", nullptr));
  }
  if (term != '"' && !SkipPastChar(value, '"')) return 1;
  int32_t numbers[8] = {};
  for (int i = 0; i < 8; ++i) {
    // Not tested for the first number, as `term` may still be 0 from before. Later ones stop at
    // the end of the text or the closing quote, and the rest stay 0: with 0, 5, 1 and 99 the
    // default is 5, the range 1 to 99 and the last four are 0.
    if (i > 0 && (term == 0 || CurrentByte(value) == '"')) break;
    numbers[i] = NextValueInteger(value, &term);
  }
  range->first = int16_t(numbers[0]);
  range->defaultValue = numbers[1];
  range->minimum = numbers[2];
  range->maximum = numbers[3];
  range->fifth = int16_t(numbers[4]);
  range->sixth = int16_t(numbers[5]);
  range->seventh = int16_t(numbers[6]);
  range->eighth = int16_t(numbers[7]);
  return 1;
}

int HandleStringValue(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionNode(context);
  TokenBuffer* value = &tokens->value;
  if (!node || BaseUiType(node->type) != kUiString || !value->text[0]) return 1;
  auto* record = static_cast<StringRecord*>(TypeRecord(context, node, kDataString, sizeof(StringRecord)));
  if (!record) return 1;
  // Clears what an earlier statement set, but not `defaultChoice`, since the default may come
  // first and uses the same record.
  record->number = 0;
  record->characterKinds = 0;
  record->displayKinds = 0;
  value->length = 0;
  BYTE term = 0;
  record->number = int16_t(NextValueInteger(value, &term));
  if (term == 0) return 1;
  char* word = NextValueWord(value, &term);
  record->characterKinds = uint16_t(LookupWordValue(kStringCharacterKinds, word));
  if (!word || term == 0) return 1;
  if (term != '|' && !SkipPastChar(value, '|')) return 1;
  record->displayKinds = uint16_t(LookupWordValue(kStringDisplayKinds, NextValueWord(value, nullptr)));
  return 1;
}

int HandlePageValue(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionNode(context);
  TokenBuffer* value = &tokens->value;
  if (!node || BaseUiType(node->type) != kUiPickPage || tokens->option2.length == 0 || !value->text[0]) return 1;
  // The paper must be in the list already; the cast holds because HandleValueStatement sized the
  // record for this type.
  auto* paper = reinterpret_cast<PageOptionValue*>(FindValueInList(context, node, tokens->option2.text));
  if (!paper) return 1;
  // Filled on the stack, so a statement given up halfway adds nothing to the paper.
  PageGeometryEntry entry{};
  value->length = 0;
  BYTE term = 0;
  uint32_t choice = 0;
  char* word = NextValueWord(value, &term);
  if (!word) return 1;
  if (ValueName(word, &choice)) entry.resolution = int16_t(choice);
  else if ((entry.resolution = int16_t(ParseSignedDecimal(word, nullptr))) == 0) return 1;
  word = NextValueWord(value, &term);
  if (!ValueName(word, &choice)) return 1;
  entry.orientation = int16_t(choice);
  UnreadTerminator(value, term);
  PassBlanks(value);
  // Before the quote an option and a value may stand, the condition stored with this geometry.
  if (CurrentByte(value) != '"') {
    DescriptionSymbol symbol{};
    word = NextValueWord(value, &term);
    if (!word || !LookupDescriptionSymbol(word, &symbol)) return 1;
    entry.conditionSymbolId = symbol.symbolId;
    word = NextValueWord(value, &term);
    if (!word) return 1;
    entry.conditionValue = int16_t(ValueName(word, &choice) ? int32_t(choice) : ParseTrueFalse(word));
    UnreadTerminator(value, term);
  }
  // Without a quoted part the entry is still stored, with the six numbers at 0.
  if (SkipPastChar(value, '"')) {
    int32_t* numbers[6] = {&entry.x, &entry.y, &entry.width, &entry.height, &entry.size1, &entry.size2};
    for (int i = 0; i < 6; ++i) {
      if (i > 0 && (term == 0 || CurrentByte(value) == '"')) break;
      *numbers[i] = NextValueInteger(value, &term);
    }
  }
  uint32_t count = 0;
  // `tail` points at the link to fill, so an empty list and a longer one take the new entry the
  // same way, at the end.
  PageGeometryEntry** tail = &paper->geometry;
  while (*tail) {
    tail = &(*tail)->next;
    if (++count >= kMaxListCount) return 1;
  }
  auto* stored = static_cast<PageGeometryEntry*>(ParseAlloc(context, sizeof(PageGeometryEntry)));
  if (!stored) return 1;
  *stored = entry;
  *tail = stored;
  return 1;
}

int HandlePageMMValue(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionNode(context);
  TokenBuffer* value = &tokens->value;
  if (!node || BaseUiType(node->type) != kUiPickPage || tokens->option2.length == 0 || !value->text[0]) return 1;
  auto* paper = reinterpret_cast<PageOptionValue*>(FindValueInList(context, node, tokens->option2.text));
  if (!paper) return 1;
  value->length = 0;
  if (!SkipPastChar(value, '"')) return 1;
  BYTE term = 0;
  paper->width = NextValueInteger(value, &term);
  // With a single number the length stays as it was.
  if (term != 0 && CurrentByte(value) != '"') paper->length = NextValueInteger(value, &term);
  return 1;
}

int HandleSlotPaper(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = OpenOptionNode(context);
  TokenBuffer* value = &tokens->value;
  if (!node || BaseUiType(node->type) != kUiPickSlot || tokens->option2.length == 0 || !value->text[0]) return 1;
  auto* slot = reinterpret_cast<SlotOptionValue*>(FindValueInList(context, node, tokens->option2.text));
  if (!slot) return 1;
  value->length = 0;
  if (!SkipPastChar(value, '{')) return 1;
  // Words are separated by blanks or line ends; the '}' may touch the last.
  auto nextWord = [value](uint32_t* start, uint32_t* end) {
    PassBlanksAndLineEnds(value);
    *start = value->length;
    while (CurrentByte(value) && !IsBlankOrLineEnd(CurrentByte(value)) && CurrentByte(value) != '}') value->length++;
    *end = value->length;
    return *end > *start;
  };
  // The words are read twice from here: once to count them, so that one array of the right size
  // can be taken, and once to store them.
  uint32_t begin = value->length, start = 0, end = 0, count = 0;
  while (nextWord(&start, &end))
    if (++count > kMaxListCount) return 1;
  if (count == 0) return 1;
  auto* papers = static_cast<uint16_t*>(ParseAlloc(context, count * sizeof(uint16_t)));
  if (!papers) return 1;
  value->length = begin;
  for (uint32_t i = 0; i < count; ++i) {
    nextWord(&start, &end);
    // The name is ended in place for the lookup. The byte under the zero must come back, since it
    // may be the blank or '}' the next round stops at.
    char saved = value->text[end];
    value->text[end] = 0;
    uint32_t choice = 0;
    bool known = ValueName(value->text + start, &choice);
    value->text[end] = saved;
    // One unknown paper drops the whole statement; the slot is only changed after the last name is
    // found, so it keeps what it had.
    if (!known) return 1;
    papers[i] = uint16_t(choice);
  }
  slot->papers = papers;
  slot->paperCount = int32_t(count);
  return 1;
}
