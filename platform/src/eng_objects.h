// The engine's own objects behind surface, palette and device handles
// (internal). Handles are the objects' addresses, checked against the live
// set before use, so a stale or foreign handle is refused.
#pragma once
#include <vector>
#include "winddi.h"

namespace zolp {

// A device the engine drives: the driver's record once DrvEnablePDEV gave it.
struct EngineDevice {
  DHPDEV record = nullptr;
};

struct EngineSurface {
  SURFOBJ so{};
  std::vector<BYTE> bits;  // bitmaps only
  FLONG hooks = 0;         // recorded by EngAssociateSurface
  bool banding = false;    // EngMarkBandingSurface
};

// Engine devices for a driver host: made before DrvEnablePDEV, given the
// driver's record after it.
HDEV NewEngineDevice();
void SetEngineDeviceRecord(HDEV device, DHPDEV record);
void DeleteEngineDevice(HDEV device);
// The live surface of a handle, or null.
EngineSurface* FindEngineSurface(HSURF surface);
// The number of live surfaces and palettes, for tests that look for leaks.
size_t LiveEngineSurfaceCount();
size_t LiveEnginePaletteCount();

}  // namespace zolp
