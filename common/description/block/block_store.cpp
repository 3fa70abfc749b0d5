// The compiled description block: measuring the three sections, laying the
// parse context out in the stored form (offsets instead of pointers, records
// packed without alignment) and relocating a stored block into pointers.
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>
#include "description/compiler/compiler_private.h"
#include "settings/text/wide_text.h"

// What the layouts pass on to one another: the places of statements by
// number and of constraint sets by symbol.
struct LayoutState {
  // LayoutConstraintSection fills this map and Find reads it. Find gives 0 for a number without an
  // entry, so an unresolved reference is stored as an empty member.
  std::unordered_map<uint16_t, uint64_t> judgePlace;              // tagged
  std::unordered_map<uint16_t, uint64_t> place[kStatementKinds];  // tagged
  // Raw, unlike the two maps above, because RelocateRaw turns the constraints member of an option
  // node.
  std::unordered_map<uint16_t, uint64_t> setBySymbol;             // raw
};

void FreeLayoutState(LayoutState* state) { delete state; }

namespace {

// Made on first use and kept in the context, so that places noted by the constraint section are
// still there for the option and command sections.
LayoutState* StateOf(ParseContext* context) {
  if (!context->layout) context->layout.reset(new LayoutState());
  return context->layout.get();
}

// Bit 0 marks a member as not yet relocated. Offset 0x120 becomes 0x1201, and RelocateTagged
// divides by 16 to get 0x120 back. It takes the low 32 bits, so the round trip holds for offsets
// below 2^28. Zero stays 0 and means no record.
uint64_t Tagged(uint64_t offset) { return offset ? offset * 16 + 1 : 0; }

// The maps are keyed by 16 bits. A number whose low 16 bits are 0 means no reference, and an
// unknown number gives the same 0.
uint64_t Find(const std::unordered_map<uint16_t, uint64_t>& map, uint32_t number) {
  if ((number & 0xFFFF) == 0) return 0;
  auto found = map.find(uint16_t(number));
  return found == map.end() ? 0 : found->second;
}

// Text and terminator rounded up to 8 bytes: 7 characters take 8, 8 characters take 16, an empty
// text 8 and a null one nothing. BlockWriter::Text must advance by the same amount.
uint64_t TextSize(const char* text) { return text ? (std::strlen(text) + 8) / 8 * 8 : 0; }

// Two bytes per character and for the terminator, rounded up to 8: 3 characters give 15 / 8 * 8 =
// 8, and 4 give 17 / 8 * 8 = 16.
uint64_t WideTextSize(const WCHAR* text) {
  if (!text) return 0;
  uint64_t n = WideLength(text);
  return (2 * n + 9) / 8 * 8;
}

// Sequential writer of the stored form.
struct BlockWriter {
  // The start of the whole block, not of a section, so that pos can be stored as a block offset.
  BYTE* base;
  // The writer has no end to compare this with, so the Measure functions must count exactly the
  // bytes written here.
  uint64_t pos;

