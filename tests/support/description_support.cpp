/*
 * Compiles description text into a block and reads the block back, as single nodes, lists and
 * codes or as one long text. A compile keeps two images of the block: the stored one, whose links
 * are offsets from its start, and the relocated one, whose links are pointers.
 * FirstStoredListRecord walks the stored image, while the node, value and code readers follow
 * pointers and need the relocated one. The dump is built on those same readers, with a Dumper
 * carrying the block's address and the text written so far.
 */
#include "description_support.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include "settings/fields/field_access.h"
#include "test_root.h"

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string SmallPrinterDescriptionPath() { return SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"); }

// A failure in either step returns early, with stored empty as well as block null. On success the
// result owns the block and releases it with free().
CompiledDescription CompileForTest(const std::string& text) {
  CompiledDescription result;
  ParseContext* context = CompileDescriptionText(text.data(), text.size());
  if (!context) return result;
  BYTE* block = LayOutDescriptionBlock(context);
  if (!block) return result;
  uint32_t size = reinterpret_cast<DescriptionBlock*>(block)->totalSize;
  // The copy must be taken before relocation, which works in place on this same block;
  // FirstStoredListRecord needs the offsets as they were laid out.
  result.stored.assign(block, block + size);
  RelocateDescriptionBlock(block);
  result.block.reset(block);
  return result;
}

uint64_t FirstStoredListRecord(const std::vector<BYTE>& stored, size_t member) {
  auto u64 = [&](uint64_t at) { return LoadRecord<uint64_t>(stored.data() + at); };
  // Links between sets are plain offsets, but the list head at `member` (a byte offset within
  // ConstraintSet) keeps a tag in its low four bits. The shift drops it: 0x1235 gives offset
  // 0x123. An offset of 0 ends the walk.
  for (uint64_t set = u64(offsetof(DescriptionBlock, firstConstraintSet)); set; set = u64(set + offsetof(ConstraintSet, next)))
    if (uint64_t tagged = u64(set + member)) return tagged >> 4;
  return 0;
}

// Returns a copy of the node. A field without a slot and a slot left empty both give a zeroed
// node, so a caller cannot tell the two apart.
OptionNode NodeOfField(const DescriptionBlock* block, uint16_t fieldId) {
  int slot = DescriptionSlotIndex(fieldId);
  if (slot < 0 || !block->slots[slot]) return OptionNode{};
  return At<OptionNode>(block->slots[slot]);
}

// The pointer returned leads into the block and lives only as long as it does; read it through At,
// as the record may be unaligned.
const OptionNode* NodeBySymbol(const DescriptionBlock* block, uint16_t symbolId, uint16_t index) {
  for (const OptionNode* n = block->firstNode; n; n = At<OptionNode>(n).next)
    if (At<OptionNode>(n).symbolId == symbolId && At<OptionNode>(n).index == index) return n;
  return nullptr;
}

// Valid only for nodes whose valueData heads a list of values. Boolean, numeric and string nodes
// keep a single record there, which must not be walked as a list.
std::vector<const OptionValue*> ValuesOf(const OptionNode& node) {
  std::vector<const OptionValue*> values;
  for (auto* v = static_cast<const OptionValue*>(node.valueData); v; v = At<OptionValue>(v).next) values.push_back(v);
  return values;
}

// Cells lie one after another, not linked, and the end operator is included in the result. A null
// code gives no cells.
std::vector<ConstraintCell> CodeOf(const ConstraintCell* code) {
  std::vector<ConstraintCell> cells;
  for (; code; ++code) {
    cells.push_back(At<ConstraintCell>(code));
    if (cells.back().kind == kCellOperator && cells.back().value == kOperatorEnd) break;
    // Stops a code that has no end operator: the walk gives up once it holds 100001 cells.
    if (cells.size() > 100000) break;
  }
  return cells;
}

// Null gets a visible mark so that a dump tells it from an empty string.
std::string Text(const char* text) { return text ? std::string(text) : std::string("<null>"); }

uint16_t SymbolIdOf(const char* name) {
  const SymbolEntry* s = FindSymbolByName(name);
  return s ? s->symbolId : 0;
}
uint16_t FieldIdOf(const char* name) {
  const SymbolEntry* s = FindSymbolByName(name);
  return s ? s->fieldId : 0;
}
// An unknown name answers all ones here, where the two lookups above answer 0.
uint32_t ChoiceOf(const char* name) {
  const ValueNameEntry* v = FindValueByName(name);
  return v ? v->choiceId : 0xFFFFFFFFu;
}

namespace {

// Writes pointers as offsets from base, so dumps of blocks loaded at different addresses can be
// compared. Since offsets are part of the text, two blocks with the same content but a different
// layout still give different dumps.
struct Dumper {
  const BYTE* base;
  std::ostringstream out;

  long long Off(const void* p) { return p ? (long long)(static_cast<const BYTE*>(p) - base) : 0; }
  void Code(const char* label, const ConstraintCell* code) {
    out << label << "@" << Off(code) << "[";
    for (const ConstraintCell& c : CodeOf(code)) out << c.kind << ":" << c.value << " ";
    out << "]";
  }
  void Rules(const ActionRule* rule) {
    for (; rule; rule = At<ActionRule>(rule).next) {
      auto r = At<ActionRule>(rule);
      out << " rule@" << Off(rule);
      Code(" if", r.condition);
      for (const ActionEntry* a = r.actions; a; a = At<ActionEntry>(a).next) {
        auto e = At<ActionEntry>(a);
        out << " act(" << e.targetId << "," << e.targetKind << "," << e.value << ")";
      }
    }
  }
  // Reads each item first as the common CommandItem to learn its kind, then again as the full
  // record of that kind. Part and Block call each other, so nested blocks are written to their
  // full depth. Other kinds leave just their number.
  void Part(const CommandItem* item) {
    for (; item; item = At<CommandItem>(item).next) {
      auto head = At<CommandItem>(item);
      out << " item" << head.kind;
      if (head.kind == kItemField) {
        auto f = At<FieldCommandItem>(item);
        out << "(" << f.symbolId << "," << f.number << ")";
      } else if (head.kind == kItemText) {
        auto t = At<TextCommandItem>(item);
        out << "(" << t.length << "," << Text(t.text) << ")";
      } else if (head.kind == kItemBlock) {
        Block(At<BlockCommandItem>(item).block);
      }
    }
  }
  void Block(const CommandBlock* block) {
    if (!block) {
      out << " {}";
      return;
    }
    auto b = At<CommandBlock>(block);
    out << " {";
    Code("cond", b.condition);
    out << " then:";
    Part(b.thenPart);
    out << " else:";
    Part(b.elsePart);
    out << " }";
  }
  void Values(const OptionNode& n) {
    uint16_t base16 = BaseUiType(n.type);
    // Only nodes of index 0 have their values written out; for the others the offset shows where
    // the data lies, or 0 when there is none.
    if (n.index != 0 || !n.valueData) {
      out << " data@" << Off(n.valueData);
      return;
    }
    // These three types hold one record and return here. The remaining types go on to the value
    // list below, where page, slot and font values add their own fields to the common ones.
    switch (base16) {
      case kUiBoolean: {
        auto b = At<BooleanRecord>(n.valueData);
        out << " bool(" << b.defaultValue << "," << Text(b.trueCommand) << "," << Text(b.falseCommand) << ")";
        return;
      }
      case kUiNumeric: {
        auto r = At<RangeValue>(n.valueData);
        out << " range(" << r.lead << "," << r.first << "," << r.defaultValue << "," << r.minimum << ","
            << r.maximum << "," << r.fifth << "," << r.sixth << "," << r.seventh << "," << r.eighth << ")";
        return;
      }
      case kUiString: {
        auto s = At<StringRecord>(n.valueData);
        out << " string(" << s.defaultChoice << "," << s.number << "," << s.characterKinds << ","
            << s.displayKinds << ")";
        return;
      }
    }
    for (const OptionValue* v : ValuesOf(n)) {
      auto value = At<OptionValue>(v);
      out << "\n    value " << value.choiceId << " " << Text(value.command);
      if (base16 == kUiPickPage) {
        auto p = At<PageOptionValue>(v);
        out << " mm(" << p.width << "," << p.length << ")";
        for (const PageGeometryEntry* g = p.geometry; g; g = At<PageGeometryEntry>(g).next) {
          auto e = At<PageGeometryEntry>(g);
          out << " geo(" << e.resolution << "," << e.orientation << "," << e.conditionSymbolId << ","
              << e.conditionValue << "," << e.x << "," << e.y << "," << e.width << "," << e.height << ","
              << e.size1 << "," << e.size2 << ")";
        }
      } else if (base16 == kUiPickSlot) {
        auto s = At<SlotOptionValue>(v);
        out << " papers";
        // The papers are an array inside the block, so each element is copied out through At too.
        for (int32_t i = 0; i < s.paperCount; ++i) out << " " << At<uint16_t>(s.papers + i);
      } else if (base16 == kUiFontTbl) {
        auto f = At<FontOptionValue>(v);
        for (int32_t i = 0; i < f.pairCount; ++i)
          out << " pair(" << Text(At<char*>(f.faceNames + i)) << "=" << Text(At<char*>(f.deviceNames + i)) << ")";
      }
    }
  }
};

std::string WideToText(const WCHAR* w) {
  std::string s;
  for (; w && *w; ++w) s += *w < 128 ? char(*w) : '?';
  return s;
}

}  // namespace

std::string DumpDescriptionBlock(const DescriptionBlock* block) {
  Dumper d{reinterpret_cast<const BYTE*>(block), {}};
  auto& out = d.out;
  out << "version " << WideToText(block->version) << " size " << block->totalSize << "\n";
  out << "names " << WideToText(block->uiResDllName) << " " << WideToText(block->excDepDllName) << "\n";
  for (const OptionNode* p = block->firstNode; p; p = At<OptionNode>(p).next) {
    auto n = At<OptionNode>(p);
    out << "node@" << d.Off(p) << " sym " << n.symbolId << " index " << n.index << " field " << n.fieldId
        << " type " << n.type << " default " << n.defaultIndex << " set@" << d.Off(n.constraints);
    if (n.command) {
      auto c = At<OptionCommandRecord>(n.command);
      out << " cmd(" << Text(c.first) << "," << Text(c.second) << ")";
    }
    d.Values(n);
    out << "\n";
  }
  // Empty slots are left out, whereas the templates below are all written, a null one as "{}".
  for (uint32_t i = 0; i < kDescriptionSlotCount; ++i)
    if (block->slots[i]) out << "slot " << i << " @" << d.Off(block->slots[i]) << "\n";
  for (const ConstraintSet* s = block->firstConstraintSet; s; s = At<ConstraintSet>(s).next) {
    auto set = At<ConstraintSet>(s);
    out << "set@" << d.Off(s) << " sym " << set.symbolId;
    d.Code(" disable", set.disable);
    d.Code(" hide", set.hide);
    d.Code(" info", set.information);
    for (const ValueConstraintEntry* e = set.values; e; e = At<ValueConstraintEntry>(e).next) {
      auto v = At<ValueConstraintEntry>(e);
      out << "\n  entry " << v.value;
      d.Code(" d", v.disable);
      d.Code(" h", v.hide);
      d.Code(" i", v.information);
    }
    for (const AlertRecord* a = set.alerts; a; a = At<AlertRecord>(a).next) {
      auto alert = At<AlertRecord>(a);
      out << "\n  alert " << alert.messageSymbolId << " " << alert.icon << " " << alert.buttons << " "
          << alert.timing;
      d.Code(" if", alert.condition);
      for (const AlertAnswer* r = alert.answers; r; r = At<AlertAnswer>(r).next) {
        auto answer = At<AlertAnswer>(r);
        out << "\n    answer " << answer.buttonSymbolId << " " << answer.pageId << " " << answer.controlId;
        d.Rules(answer.rules);
      }
    }
    out << "\n  rules";
    d.Rules(set.rules);
    out << "\n  rules2";
    d.Rules(set.rules2);
    out << "\n";
  }
  for (int t = 0; t < kTemplateCount; ++t) {
    out << "template " << t;
    d.Block(block->templates[t]);
    out << "\n";
  }
  // Table 0 is the device fonts, table 1 the font cartridges.
  for (int table = 0; table < 2; ++table) {
    DescriptionFontEntry** fonts = table ? block->fontCartridges : block->deviceFonts;
    int32_t count = table ? block->fontCartridgeCount : block->deviceFontCount;
    out << "fonts" << table << " " << count;
    for (int32_t i = 0; i < count; ++i) {
      // Two reads: the inner one fetches the entry's pointer from the array, the outer one the
      // entry itself.
      auto e = At<DescriptionFontEntry>(At<DescriptionFontEntry*>(fonts + i));
      out << " (" << e.number << "," << Text(e.name) << ")";
    }
    out << "\n";
  }
  return out.str();
}
