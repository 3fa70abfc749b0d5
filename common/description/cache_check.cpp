// The checks a cache file passes before its block is relocated. The file is
// outside input: anything could have written it. The structure (sizes,
// offsets, records, texts, list ends, counts) is checked by the block's own
// check; here the constraint section's tagged offsets are held to what
// relocation needs, value data to what its readers take it for, and the
// constraint code to what the compiler accepts, so that the evaluator only
// ever runs code the compiler could have made.
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include "description/cache.h"
#include "description/compiler_private.h"

namespace {

constexpr int kMaxCodeDepth = 128;    // values a condition may hold at once, as the compiler allows
constexpr int kMaxBlockNesting = 256;  // nested template blocks followed

struct CodeChecker {
  const BYTE* block;
  uint64_t size;
  std::unordered_set<uint64_t> seen;  // records and codes already checked
  bool sound = true;

  bool Fits(uint64_t at, uint64_t length) const {
    return at >= kDescriptionHeaderSize && at <= size && length <= size - at;
  }
  // A member of the header or of a record.
  uint64_t U64(uint64_t at) {
    if (at > size || size - at < 8) {
      sound = false;
      return 0;
    }
    return LoadRecord<uint64_t>(block + at);
  }
  // A tagged member's offset; 0 for none or a malformed tag. Relocation
  // tells a member it has already turned into a pointer by its bit 0, so a
  // record at an odd offset (which the layout never makes: every record and
  // text has an even size) would be relocated twice where lists are shared.
  uint64_t Untag(uint64_t tagged) {
    if (!tagged) return 0;
    uint64_t at = tagged >> 4;
    if ((tagged & 0xF) != 1 || (tagged >> 32) != 0 || (at & 1) != 0 || at < kDescriptionHeaderSize) {
      sound = false;
      return 0;
    }
    return at;
  }
  // True the first time a record is met.
  bool First(uint64_t at) { return seen.insert(at).second; }

  void Code(uint64_t tagged) {
    uint64_t at = Untag(tagged);
    if (!at || !First(at)) return;
    int held = 0;
    for (;; at += sizeof(ConstraintCell)) {
      if (!Fits(at, sizeof(ConstraintCell))) {
        sound = false;
        return;
      }
      auto cell = LoadRecord<ConstraintCell>(block + at);
      if (cell.kind == kCellField || cell.kind == kCellConstant) {
        if (++held >= kMaxCodeDepth) break;
      } else if (cell.kind == kCellOperator) {
        if (cell.value == kOperatorEnd) {
          if (held != 1) break;
          return;
        }
        // Every operator other than the end takes two values in validation.
        if (held < 2) break;
        --held;
      } else {
        break;
      }
    }
    sound = false;
  }

  // A list linked through tagged members at offset 0; visits each record met
  // for the first time (a shared tail was checked where it was first met).
  template <class Visit>
  void TaggedList(uint64_t tagged, uint64_t recordSize, Visit visit) {
    for (uint64_t at = Untag(tagged); at && sound; at = Untag(U64(at))) {
      if (!Fits(at, recordSize)) {
        sound = false;
        return;
      }
      if (!First(at)) return;
      visit(at);
    }
  }

  void Rules(uint64_t tagged) {
    TaggedList(tagged, sizeof(ActionRule), [&](uint64_t r) {
      Code(U64(r + offsetof(ActionRule, condition)));
      TaggedList(U64(r + offsetof(ActionRule, actions)), sizeof(ActionEntry), [](uint64_t) {});
    });
  }

  void Sets() {
    for (uint64_t at = U64(offsetof(DescriptionBlock, firstConstraintSet)); at && sound;
         at = U64(at + offsetof(ConstraintSet, next))) {
      if (!Fits(at, sizeof(ConstraintSet)) || !First(at)) {
        sound = false;
        return;
      }
      Code(U64(at + offsetof(ConstraintSet, disable)));
      Code(U64(at + offsetof(ConstraintSet, hide)));
      Code(U64(at + offsetof(ConstraintSet, information)));
      TaggedList(U64(at + offsetof(ConstraintSet, values)), sizeof(ValueConstraintEntry), [&](uint64_t e) {
        Code(U64(e + offsetof(ValueConstraintEntry, disable)));
        Code(U64(e + offsetof(ValueConstraintEntry, hide)));
        Code(U64(e + offsetof(ValueConstraintEntry, information)));
      });
      TaggedList(U64(at + offsetof(ConstraintSet, alerts)), sizeof(AlertRecord), [&](uint64_t a) {
        Code(U64(a + offsetof(AlertRecord, condition)));
        TaggedList(U64(a + offsetof(AlertRecord, answers)), sizeof(AlertAnswer),
                   [&](uint64_t r) { Rules(U64(r + offsetof(AlertAnswer, rules))); });
      });
      Rules(U64(at + offsetof(ConstraintSet, rules)));
      Rules(U64(at + offsetof(ConstraintSet, rules2)));
    }
  }