  void Bytes(const void* data, uint64_t n) {
    if (n) std::memcpy(base + pos, data, n);
    pos += n;
  }
  void U16(uint16_t v) { Bytes(&v, 2); }
  void U32(uint32_t v) { Bytes(&v, 4); }
  void U64(uint64_t v) { Bytes(&v, 8); }
  void Zero(uint64_t n) { pos += n; }  // the block is zero-filled
  // A null text gives 0, which no real text can have because the sections start behind the header.
  uint64_t Text(const char* text) {
    if (!text) return 0;
    uint64_t at = pos;
    uint64_t n = std::strlen(text);
    std::memcpy(base + pos, text, n + 1);
    pos += (n + 8) / 8 * 8;
    return at;
  }
  uint64_t WideText(const WCHAR* text) {
    if (!text) return 0;
    uint64_t at = pos, n = WideLength(text);
    std::memcpy(base + pos, text, (n + 1) * sizeof(WCHAR));
    pos += (2 * n + 9) / 8 * 8;
    return at;
  }
};

// The header's members are pointers by type but hold block offsets until relocation, so the eight
// bytes are copied in.
void SetHeaderMember(void* member, uint64_t offset) { std::memcpy(member, &offset, sizeof(offset)); }

// ---- constraint section ----

uint64_t EntrySize(int kind) {
  // Must equal what WriteEntry writes for the kind, as the layout adds this size to find the next
  // entry: an item entry is 8 + 3 * 8 + 2 + 6 = 40 bytes.
  switch (kind) {
    case kItemKind: return sizeof(ValueConstraintEntry);
    case kActionKind: return sizeof(ActionEntry);
    case kTransactKind: return sizeof(ActionRule);
    case kAlertActionKind: return sizeof(AlertAnswer);
    case kAlertKind: return sizeof(AlertRecord);
    default: return 0;
  }
}

// Writes the link first, since the list walks read it at offset 0. The statements an entry refers
// to must have their places already: actions before transacts, transacts before alert actions, and
// those before alerts.
void WriteEntry(BlockWriter& w, int kind, const ParsedEntry* e, uint64_t next, LayoutState* s) {
  const uint32_t* x = e->word;
  switch (kind) {
    case kItemKind:
      w.U64(next);
      w.U64(Find(s->judgePlace, x[1]));
      w.U64(Find(s->judgePlace, x[2]));
      w.U64(Find(s->judgePlace, x[3]));
      w.U16(uint16_t(x[0]));
      w.Zero(6);
      break;
    case kActionKind:
      w.U64(next);
      w.U16(uint16_t(x[0]));
      w.U16(uint16_t(x[1]));
      w.Zero(4);
      w.U32(x[2]);
      w.Zero(4);
      break;
    case kTransactKind:
      w.U64(next);
      w.U64(Find(s->judgePlace, x[0]));
      w.U64(Find(s->place[kActionKind], x[1]));
      break;
    case kAlertActionKind:
      w.U64(next);
      w.U16(uint16_t(x[0]));
      w.Zero(6);
      w.U64(Find(s->place[kTransactKind], x[1]));
      w.U16(uint16_t(x[2]));
      w.U16(uint16_t(x[3]));
      w.Zero(4);
      break;
    case kAlertKind:
      w.U64(next);
      w.U64(Find(s->judgePlace, x[0]));
      w.U16(uint16_t(x[1]));
      w.U16(uint16_t(x[2]));
      w.U16(uint16_t(x[3]));
      w.U16(uint16_t(x[4]));
      w.U64(Find(s->place[kAlertActionKind], x[5]));
      break;
  }
}

// ---- option section ----

// The value data of an index-0 node that the layout stores, by its type, or
// null when the type has none (or the data is not of the type's kind).
const void* StoredValueData(ParseContext* context, const OptionNode* node, uint16_t* base) {
  *base = BaseUiType(node->type);
  if (!node->valueData) return nullptr;
  // The kind is found by the data's address, and an address not in the map counts as kind 0.
  // Measuring and layout both ask here, so they leave out the same data.
  auto found = context->valueDataKind.find(node->valueData);
  uint32_t kind = found == context->valueDataKind.end() ? 0 : found->second;
  switch (*base) {
    case kUiPickOne:
    case kUiPickMany:
    case kUiPickPage:
    case kUiPickSlot:
    case kUiFontTbl: return kind == kDataList ? node->valueData : nullptr;
    case kUiBoolean: return kind == kDataBoolean ? node->valueData : nullptr;
    case kUiNumeric: return kind == kDataRange ? node->valueData : nullptr;
    case kUiString: return kind == kDataString ? node->valueData : nullptr;
    default: return nullptr;
  }
}

// Counts what LayoutValueData writes for the same base and data. A Boolean record is 8 bytes
// copied from defaultValue and two text offsets, 24 in all, plus its texts.
uint64_t MeasureValueData(uint16_t base, const void* data) {
  uint64_t size = 0;
  switch (base) {
    case kUiBoolean: {
      auto* b = static_cast<const BooleanRecord*>(data);
      return 24 + TextSize(b->trueCommand) + TextSize(b->falseCommand);
    }
    case kUiNumeric: return 24;
    case kUiString: return 8;
  }
  for (auto* v = static_cast<const OptionValue*>(data); v; v = v->next) {
    size += GetOptionValueRecordSize(base) + TextSize(v->command);
    if (base == kUiPickPage)
      for (auto* g = reinterpret_cast<const PageOptionValue*>(v)->geometry; g; g = g->next) size += 40;
    // Papers are not rounded up: 3 of them add 6 bytes, so later records may start off an 8-byte
    // boundary. Relocation copes with that by copying members with memcpy.
    if (base == kUiPickSlot) size += 2 * uint64_t(reinterpret_cast<const SlotOptionValue*>(v)->paperCount);
    if (base == kUiFontTbl) {
      auto* f = reinterpret_cast<const FontOptionValue*>(v);
      for (int32_t i = 0; i < f->pairCount; ++i)
        size += 16 + TextSize(f->faceNames[i]) + TextSize(f->deviceNames[i]);
    }
  }
  return size;
}

// Writes one value list from its last value to its first; the offset of the
// first value.
uint64_t LayoutValueList(BlockWriter& w, uint16_t base, const OptionValue* first) {
  std::vector<const OptionValue*> values;
  for (auto* v = first; v; v = v->next) values.push_back(v);
  uint64_t next = 0;
  // Going backwards, the place of the following value is known when a record is written. For
  // values A and B, B goes out first with next 0, then A with next set to B's place, and A's place
  // is returned.
  for (size_t i = values.size(); i-- > 0;) {
    const OptionValue* v = values[i];
    uint64_t geometry = 0, papers = 0, faces = 0, devices = 0;
    int32_t count = 0;
    if (base == kUiPickPage) {
      std::vector<const PageGeometryEntry*> entries;
      for (auto* g = reinterpret_cast<const PageOptionValue*>(v)->geometry; g; g = g->next) entries.push_back(g);
      // Chained backwards too: afterwards geometry holds the place of the first entry, or 0 when
      // there is none.
      for (size_t j = entries.size(); j-- > 0;) {
        const PageGeometryEntry* g = entries[j];
        uint64_t at = w.pos;
        w.U64(geometry);
        w.Bytes(&g->resolution, 2);
        w.Bytes(&g->orientation, 2);
        w.Bytes(&g->conditionSymbolId, 2);
        w.Bytes(&g->conditionValue, 2);
        // Copies 24 bytes from x on, so the members there must stay contiguous. With the link and
        // four 16-bit members this makes the 40 bytes that were measured.
        w.Bytes(&g->x, 24);
        geometry = at;
      }
    } else if (base == kUiPickSlot) {
      auto* s = reinterpret_cast<const SlotOptionValue*>(v);
      count = s->paperCount;
      if (count > 0) {
        papers = w.pos;
        w.Bytes(s->papers, 2 * uint64_t(count));
      }
    } else if (base == kUiFontTbl) {
      auto* f = reinterpret_cast<const FontOptionValue*>(v);
      count = f->pairCount;
      std::vector<uint64_t> faceAt(size_t(count > 0 ? count : 0)), deviceAt(faceAt.size());
      for (int32_t k = 0; k < count; ++k) {
        // The texts go out before the two arrays, which need their places. A null name leaves 0 in
        // its slot.
        faceAt[size_t(k)] = w.Text(f->faceNames[k]);
        deviceAt[size_t(k)] = w.Text(f->deviceNames[k]);
      }
      if (count > 0) {
        faces = w.pos;
        for (uint64_t at : faceAt) w.U64(at);
        devices = w.pos;
        for (uint64_t at : deviceAt) w.U64(at);
      }
    }
    // What the record points at is written by now. Nothing else may be written until the record
    // ends, as its bytes must be contiguous.
    uint64_t command = w.Text(v->command);
    uint64_t at = w.pos;
    w.U64(next);
    w.U64(v->choiceId);
    w.U64(command);
    if (base == kUiPickPage) {
      auto* p = reinterpret_cast<const PageOptionValue*>(v);
      w.Bytes(&p->width, 4);
      w.Bytes(&p->length, 4);
      w.U64(geometry);
    } else if (base == kUiPickSlot) {
      w.U32(uint32_t(count));
      w.Zero(4);
      w.U64(papers);
    } else if (base == kUiFontTbl) {
      w.U32(uint32_t(count));
      w.Zero(4);
      w.U64(faces);
      w.U64(devices);
    }
    next = at;
  }
  return next;
}

// Returns the place of the record, not of the texts written before it.
uint64_t LayoutValueData(BlockWriter& w, uint16_t base, const void* data) {
  switch (base) {
    case kUiBoolean: {
      auto* b = static_cast<const BooleanRecord*>(data);
      uint64_t on = w.Text(b->trueCommand), off = w.Text(b->falseCommand);
      uint64_t at = w.pos;
      w.Bytes(&b->defaultValue, 8);
      w.U64(on);
      w.U64(off);
      return at;
    }
    case kUiNumeric: {
      uint64_t at = w.pos;
      // The copied size has to match the 24 bytes MeasureValueData counts for this type.
      w.Bytes(data, sizeof(RangeValue));
      return at;
    }
    case kUiString: {
      uint64_t at = w.pos;
      w.Bytes(data, sizeof(StringRecord));
      return at;
    }
    default: return LayoutValueList(w, base, static_cast<const OptionValue*>(data));
  }
}

// The chain in block order: indexed nodes met after the first index-0 node
// go to the front, later ones before earlier ones.
std::vector<OptionNode*> BlockNodeOrder(ParseContext* context) {
  std::vector<OptionNode*> moved, kept;
  bool seenPlain = false;
  for (OptionNode* n = context->header.firstNode; n; n = n->next) {
    if (n->index != 0 && seenPlain) moved.push_back(n);
    else kept.push_back(n);
    if (n->index == 0) seenPlain = true;
  }
  std::vector<OptionNode*> order(moved.rbegin(), moved.rend());
  order.insert(order.end(), kept.begin(), kept.end());
  return order;
}

// ---- command section ----

uint64_t MeasureBlock(const ParsedBlock* block);
// Sizes as LayoutPart writes them: link and kind take 16 bytes, which is a whole device-fonts
// item; a text item adds length and offset, a field or block item 8 bytes. Texts are left out, as
// MeasureCommandSection counts them from the string list.
uint64_t MeasurePart(const ParsedItem* item) {
  uint64_t size = 0;
  for (; item; item = item->next) {
    if (item->kind == kItemText) size += 32;
    else if (item->kind == kItemDeviceFonts) size += 16;
    else size += 24;
    if (item->kind == kItemBlock && item->block) size += MeasureBlock(item->block);
  }
  return size;
}
// The 24 bytes are the condition and the two list heads; inner blocks are added through
// MeasurePart.
uint64_t MeasureBlock(const ParsedBlock* block) {
  return block ? 24 + MeasurePart(block->thenPart) + MeasurePart(block->elsePart) : 0;
}

uint64_t MeasureFonts(const ParsedFontList& list) {
  uint64_t size = 0;
  // An array slot, a 16-byte entry and the padded name for each font.
  for (int32_t i = 0; i < list.count; ++i) size += 8 + 16 + TextSize(list.entries[i]->name);
  return size;
}

struct CommandLayout {
  // A reference, so that nested blocks advance the section's one writer.
  BlockWriter& w;
  LayoutState* state;
  std::unordered_map<uint32_t, std::pair<uint64_t, int32_t>> strings;  // number -> text, length
};

uint64_t LayoutBlock(CommandLayout& c, const ParsedBlock* block);
uint64_t LayoutPart(CommandLayout& c, const ParsedItem* first) {
  std::vector<const ParsedItem*> items;
  for (auto* i = first; i; i = i->next) items.push_back(i);
  uint64_t next = 0;
  for (size_t k = items.size(); k-- > 0;) {
    const ParsedItem* item = items[k];
    // The inner block goes out before the item that holds it; written later, it would split the
    // item's record.
    uint64_t block = item->kind == kItemBlock ? LayoutBlock(c, item->block) : 0;
    uint64_t at = c.w.pos;
    c.w.U64(next);
    c.w.U64(item->kind);
    if (item->kind == kItemField) {
      c.w.U16(item->symbolId);
      c.w.Bytes(&item->number, 2);
      c.w.Zero(4);
    } else if (item->kind == kItemText) {
      // Items with the same string number share one stored text.
      auto found = c.strings.find(item->stringNumber);
      if (found != c.strings.end()) {
        c.w.U64(uint64_t(int64_t(found->second.second)));
        c.w.U64(found->second.first);
      } else {
        // An unknown string leaves its number where the length would be and a 0 text offset, which
        // relocation keeps as null.
        c.w.U64(item->stringNumber);
        c.w.U64(0);
      }
    } else if (item->kind == kItemBlock) {
      c.w.U64(block);
    }
    next = at;
  }
  return next;
}
uint64_t LayoutBlock(CommandLayout& c, const ParsedBlock* block) {
  if (!block) return 0;
  // Both parts are written before the block's own place is taken, so the offset returned names the
  // 24 contiguous bytes below.
  uint64_t thenPart = LayoutPart(c, block->thenPart);
  uint64_t elsePart = LayoutPart(c, block->elsePart);
  uint64_t at = c.w.pos;
  c.w.U64(Find(c.state->judgePlace, block->condition));
  c.w.U64(thenPart);
  c.w.U64(elsePart);
  return at;
}

uint64_t LayoutFonts(BlockWriter& w, const ParsedFontList& list) {
  // A list without fonts gets offset 0 and no array, and RelocateFontTable then has nothing to do.
  if (list.count <= 0) return 0;
  std::vector<uint64_t> entries;
  for (int32_t i = 0; i < list.count; ++i) {
    const DescriptionFontEntry* e = list.entries[i];
    uint64_t name = w.Text(e->name);
    // The entry starts here, behind its name. Its place is kept for the pointer array, which
    // follows the last entry.
    entries.push_back(w.pos);
    w.Bytes(&e->number, 4);
    w.Zero(4);
    w.U64(name);
  }
  uint64_t at = w.pos;
  for (uint64_t e : entries) w.U64(e);
  return at;
}

// ---- relocation ----

// Turns the raw offset at `member` into a pointer; false when it was 0.
bool RelocateRaw(BYTE* block, BYTE* member) {
  // May run once per member: nothing in a raw value tells an offset from a pointer, so a second
  // run would add the block's address again.
  uint64_t v;
  std::memcpy(&v, member, 8);
  if (!v) return false;
  BYTE* p = block + v;
  std::memcpy(member, &p, 8);
  return true;
}

// Relocates a tagged member that is still an offset (bit 0 set).
void RelocateTagged(BYTE* block, BYTE* member) {
  uint64_t v;
  std::memcpy(&v, member, 8);
  // Zero and finished pointers have bit 0 clear and are left alone, so a second call does nothing.
  // This needs records at even addresses.
  if (!(v & 1)) return;
  BYTE* p = block + uint32_t(v) / 16;
  std::memcpy(member, &p, 8);
}

// Meant for members that are relocated already, or 0. The bytes are copied because a member may
// lie off an 8-byte boundary.
BYTE* PointerAt(const BYTE* member) {
  BYTE* p;
  std::memcpy(&p, member, 8);
  return p;
}

// True when a record of a tagged list was relocated already: its link is a
// pointer, no longer a tagged offset. Lists may share a tail, which is then
// relocated once; a walk stops where it meets relocated records, so that a
// list looping back on itself cannot hold relocation for ever.
bool WasRelocated(const BYTE* record) {
  // A last record has link 0 and so counts as not relocated. If shared, it is visited again, which
  // changes nothing because its tagged members are pointers by then.
  uint64_t v;
  std::memcpy(&v, record, 8);
  return v != 0 && !(v & 1);
}

// Sets and alert answers may name the same rules, and rules the same actions, so both loops stop
// at a record whose link is already a pointer.
void RelocateActionRules(BYTE* block, BYTE* member) {
  RelocateTagged(block, member);
  for (BYTE* rule = PointerAt(member); rule && !WasRelocated(rule); rule = PointerAt(rule + offsetof(ActionRule, next))) {
    RelocateTagged(block, rule + offsetof(ActionRule, condition));
    BYTE* actions = rule + offsetof(ActionRule, actions);
    RelocateTagged(block, actions);
    for (BYTE* a = PointerAt(actions); a && !WasRelocated(a); a = PointerAt(a + offsetof(ActionEntry, next)))
      RelocateTagged(block, a + offsetof(ActionEntry, next));
    // Turned after the rule's other members and before the loop steps through it; once turned, a
    // link that is not 0 marks the rule as done.
    RelocateTagged(block, rule + offsetof(ActionRule, next));
  }
}

// Blocks and items use raw offsets, which works because the layout writes a separate record for
// each parent. The condition is tagged, as several members can name the same code.
void RelocateCommandBlock(BYTE* block, BYTE* cb) {
  RelocateTagged(block, cb + offsetof(CommandBlock, condition));
  for (size_t part : {offsetof(CommandBlock, thenPart), offsetof(CommandBlock, elsePart)}) {
    RelocateRaw(block, cb + part);
    for (BYTE* item = PointerAt(cb + part); item; item = PointerAt(item)) {
      // Must come first: the loop steps by reading this link, at offset 0 of the item, as a
      // pointer.
      RelocateRaw(block, item + offsetof(CommandItem, next));
      uint64_t kind = LoadRecord<uint64_t>(item + offsetof(CommandItem, kind));
      if (kind == kItemText) RelocateRaw(block, item + offsetof(TextCommandItem, text));
      if (kind == kItemBlock && RelocateRaw(block, item + offsetof(BlockCommandItem, block)))
        RelocateCommandBlock(block, PointerAt(item + offsetof(BlockCommandItem, block)));
    }
  }
}

void RelocateFontTable(BYTE* block, BYTE* member, int32_t count) {
  if (count == 0 || !RelocateRaw(block, member)) return;
  BYTE* array = PointerAt(member);
  for (int32_t i = 0; i < count; ++i) {
    BYTE* slot = array + 8 * size_t(i);
    // A 0 slot ends the table, even when the count promises more.
    if (!RelocateRaw(block, slot)) break;
    RelocateRaw(block, PointerAt(slot) + offsetof(DescriptionFontEntry, name));
  }
}

}  // namespace

