// Paths: built with move, line, curve and close calls, enumerated in
// batches of at most kPathEnumBatch points, each batch of one run kind.
#include "eng_path.h"
#include <algorithm>
#include "eng_objects.h"
#include "winbase.h"

namespace zolp {

namespace {

// Stores a path as figures of line and curve runs and hands them out in pieces. A move begins a
// figure, the line and curve calls extend it while it is open, and a close ends it, after which a
// new move is needed. Enumeration works in two steps: the start call cuts the figures into batches
// of indexes, then each further call copies one batch into the path's scratch buffer. Every call
// first looks the path up among the live ones, so a foreign pointer finds nothing.
struct Batch {
  size_t figure, run, first, count;  // points [first, first + count) of the run
  bool withStart;                    // the figure's start point goes first
};

// The public record must stay the first member: lookup and deletion take the driver's PATHOBJ
// address as the address of the whole object.
struct EnginePath {
  PATHOBJ po{};
  std::vector<PathFigure> figures;
  bool open = false;           // the last figure takes more segments
  std::vector<Batch> batches;  // from PATHOBJ_vEnumStart
  size_t next = 0;
  std::vector<POINTFIX> scratch;  // the points of the last batch handed out
};

LiveObjects<EnginePath>& Paths() {
  static auto* s = new LiveObjects<EnginePath>();
  return *s;
}

EnginePath* FindPath(PATHOBJ* path) { return Paths().Find(path); }

// Appends points to the open figure as a run of the kind given.
BOOL AddPoints(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx, bool curves) {
  EnginePath* p = FindPath(ppo);
  // Curves come as two control points and an end point, so their count must divide by three. A
  // null array passes only with a count of zero.
  if (!p || !p->open || (cptfx && !pptfx) || (curves && cptfx % 3)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!cptfx) return TRUE;
  PathFigure& f = p->figures.back();
  // Calls of the same kind extend one run: two line calls with 2 and 3 points leave a single run
  // of 5.
  if (f.runs.empty() || f.runs.back().curves != curves) f.runs.push_back({curves, {}});
  f.runs.back().points.insert(f.runs.back().points.end(), pptfx, pptfx + cptfx);
  // Each line point counts as one, each three curve points as one.
  p->po.cCurves += curves ? cptfx / 3 : cptfx;
  if (curves) p->po.fl |= PO_BEZIERS;
  return TRUE;
}

}  // namespace

// The result points into the path itself, so it must not be used after EngDeletePath.
const std::vector<PathFigure>* PathFigures(PATHOBJ* path) {
  EnginePath* p = FindPath(path);
  return p ? &p->figures : nullptr;
}

}  // namespace zolp

using zolp::EnginePath;

PATHOBJ* WINAPI EngCreatePath() {
  auto* p = new (std::nothrow) EnginePath();
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &zolp::Paths().Add(p)->po;
}

VOID WINAPI EngDeletePath(PATHOBJ* ppo) { zolp::Paths().Delete(ppo); }

BOOL WINAPI PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  EnginePath* p = zolp::FindPath(ppo);
  if (!p) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A figure still without segments is only moved.
  if (p->open && p->figures.back().runs.empty()) {
    p->figures.back().start = ptfx;
    return TRUE;
  }
  // An earlier figure that was never closed stays as it is, with `closed` false.
  p->figures.push_back({ptfx, {}, false});
  p->open = true;
  return TRUE;
}

BOOL WINAPI PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  return zolp::AddPoints(ppo, pptfx, cptfx, false);
}

BOOL WINAPI PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  return zolp::AddPoints(ppo, pptfx, cptfx, true);
}

BOOL WINAPI PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  EnginePath* p = zolp::FindPath(ppo);
  if (!p || !p->open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  p->figures.back().closed = true;
  p->open = false;
  return TRUE;
}

// Must come before PATHOBJ_bEnum, and again to restart. Points added afterwards are not in the
// batches until the next start.
VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  EnginePath* p = zolp::FindPath(ppo);
  if (!p) return;
  p->batches.clear();
  p->next = 0;
  for (size_t f = 0; f < p->figures.size(); ++f) {
    const zolp::PathFigure& fig = p->figures[f];
    // A move without segments still yields a batch, holding just the start point.
    if (fig.runs.empty()) {
      p->batches.push_back({f, 0, 0, 0, true});
      continue;
    }
    bool withStart = true;
    for (size_t r = 0; r < fig.runs.size(); ++r) {
      const zolp::PathRun& run = fig.runs[r];
      for (size_t at = 0; at < run.points.size();) {
        // The start point takes one of the 31 places, and curves are never split. A figure of 70
        // line points gives batches of 30, 31 and 9; a curve batch holds at most 30 run points
        // either way.
        size_t room = zolp::kPathEnumBatch - (withStart ? 1 : 0);
        if (run.curves) room -= room % 3;
        size_t n = std::min(room, run.points.size() - at);
        p->batches.push_back({f, r, at, n, withStart});
        withStart = false;
        at += n;
      }
    }
  }
}

// The result says whether more batches follow, so the last batch is delivered together with FALSE
// and the caller must use the data before testing it. A path without batches gives a zeroed
// record.
BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  EnginePath* p = zolp::FindPath(ppo);
  if (!ppd) return FALSE;
  *ppd = PATHDATA{};
  if (!p || p->next >= p->batches.size()) return FALSE;
  const zolp::Batch& b = p->batches[p->next++];
  const zolp::PathFigure& fig = p->figures[b.figure];
  // The buffer is reused, so the points of one batch last only until the next call.
  p->scratch.clear();
  FLONG flags = 0;
  if (b.withStart) {
    flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
    p->scratch.push_back(fig.start);
  }
  if (!fig.runs.empty()) {
    const zolp::PathRun& run = fig.runs[b.run];
    p->scratch.insert(p->scratch.end(), run.points.begin() + b.first, run.points.begin() + b.first + b.count);
    if (run.curves) flags |= PD_BEZIERS;
  }
  // Batches lie in figure order, so a change of figure in the next one marks the end; only that
  // last batch carries the close flag.
  bool lastOfFigure = p->next >= p->batches.size() || p->batches[p->next].figure != b.figure;
  if (lastOfFigure) flags |= PD_ENDSUBPATH | (fig.closed ? PD_CLOSEFIGURE : 0);
  ppd->flags = flags;
  ppd->count = ULONG(p->scratch.size());
  ppd->pptfx = p->scratch.data();
  return p->next < p->batches.size();
}

// Curve control points are included, so the box surely holds the curve but may be larger than it.
// A path without figures gives all zeros.
VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  if (!prectfx) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  EnginePath* p = zolp::FindPath(ppo);
  if (!p) return;
  bool first = true;
  auto take = [&](const POINTFIX& pt) {
    // The first point sets the box; growing it from the zeroed record would always take in the
    // origin.
    if (first) {
      *prectfx = {pt.x, pt.y, pt.x, pt.y};
      first = false;
      return;
    }
    prectfx->xLeft = std::min(prectfx->xLeft, pt.x);
    prectfx->yTop = std::min(prectfx->yTop, pt.y);
    prectfx->xRight = std::max(prectfx->xRight, pt.x);
    prectfx->yBottom = std::max(prectfx->yBottom, pt.y);
  };
  for (const zolp::PathFigure& f : p->figures) {
    take(f.start);
    for (const zolp::PathRun& r : f.runs)
      for (const POINTFIX& pt : r.points) take(pt);
  }
}