  void Template(uint64_t at, int depth) {
    if (!at || !sound) return;
    if (depth > kMaxBlockNesting || !Fits(at, sizeof(CommandBlock)) || !First(at)) {
      sound = false;
      return;
    }
    Code(U64(at + offsetof(CommandBlock, condition)));
    for (size_t part : {offsetof(CommandBlock, thenPart), offsetof(CommandBlock, elsePart)}) {
      for (uint64_t item = U64(at + part); item && sound; item = U64(item + offsetof(CommandItem, next))) {
        if (!Fits(item, sizeof(CommandItem)) || !First(item)) {
          sound = false;
          return;
        }
        if (U64(item + offsetof(CommandItem, kind)) == kItemBlock)
          Template(U64(item + offsetof(BlockCommandItem, block)), depth + 1);
      }
    }
  }
};

// How the readers of the option model take a node's value data: as a value
// list, or as the type record of a Boolean, Numeric or String option.
enum DataKind { kNoData, kListData, kBooleanData, kRangeData, kStringData };

DataKind ReadAs(uint16_t type) {
  switch (BaseUiType(type)) {
    case kUiBoolean: return kBooleanData;
    case kUiNumeric: return kRangeData;
    case kUiString: return kStringData;
    default: return kListData;
  }
}

// What the layout stores for a plain node of the type; none for types
// without value data.
DataKind StoredAs(uint16_t type) {
  switch (BaseUiType(type)) {
    case kUiPickOne: case kUiPickMany: case kUiPickPage: case kUiPickSlot: case kUiFontTbl: return kListData;
    case kUiBoolean: return kBooleanData;
    case kUiNumeric: return kRangeData;
    case kUiString: return kStringData;
    default: return kNoData;
  }
}

}  // namespace

BOOL IsStoredValueDataConsistent(const BYTE* block, uint64_t size) {
  if (!block || size < kDescriptionHeaderSize) return FALSE;
  auto node = [&](uint64_t at) { return LoadRecord<OptionNode>(block + at); };
  auto next = [&](uint64_t at) { return LoadRecord<uint64_t>(block + at + offsetof(OptionNode, next)); };
  auto data = [&](uint64_t at) { return LoadRecord<uint64_t>(block + at + offsetof(OptionNode, valueData)); };
  uint64_t first = LoadRecord<uint64_t>(block + offsetof(DescriptionBlock, firstNode));
  uint64_t limit = size / sizeof(OptionNode) + 1;
  std::unordered_map<uint64_t, DataKind> owner;  // value data of plain nodes, by offset
  uint64_t count = 0;
  for (uint64_t at = first; at; at = next(at)) {
    if (++count > limit || at > size || size - at < sizeof(OptionNode)) return FALSE;
    OptionNode n = node(at);
    if (n.index != 0 || !data(at)) continue;
    DataKind kind = StoredAs(n.type);
    if (kind == kNoData || ReadAs(n.type) != kind) return FALSE;
    owner[data(at)] = kind;
  }
  // A node that shares its data must read it as what it is.
  for (uint64_t at = first; at; at = next(at)) {
    OptionNode n = node(at);
    if (n.index == 0 || !data(at)) continue;
    auto found = owner.find(data(at));
    if (found == owner.end() || found->second != ReadAs(n.type)) return FALSE;
  }
  return TRUE;
}

BOOL IsStoredConstraintCodeSound(const BYTE* block, uint64_t size) {
  if (!block || size < kDescriptionHeaderSize) return FALSE;
  CodeChecker checker{block, size, {}, true};
  checker.Sets();
  for (int t = 0; t < kTemplateCount && checker.sound; ++t)
    checker.Template(checker.U64(offsetof(DescriptionBlock, templates) + 8 * uint64_t(t)), 0);
  return checker.sound ? TRUE : FALSE;
}

BYTE* CopySoundStoredBlock(const BYTE* bytes, uint64_t size) {
  if (!bytes || size <= kDescriptionHeaderSize || size >= kMaxBlockBytes) return nullptr;
  if (LoadRecord<uint32_t>(bytes + offsetof(DescriptionBlock, totalSize)) != size) return nullptr;
  // Checked on the copy, so that a file changed while it is read cannot pass
  // the check with one content and be relocated with another.
  auto* block = static_cast<BYTE*>(std::calloc(1, size_t(size)));
  if (!block) return nullptr;
  std::memcpy(block, bytes, size_t(size));
  if (!IsStoredDescriptionBlockSound(block, size) || !IsStoredValueDataConsistent(block, size) ||
      !IsStoredConstraintCodeSound(block, size)) {
    std::free(block);
    return nullptr;
  }
  return block;
}
