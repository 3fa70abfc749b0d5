// The engine's own objects behind surface, palette and device handles
// (internal). Handles are the objects' addresses, checked against the live
// set before use, so a stale or foreign handle is refused.
#pragma once
#include <mutex>
#include <set>
#include <vector>
#include "winddi.h"

namespace zolp {

// The live objects of one kind, so that a handle or pointer the engine is
// given is used only while the object it names exists.
template <class T>
class LiveObjects {
 public:
  T* Find(const void* p) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = objects_.find(static_cast<const T*>(p));
    return it == objects_.end() ? nullptr : const_cast<T*>(*it);
  }
  T* Add(T* object) {
    std::lock_guard<std::mutex> hold(lock_);
    objects_.insert(object);
    return object;
  }
  // Forgets and deletes the object; false when it was not live.
  bool Delete(const void* p) {
    T* object = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock_);
      auto it = objects_.find(static_cast<const T*>(p));
      if (it == objects_.end()) return false;
      object = const_cast<T*>(*it);
      objects_.erase(it);
    }
    delete object;
    return true;
  }

 private:
  std::mutex lock_;
  std::set<const T*> objects_;
};

// A device the engine drives: the driver's record once DrvEnablePDEV gave it.
struct EngineDevice {
  DHPDEV record = nullptr;
  const PFN* hooks = nullptr;  // the driver's function table by INDEX_Drv value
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
// The driver's hooks (INDEX_LAST + 1 entries, owned by the caller), through
// which the engine calls back into the driver: brush realization and the
// blits its own drawing breaks into.
void SetEngineDeviceHooks(HDEV device, const PFN* hooks);
// The driver's hook for a surface's device, or null when the surface is not
// associated or the driver lacks it.
PFN FindDriverHook(const SURFOBJ* surface, ULONG index);
// The hooks the driver asked for on the surface (0 for an unknown surface).
FLONG SurfaceHooks(const SURFOBJ* surface);
void DeleteEngineDevice(HDEV device);
// The live surface of a handle, or null.
EngineSurface* FindEngineSurface(HSURF surface);
// The number of live surfaces and palettes, for tests that look for leaks.
size_t LiveEngineSurfaceCount();
size_t LiveEnginePaletteCount();

}  // namespace zolp
