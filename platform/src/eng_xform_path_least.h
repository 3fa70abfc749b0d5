// The objects behind the least XFORMOBJ and PATHOBJ (internal): a fixed
// transform, and a path held as runs of points the way PATHOBJ_bEnum hands
// them out.
#pragma once
#include <vector>
#include "winddi.h"

namespace zolp {

struct EngineXform {
  XFORMOBJ xo{};  // first, so the object's address is the XFORMOBJ's
  XFORML m{};
};

struct EnginePath {
  PATHOBJ po{};   // first, likewise
  struct Run {
    FLONG flags;
    std::vector<POINTFIX> points;
  };
  std::vector<Run> runs;
  size_t next = 0;
  RECTFX bounds{};
};

// Bounds and cCurves from the runs: each line point and each Bezier point
// triple is one curve.
void FinishEnginePath(EnginePath& path);

}  // namespace zolp
