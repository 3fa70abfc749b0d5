// Checks a stored block before it is relocated. A cache file is written by the
// layout, but a damaged or planted one could hold any bytes: every offset
// must lie inside the block, every list must end, every condition must end
// with its end cell, and no member that relocation rewrites may be reached
// twice (it would be relocated twice) or lie inside another record. A cache
// file is checked further in the same walk: its constraint code must be code
// the compiler could have made (whole cells, an end, operands for every
// operator), its tagged offsets even (relocation tells a turned member by bit
// 0), and every node must read its value data as what the layout stored there.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>
#include "description/compiler/compiler_private.h"
#include "settings/library/global_memory.h"

namespace {

constexpr int kMaxCheckDepth = 2 * kMaxTemplateDepth + 8;
constexpr int kMaxCodeDepth = 128;  // values a condition may hold at once, as the compiler allows

// How the readers of the option model take a node's value data: as a value
// list, or as the type record of a Boolean, Numeric or String option.
enum DataKind : uint8_t { kNoData,
                          kListData,
                          kBooleanData,
                          kRangeData,
                          kStringData };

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
    case kUiPickOne:
    case kUiPickMany:
    case kUiPickPage:
    case kUiPickSlot:
    case kUiFontTbl: return kListData;
    case kUiBoolean: return kBooleanData;
    case kUiNumeric: return kRangeData;
    case kUiString: return kStringData;
    default: return kNoData;
  }
}

enum RecordKind : int {
  kCode = 1,
  kText,
  kWideText,
  kNode,
  kCommandRecord,
  kValue,
  kGeometry,
  kPapers,
  kNameArray,
  kTypeRecord,
  kSet,
  kValueEntry,
  kActionEntryKind,
  kRuleKind,
  kAnswerKind,
  kAlertKind2,
  kBlock,
  kItem,
  kFontEntry,
  kFontArray,
};

// The records met so far, in one allocation of two bytes per 8-byte unit of
// the block: which of the unit's bytes belong to a record (a byte mask), and
// the kind of the record that starts at the unit, with what the layout stored
// there as value data. The layout pads its records to 8 bytes; the few that
// start elsewhere, and the shared papers whose length their bytes do not
// tell, keep an entry in a small open-addressed side table (records lie
// behind the header, so start 0 marks a free slot). Fresh memory is what a
// first load pays for most: the map is a quarter of the block, and comes
// from the system's zeroed blocks, which bring large ones in at once.
class RecordMap {
 public:
  // Offsets and lengths fit 32 bits: blocks stay below kMaxBlockBytes.
  static_assert(kMaxBlockBytes <= (uint64_t(1) << 32));
  struct Entry {
    uint32_t length;  // 0 unless a shared record's bytes do not tell it
    uint8_t kind;
    DataKind stored;
  };

  // The bytes a map of a block of blockSize takes.
  static size_t BytesFor(uint64_t blockSize) { return 2 * size_t(blockSize / kUnit + 1) + 8; }

  // scratch: zero-filled memory of at least BytesFor(blockSize), or null.
  RecordMap(uint64_t blockSize, BYTE* scratch)
      : units_(size_t(blockSize / kUnit + 1)),
        memory_(scratch ? scratch : static_cast<uint8_t*>(AllocZeroed(BytesFor(blockSize)))),
        owned_(!scratch),
        slots_(kFirstSideSlots) {}
  ~RecordMap() {
    if (owned_) FreeZeroed(memory_);
  }
  RecordMap(const RecordMap&) = delete;
  RecordMap& operator=(const RecordMap&) = delete;
  RecordMap(RecordMap&& other) noexcept
      : units_(other.units_), memory_(other.memory_), owned_(other.owned_), slots_(std::move(other.slots_)),
        used_(other.used_), unaligned_(other.unaligned_) {
    other.memory_ = nullptr;
  }
  bool Usable() const { return memory_ != nullptr; }