// Sums what LayoutConstraintSection writes, so entryCount and exclusiveCount must equal the
// lengths of the chains the layout follows.
uint64_t MeasureConstraintSection(ParseContext* context) {
  uint64_t size = 0;
  for (JudgeRecord* j = context->judges; j; j = j->next) size += j->size;
  for (int kind = kItemKind; kind < kStatementKinds; ++kind)
    for (StatementRecord* s = context->statements[kind]; s; s = s->next) size += EntrySize(kind) * s->entryCount;
  return size + uint64_t(context->exclusiveCount) * sizeof(ConstraintSet);
}

// Value data is counted for index-0 nodes alone, because an indexed node stores the offset of data
// already in the block.
uint64_t MeasureOptionSection(ParseContext* context) {
  uint64_t size = 0;
  for (OptionNode* n = context->header.firstNode; n; n = n->next) {
    size += sizeof(OptionNode);
    if (n->command) size += 16 + TextSize(n->command->first) + TextSize(n->command->second);
    uint16_t base = 0;
    const void* data = n->index == 0 ? StoredValueData(context, n, &base) : nullptr;
    if (data) size += MeasureValueData(base, data);
  }
  return size;
}

// Each string in the list is counted once, whether or not an item uses it, because the layout
// writes the whole list.
uint64_t MeasureCommandSection(ParseContext* context) {
  uint64_t size = WideTextSize(context->uiResDllName) + WideTextSize(context->excDepDllName);
  for (CommandStringEntry* e = context->commandStrings; e; e = e->next) size += TextSize(e->text);
  for (ParsedBlock* block : context->templates) size += MeasureBlock(block);
  return size + MeasureFonts(context->deviceFonts) + MeasureFonts(context->fontCartridges);
}

