// Engine surfaces: bitmaps with their own bits, device surfaces without, and
// the devices they are associated with.
#include <mutex>
#include <set>
#include "eng_objects.h"
#include "raster/raster.h"
#include "winbase.h"

namespace zolp {

namespace {

// Keeps the engine's surfaces and devices in two sets of live pointers and hands those pointers
// out as handles. A handle is looked up in its set before it is followed, and g_lock guards both
// sets. A surface is allocated, filled in and only then registered, so other threads do not find
// it half made. EngAssociateSurface then ties it to a device, whose record should be set by that
// time because it is copied.
std::mutex g_lock;
// Allocated on first use and never freed, so the set still exists while static objects are
// destroyed at exit.
std::set<EngineSurface*>& Surfaces() {
  static auto* s = new std::set<EngineSurface*>();
  return *s;
}
std::set<EngineDevice*>& Devices() {
  static auto* s = new std::set<EngineDevice*>();
  return *s;
}

// The caller must hold g_lock. The cast pointer is only compared with the set's members, so a null
// or unknown handle gives null without being read.
EngineDevice* FindDevice(HDEV device) {
  auto* d = reinterpret_cast<EngineDevice*>(device);
  return Devices().count(d) ? d : nullptr;
}

// A new surface of the size and format; null with the last error without memory.
EngineSurface* NewSurface(SIZEL size, ULONG format) {
  auto* s = new (std::nothrow) EngineSurface();
  if (!s) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  s->so.sizlBitmap = size;
  s->so.iBitmapFormat = format;
  return s;
}

// Takes g_lock itself, and the mutex is not recursive, so call it without the lock. The handle is
// the record's address, and storing it in hsurf lets SurfaceHooks get from a SURFOBJ back to its
// record.
HSURF Register(EngineSurface* s) {
  std::lock_guard<std::mutex> hold(g_lock);
  Surfaces().insert(s);
  s->so.hsurf = reinterpret_cast<HSURF>(s);
  return s->so.hsurf;
}

}  // namespace

HDEV NewEngineDevice() {
  auto* d = new EngineDevice();
  std::lock_guard<std::mutex> hold(g_lock);
  Devices().insert(d);
  return reinterpret_cast<HDEV>(d);
}

// Surfaces associated earlier keep the dhpdev they were given; only later associations see the new
// record. An unknown handle is ignored.
void SetEngineDeviceRecord(HDEV device, DHPDEV record) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (EngineDevice* d = FindDevice(device)) d->record = record;
}

// Only the pointer is kept: the table must outlive its use by the device and have entries up to
// INDEX_LAST, the highest index FindDriverHook reads.
void SetEngineDeviceHooks(HDEV device, const PFN* hooks) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (EngineDevice* d = FindDevice(device)) d->hooks = hooks;
}

PFN FindDriverHook(const SURFOBJ* surface, ULONG index) {
  if (!surface || index > INDEX_LAST) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  EngineDevice* d = FindDevice(surface->hdev);
  return d && d->hooks ? d->hooks[index] : nullptr;
}

// Goes through hsurf and the live set, so a SURFOBJ whose handle is not registered has no hooks.
FLONG SurfaceHooks(const SURFOBJ* surface) {
  if (!surface) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  auto* s = reinterpret_cast<EngineSurface*>(surface->hsurf);
  return Surfaces().count(s) ? s->hooks : 0;
}

void DeleteEngineDevice(HDEV device) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (EngineDevice* d = FindDevice(device)) {
    Devices().erase(d);
    delete d;
  }
}

// The lock is released on return, so the pointer is good only as long as the caller makes sure
// that nobody deletes the surface.
EngineSurface* FindEngineSurface(HSURF surface) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto* s = reinterpret_cast<EngineSurface*>(surface);
  return Surfaces().count(s) ? s : nullptr;
}

size_t LiveEngineSurfaceCount() {
  std::lock_guard<std::mutex> hold(g_lock);
  return Surfaces().size();
}

}  // namespace zolp

using zolp::EngineSurface;

HBITMAP WINAPI EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  ULONG bpp = zolp::RasterFormatBits(iFormat);
  // lWidth is the bytes per row and must hold all pixels: 10 pixels of 24 bits need 240 bits, so
  // 30 bytes pass and 29 fail. The products are 64-bit so that large sizes do not wrap.
  if (sizl.cx < 0 || sizl.cy < 0 || bpp == 0 || lWidth < 0 ||
      (sizl.cx > 0 && ULONGLONG(lWidth) * 8 < ULONGLONG(sizl.cx) * bpp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EngineSurface* s = zolp::NewSurface(sizl, iFormat);
  if (!s) return nullptr;
  ULONGLONG size = ULONGLONG(lWidth) * ULONGLONG(sizl.cy);
  // Without the caller's bits the surface owns zeroed memory that goes with it. Bits passed in are
  // only pointed at and must outlive the surface.
  if (!pvBits && size) {
    try {
      s->bits.assign(size_t(size), 0);
    } catch (...) {
      delete s;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    pvBits = s->bits.data();
  }
  SURFOBJ& so = s->so;
  so.cjBits = ULONG(size);
  so.pvBits = pvBits;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = USHORT(fl & BMF_TOPDOWN);
  // Rows run down from pvScan0 for a top-down bitmap, up from the last row otherwise.
  if (fl & BMF_TOPDOWN || !pvBits || sizl.cy == 0) {
    so.pvScan0 = pvBits;
    so.lDelta = lWidth;
  } else {
    // With 32-byte rows and 10 of them, pvScan0 is 288 bytes in and lDelta is -32, so the tenth
    // row down starts at pvBits.
    so.pvScan0 = static_cast<BYTE*>(pvBits) + size_t(lWidth) * size_t(sizl.cy - 1);
    so.lDelta = -lWidth;
  }
  return reinterpret_cast<HBITMAP>(zolp::Register(s));
}

HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx < 0 || sizl.cy < 0 || zolp::RasterFormatBits(iFormatCompat) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  EngineSurface* s = zolp::NewSurface(sizl, iFormatCompat);
  if (!s) return nullptr;
  s->so.dhsurf = dhsurf;
  s->so.iType = STYPE_DEVICE;
  return zolp::Register(s);
}

BOOL WINAPI EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  std::lock_guard<std::mutex> hold(zolp::g_lock);
  auto* s = reinterpret_cast<EngineSurface*>(hsurf);
  zolp::EngineDevice* d = zolp::FindDevice(hdev);
  if (!zolp::Surfaces().count(s) || !d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s->so.hdev = hdev;
  s->so.dhpdev = d->record;
  s->hooks = flHooks;
  return TRUE;
}

BOOL WINAPI EngMarkBandingSurface(HSURF hsurf) {
  EngineSurface* s = zolp::FindEngineSurface(hsurf);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s->banding = true;
  return TRUE;
}

BOOL WINAPI EngDeleteSurface(HSURF hsurf) {
  std::lock_guard<std::mutex> hold(zolp::g_lock);
  auto* s = reinterpret_cast<EngineSurface*>(hsurf);
  // Lookup and removal are one step under the lock; a handle not in the set erases nothing and
  // never reaches the delete.
  if (!zolp::Surfaces().erase(s)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete s;
  return TRUE;
}

// No lock is counted: the SURFOBJ is part of the record and lives until EngDeleteSurface, whether
// or not it is unlocked.
SURFOBJ* WINAPI EngLockSurface(HSURF hsurf) {
  EngineSurface* s = zolp::FindEngineSurface(hsurf);
  return s ? &s->so : nullptr;
}

VOID WINAPI EngUnlockSurface(SURFOBJ*) {}