  // The record that starts at `at` (inside the block), if any.
  bool Find(uint64_t at, Entry* found) const {
    if (at % kUnit == 0) {
      uint8_t tag = Tags()[at / kUnit];
      if (!tag) return false;
      const Side* side = FindSide(at);
      *found = Entry{side ? side->length : 0, uint8_t(tag & kKindMask), DataKind(tag >> kStoredShift)};
      return true;
    }
    const Side* side = unaligned_ ? FindSide(at) : nullptr;
    if (!side || !side->kind) return false;
    *found = Entry{side->length, side->kind, side->stored};
    return true;
  }
  uint8_t KindAt(uint64_t at) const {
    if (at % kUnit == 0) return Tags()[at / kUnit] & kKindMask;
    if (!unaligned_) return 0;
    const Side* side = FindSide(at);
    return side ? side->kind : 0;
  }
  void SetStored(uint64_t at, DataKind stored) {
    if (at % kUnit == 0) {
      uint8_t& tag = Tags()[at / kUnit];
      tag = uint8_t((tag & kKindMask) | (stored << kStoredShift));
    } else if (Side* side = FindSide(at)) {
      side->stored = stored;
    }
  }

  enum Noted { kAdded,
               kMet,
               kOverlaps };
  // Adds a record that starts where none did; kMet (with *met) when one
  // starts there already, kOverlaps when a byte of [at, at + length) belongs
  // to a record (the map is then of no further use: the block is unsound).
  // keepLength: a shared record whose length its bytes do not tell.
  Noted Add(uint64_t at, uint64_t length, int kind, bool keepLength, Entry* met) {
    size_t first = size_t(at / kUnit), last = size_t((at + length - 1) / kUnit);
    if (at % kUnit == 0 && !keepLength && last - first < 8) {
      // The common record: aligned, at most eight units, tested and marked
      // through one word of the map (which has a word of room at its end).
      uint8_t& tag = Tags()[first];
      if (tag) {
        Find(at, met);
        return kMet;
      }
      // Read as one little-endian word, the masks of eight units are one bit
      // per byte of the 64 bytes from `at`.
      static_assert(std::endian::native == std::endian::little);
      uint64_t mask = length >= 64 ? ~uint64_t(0) : (uint64_t(1) << length) - 1;
      uint64_t word = LoadRecord<uint64_t>(memory_ + first);
      if (word & mask) return kOverlaps;
      word |= mask;
      std::memcpy(memory_ + first, &word, 8);
      tag = uint8_t(kind);
      return kAdded;
    }
    return AddAny(at, length, kind, keepLength, met);
  }

 private:
  // Any record: unaligned, long, or one that keeps its length.
  Noted AddAny(uint64_t at, uint64_t length, int kind, bool keepLength, Entry* met) {
    if (Find(at, met)) return kMet;
    uint8_t* covered = memory_;
    size_t first = size_t(at / kUnit), last = size_t((at + length - 1) / kUnit);
    uint8_t head = uint8_t(0xFF << (at % kUnit));
    uint8_t tail = uint8_t(0xFF >> (kUnit - 1 - (at + length - 1) % kUnit));
    if (first == last) {
      head &= tail;
      if (covered[first] & head) return kOverlaps;
      covered[first] |= head;
    } else {
      if ((covered[first] & head) || (covered[last] & tail)) return kOverlaps;
      // Whole units between: eight at a time while they last.
      size_t u = first + 1;
      for (; u + 8 <= last; u += 8)
        if (LoadRecord<uint64_t>(covered + u) != 0) return kOverlaps;
      for (; u < last; ++u)
        if (covered[u]) return kOverlaps;
      covered[first] |= head;
      covered[last] |= tail;
      std::memset(covered + first + 1, 0xFF, last - first - 1);
    }
    if (at % kUnit == 0) {
      Tags()[first] = uint8_t(kind);
      if (keepLength) SideOf(at).length = uint32_t(length);
    } else {
      ++unaligned_;
      Side& side = SideOf(at);
      side.kind = uint8_t(kind);
      if (keepLength) side.length = uint32_t(length);
    }
    return kAdded;
  }

  static constexpr uint64_t kUnit = 8;
  static constexpr uint8_t kKindMask = 0x1F;
  static constexpr int kStoredShift = 5;
  // Compiled descriptions need a side entry for a few papers and texts only.
  static constexpr size_t kFirstSideSlots = 64;

  uint8_t* Tags() const { return memory_ + units_ + 8; }

  struct Side {
    uint32_t at;
    uint32_t length;
    uint8_t kind;  // 0 for an aligned record: its kind is in the map
    DataKind stored;
  };