// Has to run before the other two layouts, which resolve conditions and constraint sets from the
// maps filled here. Condition code goes out first, since statements and sets refer to it.
uint64_t LayoutConstraintSection(BYTE* block, uint64_t start, ParseContext* context) {
  LayoutState* s = StateOf(context);
  BlockWriter w{block, start};
  for (JudgeRecord* j = context->judges; j; j = j->next) {
    // For a repeated number emplace keeps the first place; the later code is still written, so the
    // measured size holds.
    s->judgePlace.emplace(uint16_t(j->number), Tagged(w.pos));
    w.Bytes(j->code, j->size);
  }
  for (int kind = kItemKind; kind < kStatementKinds; ++kind)
    for (StatementRecord* st = context->statements[kind]; st; st = st->next) {
      // A statement without entries gets no place, so references to it become 0 rather than the
      // place of whatever is written next.
      if (st->first) s->place[kind].emplace(uint16_t(st->number), Tagged(w.pos));
      for (ParsedEntry* e = st->first; e; e = e->next) {
        // Entries of a statement lie back to back, so the next place is known in advance: at
        // position 0x200 a 40-byte entry links to 0x228, stored as 0x2281.
        uint64_t next = e->next ? Tagged(w.pos + EntrySize(kind)) : 0;
        WriteEntry(w, kind, e, next, s);
      }
    }
  uint64_t firstSet = context->exclusives ? w.pos : 0;
  for (ParsedEntry* e = context->exclusives; e; e = e->next) {
    const uint32_t* x = e->word;
    s->setBySymbol.emplace(uint16_t(x[0]), w.pos);
    // Sets must stay contiguous, because RelocateConstraintSets steps by their size and uses this
    // link just to recognise the last one.
    w.U64(e->next ? w.pos + sizeof(ConstraintSet) : 0);
    w.U64(Find(s->judgePlace, x[1]));
    w.U64(Find(s->judgePlace, x[2]));
    w.U64(Find(s->place[kItemKind], x[3]));
    w.U64(Find(s->place[kAlertKind], x[4]));
    w.U64(Find(s->place[kTransactKind], x[5]));
    w.U64(Find(s->place[kTransactKind], x[6]));
    w.U64(Find(s->judgePlace, x[7]));
    w.U16(uint16_t(x[0]));
    w.Zero(6);
  }
  SetHeaderMember(&context->header.firstConstraintSet, firstSet);
  return w.pos;
}

