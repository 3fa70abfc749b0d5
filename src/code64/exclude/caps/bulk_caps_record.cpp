// The bulk capability record: every capability of the printer's supported
// status items gathered into one 1144-byte record that the caller reads and
// gives back. The record lies below 4 GB, because its address is answered
// in 32 bits; the arrays it points to are global memory.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <set>

#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"

namespace {

constexpr size_t kBitmapPointerAt = 0;
constexpr size_t kVersion6MembersAt = 468;
constexpr int32_t kApiVersionSecondPart = 6;
constexpr uint32_t kCapsEmulations = 45;
constexpr uint32_t kLastCapsId = 282;

enum class MemberKind : uint8_t { Answer,
                                  Point,
                                  List };

// One member of the record.
struct BulkMember {
  uint32_t caps;
  MemberKind kind;
  uint16_t at;          // the answer, point or count
  uint16_t pointerAt;   // lists: the array's address
  uint16_t entryBytes;  // lists: bytes of one entry; points: bytes of the point
  uint16_t statusItem;  // the item whose support bit gates the member
  uint8_t minimumApi;
  uint16_t needs;  // a capability whose answer must not be 0
};

#define ZOLP_BULK_ANSWER(caps, at, item, api, needs) {caps, MemberKind::Answer, at, 0, 0, item, api, needs},
#define ZOLP_BULK_POINT(caps, at, bytes, item, api) {caps, MemberKind::Point, at, 0, bytes, item, api, 0},
#define ZOLP_BULK_LIST(caps, at, pointerAt, bytes, item, api, needs) \
  {caps, MemberKind::List, at, pointerAt, bytes, item, api, needs},
constexpr BulkMember kMembers[] = {
#include "exclude/caps/bulk_caps.def"
};
#undef ZOLP_BULK_ANSWER
#undef ZOLP_BULK_POINT
#undef ZOLP_BULK_LIST

// The order in which the capabilities are asked (after the status bitmap);
// from 66 on only at API version 6 or later.
constexpr uint16_t kQuestionOrder[] = {
    1, 2, 3, 4, 5, 127, 6, 7, 8, 107, 9, 10, 11, 12, 13, 14, 124, 125, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    105, 106, 25, 26, 27, 28, 29, 103, 104, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
    47, 48, 101, 102, 49, 50, 51, 52, 53, 54, 55, 56, 57,
    66, 67, 60, 257, 61, 62, 258, 259, 63, 260, 261, 64, 262, 263, 65, 264, 265, 270, 266, 267, 268, 269, 271,
    272, 69, 273, 274, 275, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 84, 85, 86, 87, 88, 89, 90, 91,
    92, 93, 94, 95, 96, 97, 98, 99, 100, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
    122, 123, 83, 276, 277, 278, 279, 280, 281, 282, 126};

constexpr bool MembersInOffsetOrder() {
  for (size_t i = 1; i < std::size(kMembers); ++i)
    if (kMembers[i].at <= kMembers[i - 1].at) return false;
  return true;
}
constexpr size_t CountLists() {
  size_t n = 0;
  for (const BulkMember& m : kMembers) n += m.kind == MemberKind::List ? 1 : 0;
  return n;
}
static_assert(std::size(kMembers) == 150 && std::size(kQuestionOrder) == std::size(kMembers));
static_assert(MembersInOffsetOrder() && kMembers[std::size(kMembers) - 1].pointerAt + 8 == kBulkCapsRecordBytes);
// Fifty arrays and the status bitmap: the 51 pointer members.
static_assert(CountLists() == 50);

const BulkMember* FindMember(uint32_t caps) {
  for (const BulkMember& m : kMembers)
    if (m.caps == caps) return &m;
  return nullptr;
}

// Records handed out and not yet given back: made with the first, let go
// with the last, so that the library unloaded leaves no set behind.
std::mutex g_liveLock;
std::set<uintptr_t>* g_live = nullptr;

void* ReadPointer(const BYTE* record, size_t at) {
  void* p;
  std::memcpy(&p, record + at, sizeof p);
  return p;
}

void WritePointer(BYTE* record, size_t at, const void* p) { std::memcpy(record + at, &p, sizeof p); }

void PutInt(BYTE* record, size_t at, int32_t value) { std::memcpy(record + at, &value, 4); }

// Frees the bitmap, every array and the record.
void ReleaseRecord(BYTE* record) {
  if (void* bitmap = ReadPointer(record, kBitmapPointerAt)) GlobalFree(bitmap);
  for (const BulkMember& m : kMembers)
    if (m.kind == MemberKind::List)
      if (void* array = ReadPointer(record, m.pointerAt)) GlobalFree(array);
  FreeBelow4GB(record);
}

class BulkBuilder {
 public:
  BulkBuilder(SettingsContext* ctx, BYTE* record) : ctx_(ctx), record_(record) {}

