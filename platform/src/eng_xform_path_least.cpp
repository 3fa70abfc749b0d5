// Least forms of XFORMOBJ and PATHOBJ for text output: the font transform
// and the glyph outlines of the font stand-in.
#include "eng_xform_path_least.h"
#include <algorithm>

namespace zolp {

// Answers transform and path queries by casting the public object to the engine struct that holds
// it as first member. FinishEnginePath derives the curve count, flags and bounds from the runs and
// rewinds the enumeration, so it must run again after the runs change. PATHOBJ_bEnum then hands
// out one run per call.
void FinishEnginePath(EnginePath& path) {
  ULONG curves = 0;
  bool any = false;
  bool beziers = false;
  RECTFX b{};
  for (const auto& run : path.runs) {
    // A run that begins a subpath spends its first point as the start: 7 Bezier points there give
    // 6 / 3 = 2 curves.
    size_t first = (run.flags & PD_BEGINSUBPATH) ? 1 : 0;
    size_t n = run.points.size() > first ? run.points.size() - first : 0;
    curves += ULONG((run.flags & PD_BEZIERS) ? n / 3 : n);
    beziers |= (run.flags & PD_BEZIERS) != 0;
    for (const POINTFIX& p : run.points) {
      if (!any) {
        b = {p.x, p.y, p.x, p.y};
        any = true;
      }
      b.xLeft = std::min(b.xLeft, p.x);
      b.yTop = std::min(b.yTop, p.y);
      b.xRight = std::max(b.xRight, p.x);
      b.yBottom = std::max(b.yBottom, p.y);
    }
  }
  path.po.cCurves = curves;
  path.po.fl = beziers ? PO_BEZIERS : 0;
  path.bounds = b;
  path.next = 0;
}

}  // namespace zolp

ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  if (!pxo) return DDI_ERROR;
  const XFORML& m = reinterpret_cast<zolp::EngineXform*>(pxo)->m;
  if (pxform) *pxform = m;
  if (m.eM12 == 0 && m.eM21 == 0) {
    // An offset matters only at unit scale; a scale of 2 with an offset is still GX_SCALE.
    if (m.eM11 == 1 && m.eM22 == 1) return (m.eDx == 0 && m.eDy == 0) ? GX_IDENTITY : GX_OFFSET;
    return GX_SCALE;
  }
  return GX_GENERAL;
}

VOID WINAPI PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (ppo) reinterpret_cast<zolp::EnginePath*>(ppo)->next = 0;
}

BOOL WINAPI PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (!ppo || !ppd) return FALSE;
  auto* path = reinterpret_cast<zolp::EnginePath*>(ppo);
  if (path->next >= path->runs.size()) {
    *ppd = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  auto& run = path->runs[path->next++];
  ppd->flags = run.flags;
  ppd->count = ULONG(run.points.size());
  ppd->pptfx = run.points.data();
  // FALSE can come with the last run's data, so callers must use the data before testing the
  // result.
  return path->next < path->runs.size() ? TRUE : FALSE;
}

VOID WINAPI PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (!ppo || !prectfx) return;
  *prectfx = reinterpret_cast<zolp::EnginePath*>(ppo)->bounds;
}