uint64_t LayoutOptionSection(BYTE* block, uint64_t start, ParseContext* context) {
  LayoutState* s = StateOf(context);
  BlockWriter w{block, start};
  std::vector<OptionNode*> order = BlockNodeOrder(context);
  // A slot is set below if its field has a node, so earlier contents are cleared first.
  std::memset(context->header.slots, 0, sizeof(context->header.slots));
  std::vector<bool> slotHasPlain(kDescriptionSlotCount, false), slotTaken(kDescriptionSlotCount, false);
  std::unordered_map<uint16_t, uint64_t> noted;  // symbol -> value data of its index-0 node
  uint64_t next = 0;
  for (size_t i = order.size(); i-- > 0;) {
    const OptionNode* n = order[i];
    uint64_t data = 0;
    if (n->index == 0) {
      uint16_t base = 0;
      const void* values = StoredValueData(context, n, &base);
      data = values ? LayoutValueData(w, base, values) : 0;
      // Noted even when 0, so that an indexed node sharing it gets no data either.
      noted[n->symbolId] = data;
    } else if (n->valueData) {
      // A node with the identity flag holds in its index the symbol whose data it shares; other
      // indexed nodes share the data of their own symbol.
      uint16_t shares = (n->type & kUiIdentity) ? n->index : n->symbolId;
      auto found = noted.find(shares);
      data = found == noted.end() ? 0 : found->second;
    }
    uint64_t command = 0;
    if (n->command) {
      uint64_t first = w.Text(n->command->first), second = w.Text(n->command->second);
      command = w.pos;
      w.U64(first);
      w.U64(second);
    }
    auto set = s->setBySymbol.find(n->symbolId);
    uint64_t at = w.pos;
    w.U64(next);
    w.U64(command);
    w.U64(set == s->setBySymbol.end() ? 0 : set->second);
    w.U64(data);
    w.U16(n->symbolId);
    w.U16(n->index);
    w.U16(n->fieldId);
    w.U16(n->type);
    w.U16(n->defaultIndex);
    w.Zero(6);
    int slot = DescriptionSlotIndex(n->fieldId);
    // An index-0 node replaces what the slot holds, so of several the one written last, earliest
    // in the chain, stays. An indexed node gets the slot if no node took it before. A negative
    // slot means the field has none.
    if (slot >= 0 && (n->index == 0 || (!slotHasPlain[size_t(slot)] && !slotTaken[size_t(slot)]))) {
      SetHeaderMember(&context->header.slots[slot], at);
      slotTaken[size_t(slot)] = true;
      if (n->index == 0) slotHasPlain[size_t(slot)] = true;
    }
    next = at;
  }
  SetHeaderMember(&context->header.firstNode, next);
  return w.pos;
}

