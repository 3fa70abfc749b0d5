// Owners of engine objects (internal) for the host and the tests that make
// them: each frees its object the engine's way when it goes.
#pragma once
#include <memory>
#include "eng_brush.h"
#include "eng_xform.h"
#include "winddi.h"

namespace zolp {

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};
struct ClipDeleter {
  void operator()(CLIPOBJ* c) const { EngDeleteClip(c); }
};
struct BrushDeleter {
  void operator()(BRUSHOBJ* b) const { DeleteBrush(b); }
};
struct XformDeleter {
  void operator()(XFORMOBJ* x) const { DeleteXform(x); }
};
using PathOwner = std::unique_ptr<PATHOBJ, PathDeleter>;
using ClipOwner = std::unique_ptr<CLIPOBJ, ClipDeleter>;
using BrushOwner = std::unique_ptr<BRUSHOBJ, BrushDeleter>;
using XformOwner = std::unique_ptr<XFORMOBJ, XformDeleter>;

}  // namespace zolp