  size_t Home(uint64_t at) const { return size_t((at * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1); }

  const Side* FindSide(uint64_t at) const {
    for (size_t i = Home(at);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].at == at) return &slots_[i];
      if (slots_[i].at == 0) return nullptr;
    }
  }
  Side* FindSide(uint64_t at) { return const_cast<Side*>(std::as_const(*this).FindSide(at)); }

  // The side entry of the record at `at`, made when new.
  Side& SideOf(uint64_t at) {
    size_t i = Home(at);
    for (; slots_[i].at != 0; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].at == at) return slots_[i];
    if (2 * (used_ + 1) > slots_.size()) {
      Grow();
      i = Home(at);
      while (slots_[i].at != 0) i = (i + 1) & (slots_.size() - 1);
    }
    ++used_;
    slots_[i] = Side{uint32_t(at), 0, 0, kNoData};
    return slots_[i];
  }

  void Grow() {
    std::vector<Side> old(2 * slots_.size());
    old.swap(slots_);
    for (const Side& e : old) {
      if (e.at == 0) continue;
      size_t i = Home(e.at);
      while (slots_[i].at != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = e;
    }
  }

  size_t units_;
  uint8_t* memory_;          // covered masks, 8 bytes of room, then tags: one each per unit
  bool owned_;               // allocated here (else the caller's scratch)
  std::vector<Side> slots_;  // a power of two, at most half used
  size_t used_ = 0;
  size_t unaligned_ = 0;  // records that start off a unit
};

struct BlockChecker {
  const BYTE* block;
  uint64_t size;
  unsigned checks;  // kStoredBlockCheck* beyond the structure
  // When set (the same bytes as block), each member is turned into a pointer
  // as soon as the walk has proven it and read it for the last time, so that
  // the block is relocated by the walk that checks it. Every member belongs
  // to one record, and the walk takes each record once.
  BYTE* relocating;
  // Records met so far. Records that relocation rewrites inside are "owned":
  // they may be reached once only.
  RecordMap records;
  // The records of the list walks under way, innermost last: a list that
  // meets a record of its own walk loops.
  std::vector<uint64_t> walking;
  bool sound = true;

  bool Checking(unsigned check) const { return (checks & check) != 0; }
  uint64_t U64(uint64_t at) const { return LoadRecord<uint64_t>(block + at); }

  // Relocates the member at `at` (an offset, or a tagged offset) once it is
  // proven: what relocation after the walk would make of it.
  void Fix(uint64_t at, bool tagged) {
    if (!relocating) return;
    uint64_t v = U64(at);
    if (tagged ? !(v & 1) : !v) return;
    // A list's next link is relocated before the next step proves it: an
    // offset past the block is left alone (that step fails the block).
    uint64_t offset = tagged ? uint32_t(v) / 16 : v;
    if (offset >= size) return;
    BYTE* p = relocating + offset;
    std::memcpy(relocating + at, &p, 8);
  }
  void FixRaw(uint64_t at) { Fix(at, false); }
  void FixTagged(uint64_t at) { Fix(at, true); }
  // Checks the condition a tagged member names, then relocates the member.
  bool CodeAt(uint64_t member) {
    if (!Code(U64(member))) return false;
    FixTagged(member);
    return true;
  }
  bool Fits(uint64_t at, uint64_t length) const {
    return at >= kDescriptionHeaderSize && at < size && length <= size - at;
  }

  // Notes a record; false when it overlaps another one, or is met a second
  // time while owned. Shared, non-owned records met again are fine; *met
  // (when given) is then set to the entry noted first, else cleared.
  bool Note(uint64_t at, uint64_t length, int kind, bool owned, RecordMap::Entry* met = nullptr) {
    if (met) met->kind = 0;
    if (!Fits(at, length)) return sound = false;
    if (length == 0) return true;
    RecordMap::Entry first{};
    // Owned records are never met again (that is unsound whatever was noted);
    // texts and code tell their length by their bytes, and list records by
    // their kind. Shared papers keep their length.
    switch (records.Add(at, length, kind, !owned && kind == kPapers, &first)) {
      case RecordMap::kAdded: return true;
      case RecordMap::kOverlaps: return sound = false;
      case RecordMap::kMet: break;
    }
    if ((first.length == 0 || first.length == length) && first.kind == kind && !owned) {
      if (met) *met = first;
      return true;
    }
    return sound = false;
  }