uint64_t LayoutCommandSection(BYTE* block, uint64_t start, ParseContext* context) {
  BlockWriter w{block, start};
  CommandLayout c{w, StateOf(context), {}};
  // Texts go first because LayoutPart looks up their places.
  for (CommandStringEntry* e = context->commandStrings; e; e = e->next) {
    uint64_t at = w.Text(e->text);
    c.strings.emplace(e->number, std::make_pair(at, e->length));
  }
  SetHeaderMember(&context->header.uiResDllName, w.WideText(context->uiResDllName));
  SetHeaderMember(&context->header.excDepDllName, w.WideText(context->excDepDllName));
  for (int t = 0; t < kTemplateCount; ++t) SetHeaderMember(&context->header.templates[t], LayoutBlock(c, context->templates[t]));
  SetHeaderMember(&context->header.deviceFonts, LayoutFonts(w, context->deviceFonts));
  context->header.deviceFontCount = context->deviceFonts.count;
  SetHeaderMember(&context->header.fontCartridges, LayoutFonts(w, context->fontCartridges));
  context->header.fontCartridgeCount = context->fontCartridges.count;
  return w.pos;
}

// Consumes the context. The order is fixed: option nodes need the places of constraint sets, and
// command blocks those of conditions.
void BuildDescriptionBlock(BYTE* block, ParseContext* context) {
  uint64_t at = LayoutConstraintSection(block, kDescriptionHeaderSize, context);
  at = LayoutOptionSection(block, at, context);
  LayoutCommandSection(block, at, context);
  // Copied last, because the layouts put their offsets and font counts into the context's header,
  // not into the block.
  std::memcpy(block, &context->header, kDescriptionHeaderSize);
  FreeParseContext(context);
}

