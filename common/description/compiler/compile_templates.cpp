// Command templates and font lists: numbered command strings, the five job
// and page templates of conditional items, option command texts, device
// fonts, font cartridges and the font-substitution pairs of a font table.
#include <cstring>
#include "description/compiler/compiler_private.h"

namespace {

// State shared by the mutually recursive template parsers: they all move the one cursor in
// value->length, and tooDeep tells an abandoned statement apart from an item that is merely
// skipped, since both come back as null.
struct TemplateParse {
  ParseContext* context;
  TokenBuffer* value;
  bool tooDeep;  // nesting passed kMaxTemplateDepth: the statement is dropped
};

// Passes the next ch unless the word just read was ended by it.
bool PassChar(TokenBuffer* value, BYTE terminator, BYTE ch) {
  // NextValueWord consumes the separator that ends a word, so for "Else{" the brace is already
  // gone and searching for another would run into the body; for "Else {" the word ended at the
  // blank and the brace is still ahead.
  return terminator == ch || SkipPastChar(value, ch) != nullptr;
}

void PassLine(TokenBuffer* value) {
  while (CurrentByte(value) && !IsClass(CurrentByte(value), kClassLineEnd)) value->length++;
  // Passes a single line-end byte; further ones are left to PassBlanksAndLineEnds in the item
  // loop.
  if (CurrentByte(value)) value->length++;
}

ParsedBlock* ParseCommandItemList(TemplateParse* p, bool conditional, int depth);

ParsedItem* NewItem(TemplateParse* p, uint64_t kind) {
  auto* item = static_cast<ParsedItem*>(ParseAlloc(p->context, sizeof(ParsedItem)));
  if (item) item->kind = kind;
  return item;
}

// "Command: condition { items } [ElseIf: ...] [Else { items }]"
ParsedItem* ParseCommandBlockItem(TemplateParse* p, int depth) {
  BYTE term = 0;
  char* word = NextValueWord(p->value, &term);
  if (!word) return nullptr;
  uint32_t condition = 0;
  uint32_t cls = ClassifyReference(word);
  // Only the low 16 bits are kept, as statement references do: 0x10005 becomes 5. A word of any
  // other class leaves 0, which makes the block unconditional.
  if (cls == kRefJudge) condition = uint32_t(ParseLooseNumber(word)) & 0xFFFF;
  else if (cls == kRefName) condition = LookupStatementName(p->context, word, kJudgeKind) & 0xFFFF;
  if (!PassChar(p->value, term, '{')) return nullptr;
  if (depth + 1 > kMaxTemplateDepth) {
    p->tooDeep = true;
    return nullptr;
  }
  // With condition 0 the list does not look for an else part.
  ParsedBlock* block = ParseCommandItemList(p, condition != 0, depth + 1);
  // Null here covers a block with no items in either part as well as one nested too deep; the
  // caller tells them apart by tooDeep.
  if (!block) return nullptr;
  block->condition = condition;
  ParsedItem* item = NewItem(p, kItemBlock);
  if (item) item->block = block;
  return item;
}

// "Type: GroupType symbol [number]", "Type: StringType n", "Type: FontType"
ParsedItem* ParseCommandTypeItem(TemplateParse* p) {
  TokenBuffer* value = p->value;
  BYTE term = 0;
  char* word = NextValueWord(value, &term);
  // The word lies in the buffer and ends where its separator was overwritten, so it must be looked
  // up before UnreadTerminator puts that byte back.
  int32_t type = LookupWordValue(kCommandItemTypes, word);
  UnreadTerminator(value, term);
  if (type == 1) {
    DescriptionSymbol symbol{};
    word = NextValueWord(value, &term);
    bool known = word && LookupDescriptionSymbol(word, &symbol);
    // Restoring the separator lets the test below see a line end directly after the symbol;
    // otherwise a number could be taken from the next line.
    UnreadTerminator(value, term);
    if (!known) {
      // The rest of the line goes too, so that the number after an unknown symbol is not read as
      // the next item header.
      PassLine(value);
      return nullptr;
    }
    ParsedItem* item = NewItem(p, kItemField);
    if (!item) return nullptr;
    item->symbolId = symbol.symbolId;
    PassBlanks(value);
    // The number is optional and stays 0 when the line ends first. It is stored in 16 bits.
    if (CurrentByte(value) && !IsClass(CurrentByte(value), kClassLineEnd)) {
      uint32_t used = 0;
      item->number = int16_t(ParseSignedDecimal(value->text + value->length, &used));
      value->length += used;
    }
    return item;
  }
  if (type == 2) {
    word = NextValueWord(value, &term);
    uint32_t number = word ? uint32_t(ParseLooseNumber(word)) : 0;
    UnreadTerminator(value, term);
    // Zero stands for a missing or unusable string number, so no item is made.
    if (number == 0) return nullptr;
    ParsedItem* item = NewItem(p, kItemText);
    if (item) item->stringNumber = number;
    return item;
  }
  if (type == 4) return NewItem(p, kItemDeviceFonts);
  return nullptr;
}

// Items up to the closing '}' (then-part), and for a conditional block its
// "ElseIf" or "Else" part. Null when both parts are empty.
ParsedBlock* ParseCommandItemList(TemplateParse* p, bool conditional, int depth) {
  TokenBuffer* value = p->value;
  auto* block = static_cast<ParsedBlock*>(ParseAlloc(p->context, sizeof(ParsedBlock)));
  if (!block) return nullptr;
  // tail addresses the link to fill next, which keeps items in text order without a special case
  // for the first. The arena zero-fills, so the last link is already null.
  ParsedItem** tail = &block->thenPart;
  bool elseRead = false;
  for (;;) {
    for (;;) {
      BYTE term = 0;
      char* word = NextValueWord(value, &term);
      int32_t header = LookupWordValue(kCommandItemHeaders, word);
      if (!word || header == 0 || !PassChar(value, term, ':')) break;
      // A null item is left out and the list goes on with the next header, unless tooDeep is set.
      ParsedItem* item = header == 1 ? ParseCommandBlockItem(p, depth) : ParseCommandTypeItem(p);
      if (p->tooDeep) return nullptr;
      if (item) {
        *tail = item;
        tail = &item->next;
      }
      PassBlanksAndLineEnds(value);
      if (CurrentByte(value) == '}') {
        value->length++;
        break;
      }
      if (!CurrentByte(value)) break;
    }
    if (!conditional || elseRead) break;
    PassBlanksAndLineEnds(value);
    // Taken before the word is read, so that text which is not an else part can be given back to
    // the enclosing list.
    uint32_t mark = value->length;
    BYTE term = 0;
    char* word = NextValueWord(value, &term);
    if (word && std::strcmp(word, "ElseIf") == 0) {
      if (PassChar(value, term, ':')) {
        if (depth + 1 > kMaxTemplateDepth) {
          p->tooDeep = true;
          return nullptr;
        }
        // An ElseIf uses two levels, one here and one in ParseCommandBlockItem: from a list at
        // depth 1, its own list is at depth 3. The whole rest of the chain hangs off this one
        // item.
        block->elsePart = ParseCommandBlockItem(p, depth + 1);
        if (p->tooDeep) return nullptr;
      }
      break;
    }
    if (word && std::strcmp(word, "Else") == 0 && PassChar(value, term, '{')) {
      // The inner loop runs once more and now appends to the else part; elseRead then ends the
      // list, so a second Else is not taken.
      tail = &block->elsePart;
      elseRead = true;
      continue;
    }
    // Not an else part: leave the text as it was.
    if (word) {
      // The separator must go back before the cursor is rewound, because UnreadTerminator finds
      // its place from the cursor. A zero left in the text would look like its end to CurrentByte.
      UnreadTerminator(value, term);
      value->length = mark;
    }
    break;
  }
  return block->thenPart || block->elsePart ? block : nullptr;
}

// Counts the {...} groups of an IDList from the cursor; the cursor is kept.
uint32_t CountGroups(TokenBuffer* value) {
  uint32_t start = value->length, count = 0;
  while (count < kMaxListCount && SkipPastChar(value, '{') && SkipPastChar(value, '}')) {
    ++count;
    PassBlanksAndLineEnds(value);
    if (CurrentByte(value) == '}' || !CurrentByte(value)) break;
  }
  value->length = start;
  return count;
}

// Passes "IDList {" at the start of a value.
bool OpenIdList(TokenBuffer* value) {
  value->length = 0;
  BYTE term = 0;
  char* word = NextValueWord(value, &term);
  return word && std::strcmp(word, "IDList") == 0 && term != 0 && PassChar(value, term, '{');
}

bool ParseFontIdList(ParseContext* context, TokenBuffer* value, ParsedFontList* out) {
  if (!OpenIdList(value)) return false;
  uint32_t groups = CountGroups(value);
  // The extra slot keeps the request above zero bytes for an empty list and leaves a null after
  // the last entry.
  auto** entries = static_cast<DescriptionFontEntry**>(ParseAlloc(context, (groups + 1) * sizeof(void*)));
  if (!entries) return false;
  uint32_t stored = 0;
  while (stored < groups) {
    if (!SkipPastChar(value, '{')) break;
    BYTE following = 0;
    char* name = NextQuotedText(context, value, &following);
    if (!name) break;
    auto* entry = static_cast<DescriptionFontEntry*>(ParseAlloc(context, sizeof(DescriptionFontEntry)));
    if (!entry) break;
    entry->name = name;
    // When nothing follows the name, the number stays at the arena's zero.
    if (following) entry->number = NextValueInteger(value, nullptr);
    entries[stored++] = entry;
    // The entry is already stored, so a missing brace ends the list but keeps what was read.
    if (!SkipPastChar(value, '}')) break;
  }
  // Entries actually read, which may be fewer than the groups counted.
  out->count = int32_t(stored);
  out->entries = entries;
  return true;
}

}  // namespace