  // Offsets are checked to lie inside the block before they are looked up.
  bool IsRecord(uint64_t at, int kind) const { return at < size && records.KindAt(at) == kind; }

  // The text the raw member at `member` names; the member is relocated.
  bool TextAt(uint64_t member) {
    if (!Text(U64(member))) return false;
    FixRaw(member);
    return true;
  }

  bool Text(uint64_t at) {
    if (!at) return true;
    if (!Fits(at, 1)) return sound = false;
    const void* end = std::memchr(block + at, 0, size - at);
    if (!end) return sound = false;
    uint64_t n = uint64_t(static_cast<const BYTE*>(end) - (block + at));
    return Note(at, (n + 8) / 8 * 8 <= size - at ? (n + 8) / 8 * 8 : n + 1, kText, false);
  }

  bool WideText(uint64_t at) {
    if (!at) return true;
    for (uint64_t n = 0; Fits(at + 2 * n, 2); ++n)
      if (LoadRecord<WCHAR>(block + at + 2 * n) == 0) return Note(at, 2 * n + 2, kWideText, false);
    return sound = false;
  }

  // A tagged member: 0, or offset * 16 + 1 of a record.
  bool Untag(uint64_t tagged, uint64_t* at) {
    *at = 0;
    if (!tagged) return true;
    if ((tagged & 0xF) != 1 || tagged >> 32) return sound = false;
    *at = tagged >> 4;
    // Records lie behind the header: relocating into it would corrupt it.
    if (*at < kDescriptionHeaderSize) return sound = false;
    // Relocation tells a member it has already turned into a pointer by its
    // bit 0, so a record at an odd offset (which the layout never makes: every
    // record and text has an even size) would be relocated twice where lists
    // are shared.
    if (Checking(kStoredBlockCheckCode) && (*at & 1) != 0) return sound = false;
    return true;
  }

  // A condition: cells up to the end cell. Code met before was checked then.
  bool Code(uint64_t tagged) {
    uint64_t at;
    if (!Untag(tagged, &at) || !at) return sound;
    if (!Fits(at, 4)) return sound = false;
    if (uint8_t met = records.KindAt(at)) return met == kCode || (sound = false);
    int held = 0;                            // values the condition holds in validation
    const uint64_t cells = (size - at) / 4;  // that fit in the block
    for (uint64_t n = 1;; ++n) {
      if (n > cells) return sound = false;
      auto cell = LoadRecord<ConstraintCell>(block + at + 4 * (n - 1));
      bool end = cell.kind == kCellOperator && cell.value == kOperatorEnd;
      if (Checking(kStoredBlockCheckCode)) {
        if (cell.kind == kCellField || cell.kind == kCellConstant) {
          if (++held >= kMaxCodeDepth) return sound = false;
        } else if (cell.kind != kCellOperator || (end ? held != 1 : held < 2)) {
          // Every operator other than the end takes two values.
          return sound = false;
        } else if (!end) {
          --held;
        }
      }
      if (end) return Note(at, 4 * n, kCode, false);
    }
  }

  // Walks a list whose next member is at offset 0 of each record; calls
  // visit for each record met for the first time. A list may end in the tail
  // of a list walked before (whose end was proven then), never in a record
  // of its own walk: that list would loop for ever.
  template <class Visit>
  bool List(uint64_t first, bool tagged, uint64_t length, int kind, bool owned, Visit visit) {
    uint64_t at = first;
    if (tagged && !Untag(first, &at)) return false;
    size_t mine = walking.size();
    bool ok = WalkList(at, tagged, length, kind, owned, mine, visit);
    walking.resize(mine);
    return ok;
  }
  template <class Visit>
  bool WalkList(uint64_t at, bool tagged, uint64_t length, int kind, bool owned, size_t mine, Visit visit) {
    for (uint64_t count = 0; at; ++count) {
      if (count > size / 16) return sound = false;
      RecordMap::Entry met{};
      if (!Note(at, length, kind, owned, &met)) return false;
      if (met.kind) {
        // The tail of a list walked before, whose end was proven then.
        for (size_t i = mine; i < walking.size(); ++i)
          if (walking[i] == at) return sound = false;
        return true;
      }
      walking.push_back(at);
      if (!visit(at)) return false;
      uint64_t link = at, next = U64(at);
      if (tagged && !Untag(next, &at)) return false;
      if (!tagged) at = next;
      Fix(link, tagged);
    }
    return true;
  }
  // A list whose head is the member at `member`; the member is relocated too.
  template <class Visit>
  bool ListAt(uint64_t member, bool tagged, uint64_t length, int kind, bool owned, Visit visit) {
    if (!List(U64(member), tagged, length, kind, owned, visit)) return false;
    Fix(member, tagged);
    return true;
  }