// Frees the context on success and failure alike, so the caller must not use it afterwards. The
// result comes from calloc and is still in stored form; it is null for a null context, a block
// over the limit or a failed allocation.
BYTE* LayOutDescriptionBlock(ParseContext* context) {
  if (!context) return nullptr;
  uint64_t total = kDescriptionHeaderSize + MeasureConstraintSection(context) + MeasureOptionSection(context) +
                   MeasureCommandSection(context);
  // The limit is tested on the 64-bit sum, before totalSize cuts it to 32 bits. The memory must be
  // zeroed, as the writer skips padding without writing it.
  BYTE* block = total < kMaxBlockBytes ? static_cast<BYTE*>(std::calloc(1, total)) : nullptr;
  if (!block) {
    FreeParseContext(context);
    return nullptr;
  }
  // Set before the header is copied into the block; WalkStoredBlock rejects a block whose size or
  // format differs.
  context->header.totalSize = uint32_t(total);
  context->header.storedFormat = kStoredDescriptionFormat;
  BuildDescriptionBlock(block, context);
  return block;
}

void RelocateOptionSection(BYTE* block) {
  BYTE* head = block + offsetof(DescriptionBlock, firstNode);
  RelocateRaw(block, head);
  for (BYTE* node = PointerAt(head); node; node = PointerAt(node + offsetof(OptionNode, next))) {
    RelocateRaw(block, node + offsetof(OptionNode, next));
    if (RelocateRaw(block, node + offsetof(OptionNode, command))) {
      BYTE* command = PointerAt(node + offsetof(OptionNode, command));
      RelocateRaw(block, command + offsetof(OptionCommandRecord, first));
      RelocateRaw(block, command + offsetof(OptionCommandRecord, second));
    }
    RelocateRaw(block, node + offsetof(OptionNode, constraints));
    bool hasData = RelocateRaw(block, node + offsetof(OptionNode, valueData));
    auto n = LoadRecord<OptionNode>(node);
    // Indexed nodes share the data of an index-0 node, and relocating it through them as well
    // would add the block's address twice.
    if (!hasData || n.index != 0) continue;
    BYTE* data = PointerAt(node + offsetof(OptionNode, valueData));
    uint16_t low = n.type & 0xFF, base = BaseUiType(n.type);
    if (low == kUiBoolean) {
      RelocateRaw(block, data + offsetof(BooleanRecord, trueCommand));
      RelocateRaw(block, data + offsetof(BooleanRecord, falseCommand));
    }
    // Numeric and string records hold no offsets, so only value lists need more work.
    if (low != kUiPickOne && low != kUiPickMany) continue;
    for (BYTE* v = data; v; v = PointerAt(v + offsetof(OptionValue, next))) {
      RelocateRaw(block, v + offsetof(OptionValue, next));
      RelocateRaw(block, v + offsetof(OptionValue, command));
      if (base == kUiPickPage) {
        // Follows the geometry links, turning each one before stepping through it; a 0 link makes
        // RelocateRaw return false and ends the list.
        BYTE* member = v + offsetof(PageOptionValue, geometry);
        while (RelocateRaw(block, member)) member = PointerAt(member) + offsetof(PageGeometryEntry, next);
      } else if (base == kUiPickSlot) {
        RelocateRaw(block, v + offsetof(SlotOptionValue, papers));
      } else if (base == kUiFontTbl) {
        int32_t count = LoadRecord<int32_t>(v + offsetof(FontOptionValue, pairCount));
        for (size_t array : {offsetof(FontOptionValue, faceNames), offsetof(FontOptionValue, deviceNames)}) {
          if (!RelocateRaw(block, v + array)) continue;
          // The array's own slots are raw text offsets too; a slot of 0 stays null.
          for (int32_t i = 0; i < count; ++i) RelocateRaw(block, PointerAt(v + array) + 8 * size_t(i));
        }
      }
    }
  }
  for (uint32_t i = 0; i < kDescriptionSlotCount; ++i)
    RelocateRaw(block, block + offsetof(DescriptionBlock, slots) + 8 * i);
}