int HandleCommandString(ParseContext* context, StatementTokens* tokens) {
  tokens->value.length = 0;
  char* text = NextQuotedText(context, &tokens->value, nullptr);
  if (!text) return 0;
  auto* entry = static_cast<CommandStringEntry*>(ParseAlloc(context, sizeof(CommandStringEntry)));
  if (!entry) return 0;
  entry->number = uint32_t(ParseLooseNumber(tokens->option.text));
  entry->text = text;
  // Counts the terminating zero: a text of three characters gives 4.
  entry->length = int32_t(std::strlen(text) + 1);
  // Appends at the tail, so the strings stay in the order of their statements.
  if (context->lastCommandString) context->lastCommandString->next = entry;
  else context->commandStrings = entry;
  context->lastCommandString = entry;
  return 1;
}

int HandleCommandGroup(ParseContext* context, StatementTokens* tokens) {
  TokenBuffer* value = &tokens->value;
  if (!value->text[0]) return 1;
  value->length = 0;
  BYTE term = 0;
  char* word = NextValueWord(value, &term);
  int32_t group = LookupWordValue(kCommandGroups, word);
  if (group == 0 || !PassChar(value, term, '{')) return 1;
  TemplateParse p{context, value, false};
  ParsedBlock* block = ParseCommandItemList(&p, false, 0);
  // Returns before the slot is written, so an earlier template for this group survives.
  if (p.tooDeep) return 0;
  // Indexed by the value from kCommandGroups, which must stay within 1 to 5; 0 has already
  // returned above.
  static const int kHeaderSlot[6] = {0, kJobStart, kJobEnd, kPageStart, kPageEnd, kDocReset};
  // A later statement for the same group replaces the earlier one, even with null when its list is
  // empty.
  context->templates[kHeaderSlot[group]] = block;
  return 1;
}