  // The action rules whose list head is the member at `member`.
  bool ActionRules(uint64_t member) {
    return ListAt(member, true, sizeof(ActionRule), kRuleKind, false, [&](uint64_t r) {
      return CodeAt(r + offsetof(ActionRule, condition)) &&
             ListAt(r + offsetof(ActionRule, actions), true, sizeof(ActionEntry), kActionEntryKind, false,
                    [](uint64_t) { return true; });
    });
  }

  bool Set(uint64_t at) {
    return CodeAt(at + offsetof(ConstraintSet, disable)) && CodeAt(at + offsetof(ConstraintSet, hide)) &&
           CodeAt(at + offsetof(ConstraintSet, information)) &&
           ListAt(at + offsetof(ConstraintSet, values), true, sizeof(ValueConstraintEntry), kValueEntry, false,
                  [&](uint64_t e) {
                    return CodeAt(e + offsetof(ValueConstraintEntry, disable)) &&
                           CodeAt(e + offsetof(ValueConstraintEntry, hide)) &&
                           CodeAt(e + offsetof(ValueConstraintEntry, information));
                  }) &&
           ListAt(at + offsetof(ConstraintSet, alerts), true, sizeof(AlertRecord), kAlertKind2, false,
                  [&](uint64_t a) {
                    return CodeAt(a + offsetof(AlertRecord, condition)) &&
                           ListAt(a + offsetof(AlertRecord, answers), true, sizeof(AlertAnswer), kAnswerKind, false,
                                  [&](uint64_t r) { return ActionRules(r + offsetof(AlertAnswer, rules)); });
                  }) &&
           ActionRules(at + offsetof(ConstraintSet, rules)) && ActionRules(at + offsetof(ConstraintSet, rules2));
  }

  bool ValueData(const OptionNode& node, uint64_t at) {
    uint16_t low = node.type & 0xFF, base = BaseUiType(node.type);
    if (low == kUiBoolean) {
      return Note(at, sizeof(BooleanRecord), kTypeRecord, true) && TextAt(at + offsetof(BooleanRecord, trueCommand)) &&
             TextAt(at + offsetof(BooleanRecord, falseCommand));
    }
    if (low == kUiNumeric) return Note(at, sizeof(RangeValue), kTypeRecord, true);
    if (low == kUiString) return Note(at, sizeof(StringRecord), kTypeRecord, true);
    if (low != kUiPickOne && low != kUiPickMany) return Fits(at, 1) || (sound = false);
    return List(at, false, GetOptionValueRecordSize(node.type), kValue, true, [&](uint64_t v) {
      if (!TextAt(v + offsetof(OptionValue, command))) return false;
      if (base == kUiPickPage)
        return ListAt(v + offsetof(PageOptionValue, geometry), false, sizeof(PageGeometryEntry), kGeometry, true,
                      [](uint64_t) { return true; });
      if (base == kUiPickSlot) {
        auto count = LoadRecord<int32_t>(block + v + offsetof(SlotOptionValue, paperCount));
        uint64_t papers = U64(v + offsetof(SlotOptionValue, papers));
        if (count < 0 || (papers && !Note(papers, 2 * uint64_t(count), kPapers, false))) return false;
        FixRaw(v + offsetof(SlotOptionValue, papers));
        return true;
      }
      if (base == kUiFontTbl) {
        auto count = LoadRecord<int32_t>(block + v + offsetof(FontOptionValue, pairCount));
        if (count < 0) return sound = false;
        for (size_t member : {offsetof(FontOptionValue, faceNames), offsetof(FontOptionValue, deviceNames)}) {
          uint64_t array = U64(v + member);
          if (!array) continue;
          if (!Note(array, 8 * uint64_t(count), kNameArray, true)) return false;
          for (int32_t i = 0; i < count; ++i)
            if (!TextAt(array + 8 * uint64_t(i))) return false;
          FixRaw(v + member);
        }
      }
      return true;
    });
  }

