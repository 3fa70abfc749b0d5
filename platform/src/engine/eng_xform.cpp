// Transform objects and XFORMOBJ_iGetXform.
#include "eng_xform.h"
#include <new>
#include "eng_objects.h"

namespace zolp {

namespace {

// Keeps matrices behind XFORMOBJ pointers for drawing calls. NewXform adds a record to a live set,
// and the readers look the pointer up there before using it. For an unknown pointer XformMatrix
// gives the identity, while XFORMOBJ_iGetXform gives DDI_ERROR and leaves the output alone.
struct EngineXform {
  XFORMOBJ xo{};
  XFORML m{};
};

LiveObjects<EngineXform>& Xforms() {
  static auto* s = new LiveObjects<EngineXform>();
  return *s;
}

EngineXform* FindXform(XFORMOBJ* xform) { return Xforms().Find(xform); }

}  // namespace

XFORMOBJ* NewXform(const XFORML& matrix) {
  auto* x = new (std::nothrow) EngineXform();
  if (!x) return nullptr;
  x->m = matrix;
  return &Xforms().Add(x)->xo;
}

void DeleteXform(XFORMOBJ* xform) { Xforms().Delete(xform); }

XFORML XformMatrix(XFORMOBJ* xform) {
  EngineXform* x = FindXform(xform);
  return x ? x->m : XFORML{1, 0, 0, 1, 0, 0};
}

}  // namespace zolp

ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  zolp::EngineXform* x = zolp::FindXform(pxo);
  if (!x) return DDI_ERROR;
  const XFORML& m = x->m;
  if (pxform) *pxform = m;
  // The comparisons are exact. An offset is told apart only for a unit matrix: eM11 = 2 with eDx =
  // 5 is still GX_SCALE.
  bool unit = m.eM11 == 1 && m.eM22 == 1 && m.eM12 == 0 && m.eM21 == 0;
  bool moved = m.eDx != 0 || m.eDy != 0;
  if (unit) return moved ? GX_OFFSET : GX_IDENTITY;
  return m.eM12 == 0 && m.eM21 == 0 ? GX_SCALE : GX_GENERAL;
}
