// Path records: one pass over the engine's enumeration straight into a
// worst-case reservation, trimmed to the record afterwards. Every write is
// checked against the reservation: a path whose data is malformed or larger
// than its curve count promised is taken back whole.
#include <vector>
#include "gr64/device/pdev.h"
#include "gr64/drawing/paths.h"
#include "gr64/stream/block_format.h"
#include "gr64/stream/stream_bytes.h"

namespace {

constexpr DWORD kLineBytes = 12;
constexpr DWORD kCurveBytes = 28;
constexpr DWORD kSubpathHeadBytes = 12;  // segment count and start point
// Reservations beyond this are refused: the record's length must fit 32 bits
// with room to spare.
constexpr ULONGLONG kLargestReservation = 0x40000000;

// What one pass over a path (or a sub-path) wrote.
struct PathTally {
  DWORD lines = 0, curves = 0, subpaths = 0;
  bool closed = false;  // a PD_CLOSEFIGURE was met
  bool many = false;    // a sub-path ended while more data followed
};

// Writes sub-paths from `at` up to `end`; the position after them, or null.
// With `one`, stops after the first sub-path that ends (more is set when
// data is left for a later call).
class PathEmitter {
 public:
  PathEmitter(Pdev* pdev, BYTE* at, BYTE* end, LONG dx, LONG dy) : pdev_(pdev), at_(at), end_(end), dx_(dx), dy_(dy) {}

  // Feeds one PATHDATA; false for malformed data or no room.
  bool Feed(const PATHDATA& pd, bool moreFollows) {
    const POINTFIX* pts = pd.pptfx;
    ULONG count = pd.count;
    if (pd.flags & PD_BEGINSUBPATH) {
      if (count == 0 || !pts) return false;
      if (countAt_) {
        EndSubpath();
        tally.many = true;
      }
      if (!Room(kSubpathHeadBytes)) return false;
      countAt_ = at_;
      PutU32(at_, 0);
      PutU32(at_ + 4, DWORD(pts[0].x + dx_));
      PutU32(at_ + 8, DWORD(pts[0].y + dy_));
      at_ += kSubpathHeadBytes;
      segments_ = 0;
      ++tally.subpaths;
      ++pts;
      --count;
    } else if (!countAt_ || (count && !pts)) {
      return false;  // points with no sub-path to go into
    }
    PATHDATA rest{pd.flags, count, const_cast<POINTFIX*>(pts)};
    if (pd.flags & PD_BEZIERS) {
      if (count % 3 || !Room(count / 3 * kCurveBytes)) return false;
      at_ = WriteCurveSegments(pdev_, at_, &rest, dx_, dy_);
      segments_ += count / 3;
      tally.curves += count / 3;
    } else {
      if (!Room(count * kLineBytes)) return false;
      at_ = WriteLineSegments(pdev_, at_, &rest, dx_, dy_);
      segments_ += count;
      tally.lines += count;
    }
    if (pd.flags & PD_CLOSEFIGURE) tally.closed = subpathClosed_ = true;
    if (pd.flags & PD_ENDSUBPATH) {
      EndSubpath();
      if (moreFollows) tally.many = true;
    }
    return true;
  }

  // Ends a sub-path the engine left open.
  void Finish() {
    if (countAt_) EndSubpath();
  }

  BYTE* at() const { return at_; }
  bool subpathEnded() const { return ended_; }
  bool lastSubpathClosed() const { return lastClosed_; }

  PathTally tally;

 private:
  bool Room(ULONGLONG bytes) const { return bytes <= ULONGLONG(end_ - at_); }
  void EndSubpath() {
    PutU32(countAt_, segments_);
    countAt_ = nullptr;
    ended_ = true;
    lastClosed_ = subpathClosed_;
    subpathClosed_ = false;
  }