  // A plain node's value data, which it owns: stored as its type says, and
  // noted as what it is for the nodes that share it.
  bool OwnValueData(const OptionNode& node, uint64_t data) {
    DataKind stored = StoredAs(node.type);
    if (Checking(kStoredBlockCheckValueData) && (stored == kNoData || ReadAs(node.type) != stored))
      return sound = false;
    if (!ValueData(node, data)) return false;
    if (records.KindAt(data)) records.SetStored(data, stored);
    return true;
  }

  bool Options() {
    uint64_t at = U64(offsetof(DescriptionBlock, firstNode));
    struct Sharer {
      uint64_t data;
      uint16_t type;
    };
    std::vector<Sharer> shared;  // value data of indexed nodes, checked once all are known
    for (uint64_t count = 0; at; ++count) {
      if (count > size / sizeof(OptionNode) || !Note(at, sizeof(OptionNode), kNode, true)) return sound = false;
      auto node = LoadRecord<OptionNode>(block + at);
      uint64_t command = U64(at + offsetof(OptionNode, command));
      if (command && !(Note(command, sizeof(OptionCommandRecord), kCommandRecord, true) &&
                       TextAt(command + offsetof(OptionCommandRecord, first)) &&
                       TextAt(command + offsetof(OptionCommandRecord, second))))
        return false;
      uint64_t set = U64(at + offsetof(OptionNode, constraints));
      if (set && !IsRecord(set, kSet)) return sound = false;
      uint64_t data = U64(at + offsetof(OptionNode, valueData));
      if (data && node.index == 0 && !OwnValueData(node, data)) return false;
      if (data && node.index != 0) shared.push_back({data, node.type});
      uint64_t node_at = at;
      at = U64(at + offsetof(OptionNode, next));
      for (size_t member : {offsetof(OptionNode, next), offsetof(OptionNode, command), offsetof(OptionNode, constraints),
                            offsetof(OptionNode, valueData)})
        FixRaw(node_at + member);
    }
    // A node that shares value data must read it as what it is.
    for (const Sharer& s : shared) {
      RecordMap::Entry data{};
      if (s.data >= size || !records.Find(s.data, &data) || (data.kind != kValue && data.kind != kTypeRecord))
        return sound = false;
      if (Checking(kStoredBlockCheckValueData) && data.stored != ReadAs(s.type)) return sound = false;
    }
    for (uint32_t i = 0; i < kDescriptionSlotCount; ++i) {
      uint64_t member = offsetof(DescriptionBlock, slots) + 8 * uint64_t(i);
      uint64_t slot = U64(member);
      if (slot && !IsRecord(slot, kNode)) return sound = false;
      FixRaw(member);
    }
    FixRaw(offsetof(DescriptionBlock, firstNode));
    return true;
  }

  bool Constraints() {
    uint64_t at = U64(offsetof(DescriptionBlock, firstConstraintSet));
    while (at) {
      if (!Note(at, sizeof(ConstraintSet), kSet, true) || !Set(at)) return false;
      uint64_t next = U64(at + offsetof(ConstraintSet, next));
      if (next && next != at + sizeof(ConstraintSet)) return sound = false;  // sets are contiguous
      FixRaw(at + offsetof(ConstraintSet, next));
      at = next;
    }
    // The head is relocated last: the option nodes are checked against the
    // sets by their offsets.
    return true;
  }

  bool Block(uint64_t at, int depth) {
    if (depth > kMaxCheckDepth || !Note(at, sizeof(CommandBlock), kBlock, true)) return sound = false;
    if (!CodeAt(at + offsetof(CommandBlock, condition))) return false;
    for (size_t part : {offsetof(CommandBlock, thenPart), offsetof(CommandBlock, elsePart)}) {
      uint64_t item = U64(at + part);
      for (uint64_t count = 0; item; ++count) {
        if (count > size / 16 || !Fits(item, sizeof(CommandItem))) return sound = false;
        uint64_t kind = U64(item + offsetof(CommandItem, kind));
        static const uint64_t kSize[] = {0, 24, 32, 24, 16};
        if (kind < 1 || kind > 4 || !Note(item, kSize[kind], kItem, true)) return sound = false;
        if (kind == kItemText && !TextAt(item + offsetof(TextCommandItem, text))) return false;
        if (kind == kItemBlock) {
          uint64_t inner = U64(item + offsetof(BlockCommandItem, block));
          if (inner && !Block(inner, depth + 1)) return false;
          FixRaw(item + offsetof(BlockCommandItem, block));
        }
        uint64_t link = item + offsetof(CommandItem, next);
        item = U64(link);
        FixRaw(link);
      }
      FixRaw(at + part);
    }
    return true;
  }

