// The engine's path object (internal): figures of line and curve runs in
// 28.4 fixed point, enumerated in batches as PATHDATA.
#pragma once
#include <vector>
#include "winddi.h"

namespace zolp {

struct PathRun {
  bool curves;  // three points per curve
  std::vector<POINTFIX> points;
};

struct PathFigure {
  POINTFIX start;
  std::vector<PathRun> runs;
  bool closed = false;
};

// How many points one PATHDATA carries at most.
constexpr ULONG kPathEnumBatch = 31;

// The figures of a path made by EngCreatePath (or CLIPOBJ_ppoGetPath); null
// for a foreign object.
const std::vector<PathFigure>* PathFigures(PATHOBJ* path);

}  // namespace zolp