  Pdev* pdev_;
  BYTE* at_;
  BYTE* end_;
  LONG dx_, dy_;
  BYTE* countAt_ = nullptr;
  DWORD segments_ = 0;
  bool subpathClosed_ = false, lastClosed_ = false, ended_ = false;
};

DWORD WordCount(const PathTally& t, bool many) {
  return 3 * t.lines + 7 * t.curves + 3 * t.subpaths + (many ? 1 : 0);
}

void PutPathHeader(BYTE* record, bool curves, BYTE modeByte, DWORD length, PATHOBJ* path, DWORD words) {
  RECTFX b{};
  PATHOBJ_vGetBounds(path, &b);
  PutRecordHead(record, curves ? kRecordPathCurves : kRecordPathLines, 0, modeByte, 0);
  PutU32(record + offsetof(PathRecordHeader, length), length);
  const LONG bounds[4] = {b.xLeft >> 4, b.yTop >> 4, b.xRight >> 4, b.yBottom >> 4};
  for (int i = 0; i < 4; ++i) PutU32(record + offsetof(PathRecordHeader, bounds) + 4 * i, DWORD(bounds[i]));
  PutU32(record + offsetof(PathRecordHeader, words), words);
}

// 40 n + extra, or 0 when that is too large to reserve.
DWORD WorstCase(ULONG curves, DWORD extra) {
  ULONGLONG size = 40ull * curves + extra;
  return size > kLargestReservation ? 0 : DWORD(size);
}

// Curves and lines of each sub-path, for the per-sub-path records.
bool CountSubpaths(PATHOBJ* path, std::vector<ULONG>& curves) {
  PATHOBJ_vEnumStart(path);
  PATHDATA pd;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.flags & PD_BEGINSUBPATH) curves.push_back(0);
    if (curves.empty()) return pd.count == 0 && !more;
    ULONG points = pd.count - ((pd.flags & PD_BEGINSUBPATH) && pd.count ? 1 : 0);
    curves.back() += (pd.flags & PD_BEZIERS) ? points / 3 : points;
  }
  return true;
}

}  // namespace

BYTE* ReservePathRecord(Pdev* pdev, ULONG curves, DWORD* size) {
  DWORD n = WorstCase(curves, 40);
  if (size) *size = n;
  return n ? ReserveRecord(&pdev->stream, n) : nullptr;
}

BYTE* AllocatePathBuffer(Pdev* pdev, ULONG curves, DWORD* size) {
  DWORD n = WorstCase(curves, 16);
  if (size) *size = n;
  return n ? static_cast<BYTE*>(DevicePoolAlloc(pdev->pool, n)) : nullptr;
}

BYTE* WriteLineSegments(Pdev*, BYTE* at, const PATHDATA* data, LONG dx, LONG dy) {
  for (ULONG i = 0; i < data->count; ++i) {
    PutU32(at, kSegmentLine);
    PutU32(at + 4, DWORD(data->pptfx[i].x + dx));
    PutU32(at + 8, DWORD(data->pptfx[i].y + dy));
    at += kLineBytes;
  }
  return at;
}

BYTE* WriteCurveSegments(Pdev*, BYTE* at, const PATHDATA* data, LONG dx, LONG dy) {
  for (ULONG i = 0; i + 2 < data->count; i += 3) {
    PutU32(at, kSegmentCurve);
    for (int k = 0; k < 3; ++k) {
      PutU32(at + 4 + 8 * k, DWORD(data->pptfx[i + k].x + dx));
      PutU32(at + 8 + 8 * k, DWORD(data->pptfx[i + k].y + dy));
    }
    at += kCurveBytes;
  }
  return at;
}