int HandleOptionCommand(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node =
      context->openName ? FindParsedOptionVariant(context, context->openSymbol, context->openIndex) : nullptr;
  TokenBuffer* value = &tokens->value;
  if (!node || !value->text[0]) return 1;
  value->length = 0;
  if (!SkipPastChar(value, '{')) return 1;
  auto* record = static_cast<OptionCommandRecord*>(ParseAlloc(context, sizeof(OptionCommandRecord)));
  if (!record) return 1;
  BYTE following = 0;
  record->first = NextQuotedText(context, value, &following);
  // second stays null when the first text is not followed by another.
  if (following) record->second = NextQuotedText(context, value, nullptr);
  node->command = record;
  return 1;
}

int HandleDeviceFonts(ParseContext* context, StatementTokens* tokens) {
  ParsedFontList list{};
  // Parsing into a local list keeps the previous fonts when the value is no IDList; a list that
  // does parse replaces them whole rather than adding to them.
  if (ParseFontIdList(context, &tokens->value, &list)) context->deviceFonts = list;
  return 1;
}

int HandleFontCartridge(ParseContext* context, StatementTokens* tokens) {
  ParsedFontList list{};
  // Same rule as for device fonts: replaced on success, untouched otherwise.
  if (ParseFontIdList(context, &tokens->value, &list)) context->fontCartridges = list;
  return 1;
}

int HandleTTFS(ParseContext* context, StatementTokens* tokens) {
  OptionNode* node = context->openName ? FindParsedOptionNode(context, context->openSymbol) : nullptr;
  TokenBuffer* value = &tokens->value;
  // Applies only inside an open font-table option and needs a second option word naming the
  // choice; anything else is ignored and still returns 1.
  if (!node || BaseUiType(node->type) != kUiFontTbl || tokens->option2.length == 0 || !value->text[0]) return 1;
  uint32_t choice = 0;
  if (!LookupDescriptionValue(tokens->option2.text, &choice)) return 1;
  FontOptionValue* font = nullptr;
  // Only a list value: a font table's data is always its value list.
  for (auto* v = static_cast<OptionValue*>(node->valueData); v; v = v->next)
    if (v->choiceId == (choice & 0xFFFF)) {
      font = reinterpret_cast<FontOptionValue*>(v);
      break;
    }
  if (!font || !OpenIdList(value)) return 1;
  uint32_t groups = CountGroups(value);
  // Two parallel arrays: faces[i] is substituted by devices[i].
  auto** faces = static_cast<char**>(ParseAlloc(context, (groups + 1) * sizeof(char*)));
  auto** devices = static_cast<char**>(ParseAlloc(context, (groups + 1) * sizeof(char*)));
  if (!faces || !devices) return 1;
  uint32_t stored = 0;
  while (stored < groups) {
    if (!SkipPastChar(value, '{')) break;
    BYTE following = 0;
    char* face = NextQuotedText(context, value, &following);
    // A face without a device text ends the list. Both arrays are written only once both texts are
    // read, so they never get out of step.
    if (!face || !following) break;
    char* device = NextQuotedText(context, value, nullptr);
    if (!device) break;
    faces[stored] = face;
    devices[stored] = device;
    ++stored;
    if (!SkipPastChar(value, '}')) break;
  }
  // Set together at the end, so an early return leaves the pairs of an earlier statement for this
  // choice in place.
  font->pairCount = int32_t(stored);
  font->faceNames = faces;
  font->deviceNames = devices;
  return 1;
}