  bool FetchBitmap() {
    int32_t bytes = GetCapsOfContext(ctx_, 0, nullptr);
    if (bytes < 1) return false;
    auto* bitmap = static_cast<BYTE*>(GlobalAlloc(GPTR, size_t(bytes)));
    if (!bitmap) return false;
    WritePointer(record_, kBitmapPointerAt, bitmap);
    if (GetCapsOfContext(ctx_, 0, bitmap) < 1) return false;
    bitmap_ = bitmap;
    bitmapBytes_ = bytes;
    return true;
  }

  // Asks one capability into its member; false on a failure of the build.
  bool Ask(const BulkMember& m) {
    if (!IsGated(m)) return true;
    if (m.needs && answers_[m.needs] == 0) return true;
    switch (m.kind) {
      case MemberKind::Answer: {
        int32_t answer = GetCapsOfContext(ctx_, m.caps, nullptr);
        answers_[m.caps] = answer;
        PutInt(record_, m.at, answer);
        return true;
      }
      case MemberKind::Point: {
        BYTE point[8] = {};
        GetCapsOfContext(ctx_, m.caps, point);
        std::memcpy(record_ + m.at, point, m.entryBytes);
        return true;
      }
      case MemberKind::List:
        return AskList(m);
    }
    return false;
  }

 private:
  bool IsGated(const BulkMember& m) const {
    int32_t api = GetCurrentApiVersion();
    if (m.at >= kVersion6MembersAt && api < kApiVersionSecondPart) return false;
    if (api < m.minimumApi) return false;
    return m.statusItem <= uint32_t(bitmapBytes_) * 8 && TestItemBit(bitmap_, m.statusItem, bitmapBytes_);
  }

  bool AskList(const BulkMember& m) {
    int32_t count = GetCapsOfContext(ctx_, m.caps, nullptr);
    if (count == 0) return !m.needs;
    if (count < 0) return m.caps == kCapsEmulations && HasModelVariantOne(ctx_);
    void* array = GlobalAlloc(GPTR, size_t(count) * m.entryBytes);
    if (!array) return false;
    int32_t written = GetCapsOfContext(ctx_, m.caps, array);
    if (written < 1) {
      GlobalFree(array);
      return false;
    }
    PutInt(record_, m.at, written);
    WritePointer(record_, m.pointerAt, array);
    return true;
  }

  SettingsContext* ctx_;
  BYTE* record_;
  const BYTE* bitmap_ = nullptr;
  int32_t bitmapBytes_ = 0;
  int32_t answers_[kLastCapsId + 1] = {};
};

}  // namespace

int32_t BuildBulkCapsRecord(SettingsContext* ctx) {
  auto* record = static_cast<BYTE*>(AllocateBelow4GB(kBulkCapsRecordBytes));
  if (!record) return 0;
  std::memset(record, 0, kBulkCapsRecordBytes);
  BulkBuilder builder(ctx, record);
  bool built = builder.FetchBitmap();
  for (size_t i = 0; built && i < std::size(kQuestionOrder); ++i) {
    const BulkMember* member = FindMember(kQuestionOrder[i]);
    built = member && builder.Ask(*member);
  }
  if (!built) {
    ReleaseRecord(record);
    SetContextApiLastError(ctx, kApiErrorFailed);
    return 0;
  }
  {
    std::lock_guard<std::mutex> hold(g_liveLock);
    if (!g_live) g_live = new (std::nothrow) std::set<uintptr_t>();
    if (!g_live) {
      ReleaseRecord(record);
      SetContextApiLastError(ctx, kApiErrorFailed);
      return 0;
    }
    g_live->insert(reinterpret_cast<uintptr_t>(record));
  }
  return int32_t(uint32_t(reinterpret_cast<uintptr_t>(record)));
}

int32_t FreeBulkCapsRecord(void* record) {
  if (!record) return 1;
  {
    // Only a record this library handed out, and only once.
    std::lock_guard<std::mutex> hold(g_liveLock);
    if (!g_live || g_live->erase(reinterpret_cast<uintptr_t>(record)) == 0) return 1;
    if (g_live->empty()) {
      delete g_live;
      g_live = nullptr;
    }
  }
  ReleaseRecord(static_cast<BYTE*>(record));
  return 1;
}