BYTE* WritePathRecord(Pdev* pdev, PATHOBJ* path, BYTE mode) {
  if (!path) return nullptr;
  DWORD size = 0;
  BYTE* record = ReservePathRecord(pdev, path->cCurves, &size);
  if (!record) return nullptr;
  PathEmitter emit(pdev, record + sizeof(PathRecordHeader), record + size, 0, 0);
  PATHOBJ_vEnumStart(path);
  PATHDATA pd;
  bool more = true, ok = true;
  while (ok && more) {
    more = PATHOBJ_bEnum(path, &pd);
    // An empty path comes as one batch without points.
    if (pd.count == 0 && !more && emit.tally.subpaths == 0 && !(pd.flags & PD_BEGINSUBPATH)) break;
    ok = emit.Feed(pd, more);
  }
  emit.Finish();
  if (!ok || emit.tally.subpaths == 0) {
    TrimLastRecord(&pdev->stream, record);
    return nullptr;
  }
  const PathTally& t = emit.tally;
  if (mode == kPathStroke && t.closed && t.many) {
    // A stroke of several figures, one of them closed: one record each.
    TrimLastRecord(&pdev->stream, record);
    return WritePathRecordPerSubpath(pdev, path, mode);
  }
  BYTE modeByte = BYTE(mode | (t.many ? kPathManySubpaths : 0) | (t.closed ? kPathClosed : 0));
  DWORD length = RoundUp4(size_t(emit.at() - record));
  PutPathHeader(record, t.curves != 0, modeByte, length, path, WordCount(t, t.many));
  TrimLastRecord(&pdev->stream, record + length);
  return record;
}

BYTE* WritePathRecordPerSubpath(Pdev* pdev, PATHOBJ* path, BYTE mode) {
  if (!path) return nullptr;
  // Each record is reserved for its own sub-path's curves: reserving for the
  // whole path every time would take a fresh block per sub-path.
  std::vector<ULONG> curves;
  if (!CountSubpaths(path, curves) || curves.empty()) return nullptr;
  PATHOBJ_vEnumStart(path);
  BYTE* first = nullptr;
  bool anyCurve = false, more = true;
  PATHDATA pd{};
  bool pending = false;  // pd holds a batch not yet fed
  for (size_t s = 0; s < curves.size(); ++s) {
    DWORD size = 0;
    BYTE* record = ReservePathRecord(pdev, curves[s], &size);
    if (!record) return nullptr;
    PathEmitter emit(pdev, record + sizeof(PathRecordHeader), record + size, 0, 0);
    bool ok = true;
    while (ok && !emit.subpathEnded()) {
      if (!pending) {
        if (!more) break;
        more = PATHOBJ_bEnum(path, &pd);
      }
      // The next sub-path's first batch belongs to the next record.
      if ((pd.flags & PD_BEGINSUBPATH) && emit.tally.subpaths) {
        pending = true;
        break;
      }
      pending = false;
      ok = emit.Feed(pd, more);
    }
    emit.Finish();
    if (!ok || emit.tally.subpaths == 0) {
      TrimLastRecord(&pdev->stream, record);
      return nullptr;
    }
    anyCurve |= emit.tally.curves != 0;
    BYTE modeByte = BYTE(mode | (emit.lastSubpathClosed() ? kPathClosed : 0));
    DWORD length = RoundUp4(size_t(emit.at() - record));
    PutPathHeader(record, anyCurve, modeByte, length, path, WordCount(emit.tally, false));
    TrimLastRecord(&pdev->stream, record + length);
    if (!first) first = record;
  }
  return first;
}

DWORD WritePathData(Pdev* pdev, PATHOBJ* path, BOOL* closed, BYTE* buffer, LONG dx, LONG dy) {
  if (!path || !buffer) return 0;
  DWORD size = WorstCase(path->cCurves, 16);
  if (!size) return 0;
  PathEmitter emit(pdev, buffer + 4, buffer + size, dx, dy);
  PATHOBJ_vEnumStart(path);
  PATHDATA pd;
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &pd);
    if (pd.count == 0 || !emit.Feed(pd, more)) return 0;
  }
  emit.Finish();
  if (closed) *closed = emit.tally.closed ? TRUE : FALSE;
  PutU32(buffer, WordCount(emit.tally, emit.tally.many));
  return RoundUp4(size_t(emit.at() - buffer));
}