  bool Fonts(size_t member, size_t countMember) {
    auto count = LoadRecord<int32_t>(block + countMember);
    uint64_t array = U64(member);
    if (count == 0 || !array) return true;
    if (count < 0 || !Note(array, 8 * uint64_t(count), kFontArray, true)) return sound = false;
    for (int32_t i = 0; i < count; ++i) {
      uint64_t slot = array + 8 * uint64_t(i);
      uint64_t entry = U64(slot);
      if (!entry) break;
      if (!Note(entry, sizeof(DescriptionFontEntry), kFontEntry, true)) return false;
      // Every entry the layout writes has a name; readers take it as text.
      uint64_t name = U64(entry + offsetof(DescriptionFontEntry, name));
      if (!name || !Text(name)) return sound = false;
      FixRaw(entry + offsetof(DescriptionFontEntry, name));
      FixRaw(slot);
    }
    FixRaw(member);
    return true;
  }

  bool Commands() {
    for (size_t member : {offsetof(DescriptionBlock, uiResDllName), offsetof(DescriptionBlock, excDepDllName)}) {
      if (!WideText(U64(member))) return false;
      FixRaw(member);
    }
    for (int t = 0; t < kTemplateCount; ++t) {
      uint64_t member = offsetof(DescriptionBlock, templates) + 8 * uint64_t(t);
      uint64_t at = U64(member);
      if (at && !Block(at, 0)) return false;
      FixRaw(member);
    }
    return Fonts(offsetof(DescriptionBlock, deviceFonts), offsetof(DescriptionBlock, deviceFontCount)) &&
           Fonts(offsetof(DescriptionBlock, fontCartridges), offsetof(DescriptionBlock, fontCartridgeCount));
  }
};

}  // namespace

namespace {

// The walk of a stored block; relocating names the block's bytes when it
// relocates them as it goes.
bool WalkStoredBlock(const BYTE* block, uint64_t size, unsigned checks, BYTE* relocating, BYTE* scratch = nullptr,
                     size_t scratchBytes = 0) {
  if (!block || size <= kDescriptionHeaderSize || size >= kMaxBlockBytes) return false;
  if (LoadRecord<uint32_t>(block + offsetof(DescriptionBlock, totalSize)) != size) return false;
  if (LoadRecord<uint32_t>(block + offsetof(DescriptionBlock, storedFormat)) != kStoredDescriptionFormat) return false;
  bool versionEnds = false;
  for (int i = 0; i < 16; ++i) versionEnds = versionEnds || LoadRecord<WCHAR>(block + 2 * i) == 0;
  if (!versionEnds) return false;
  if (scratchBytes < RecordMap::BytesFor(size)) scratch = nullptr;
  BlockChecker checker{block, size, checks, relocating, RecordMap(size, scratch), {}};
  if (!checker.records.Usable()) return false;
  // Constraint records first: option nodes refer to sets that must exist.
  if (!(checker.Constraints() && checker.Options() && checker.Commands() && checker.sound)) return false;
  checker.FixRaw(offsetof(DescriptionBlock, firstConstraintSet));
  return true;
}

}  // namespace

BOOL CheckStoredDescriptionBlock(const BYTE* block, uint64_t size, unsigned checks) {
  return WalkStoredBlock(block, size, checks, nullptr);
}

BOOL CheckAndRelocateStoredBlock(BYTE* block, uint64_t size, unsigned checks, BYTE* scratch, size_t scratchBytes) {
  return WalkStoredBlock(block, size, checks, block, scratch, scratchBytes);
}

size_t StoredBlockScratchBytes(uint64_t size) { return RecordMap::BytesFor(size); }

BOOL IsStoredDescriptionBlockSound(const BYTE* block, uint64_t size) {
  return CheckStoredDescriptionBlock(block, size, 0);
}