// Takes the head as an offset, because the header's member is still unrelocated at this point.
void RelocateConstraintSets(BYTE* block, uint64_t firstSetOffset) {
  if (!firstSetOffset) return;
  for (BYTE* set = block + firstSetOffset;; set += sizeof(ConstraintSet)) {
    // A link of 0 marks the last set, whose members must still be relocated before the loop ends.
    bool last = !RelocateRaw(block, set + offsetof(ConstraintSet, next));
    RelocateTagged(block, set + offsetof(ConstraintSet, disable));
    RelocateTagged(block, set + offsetof(ConstraintSet, hide));
    RelocateTagged(block, set + offsetof(ConstraintSet, information));
    BYTE* values = set + offsetof(ConstraintSet, values);
    RelocateTagged(block, values);
    // Several sets may share a value list, so the walk stops where it meets entries that are done.
    for (BYTE* e = PointerAt(values); e && !WasRelocated(e); e = PointerAt(e + offsetof(ValueConstraintEntry, next))) {
      RelocateTagged(block, e + offsetof(ValueConstraintEntry, disable));
      RelocateTagged(block, e + offsetof(ValueConstraintEntry, hide));
      RelocateTagged(block, e + offsetof(ValueConstraintEntry, information));
      RelocateTagged(block, e + offsetof(ValueConstraintEntry, next));
    }
    BYTE* alerts = set + offsetof(ConstraintSet, alerts);
    RelocateTagged(block, alerts);
    for (BYTE* a = PointerAt(alerts); a && !WasRelocated(a); a = PointerAt(a + offsetof(AlertRecord, next))) {
      RelocateTagged(block, a + offsetof(AlertRecord, condition));
      BYTE* answers = a + offsetof(AlertRecord, answers);
      RelocateTagged(block, answers);
      for (BYTE* r = PointerAt(answers); r && !WasRelocated(r); r = PointerAt(r + offsetof(AlertAnswer, next))) {
        RelocateActionRules(block, r + offsetof(AlertAnswer, rules));
        RelocateTagged(block, r + offsetof(AlertAnswer, next));
      }
      // Left until the answers are done, since a turned link makes later walks skip this alert.
      RelocateTagged(block, a + offsetof(AlertRecord, next));
    }
    RelocateActionRules(block, set + offsetof(ConstraintSet, rules));
    RelocateActionRules(block, set + offsetof(ConstraintSet, rules2));
    if (last) break;
  }
}

void RelocateCommandSection(BYTE* block) {
  // The font counts are plain numbers and can be read before the pointers around them are
  // relocated.
  auto* header = reinterpret_cast<DescriptionBlock*>(block);
  RelocateRaw(block, block + offsetof(DescriptionBlock, uiResDllName));
  RelocateRaw(block, block + offsetof(DescriptionBlock, excDepDllName));
  for (int t = 0; t < kTemplateCount; ++t) {
    BYTE* member = block + offsetof(DescriptionBlock, templates) + 8 * size_t(t);
    if (RelocateRaw(block, member)) RelocateCommandBlock(block, PointerAt(member));
  }
  RelocateFontTable(block, block + offsetof(DescriptionBlock, deviceFonts), header->deviceFontCount);
  RelocateFontTable(block, block + offsetof(DescriptionBlock, fontCartridges), header->fontCartridgeCount);
}

// Works in place and must run once per block, as a second run would shift the raw members again.
void RelocateDescriptionBlock(BYTE* block) {
  RelocateOptionSection(block);
  // Read while it is still an offset; the member itself is turned at the very end.
  uint64_t firstSet = LoadRecord<uint64_t>(block + offsetof(DescriptionBlock, firstConstraintSet));
  RelocateConstraintSets(block, firstSet);
  RelocateCommandSection(block);
  RelocateRaw(block, block + offsetof(DescriptionBlock, firstConstraintSet));
}
