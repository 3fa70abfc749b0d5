// The engine's calls into a printer graphics driver, in the order the
// engine makes them.
#include "driver_host.h"
#include "eng_objects.h"
#include "winbase.h"
#include "winmodule.h"

namespace zolp {

namespace {

// Takes a printer driver from load to unload. Loading copies the driver's function table into an
// array indexed by function number, and later calls look their hook up there and cast it to one of
// these types. A context is built as device, then record, then surface, and torn down in the
// reverse order. The job calls pass the context's surface to the driver. A context keeps a pointer
// to its GraphicsDriver, so the driver must stay loaded, and its struct in place, until the
// context is deleted.
typedef BOOL (*EnableDriverProc)(ULONG, ULONG, DRVENABLEDATA*);
typedef VOID (*DisableDriverProc)();
typedef DHPDEV (*EnablePdevProc)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                 HANDLE);
typedef VOID (*CompletePdevProc)(DHPDEV, HDEV);
typedef VOID (*DisablePdevProc)(DHPDEV);
typedef BOOL (*ResetPdevProc)(DHPDEV, DHPDEV);
typedef HSURF (*EnableSurfaceProc)(DHPDEV);
typedef VOID (*DisableSurfaceProc)(DHPDEV);
typedef BOOL (*StartDocProc)(SURFOBJ*, LPWSTR, DWORD);
typedef BOOL (*SurfaceProc)(SURFOBJ*);
typedef BOOL (*EndDocProc)(SURFOBJ*, FLONG);
typedef ULONG (*EscapeProc)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

// Null both without a driver and for an empty table slot, so callers need one test. The index must
// not exceed INDEX_LAST, as it is not checked here.
template <class T>
T Hook(const DeviceContextHost& dc, ULONG index) {
  // Through the one function type that converts to every other without a warning.
  return dc.driver ? reinterpret_cast<T>(reinterpret_cast<void (*)()>(dc.driver->hooks[index])) : nullptr;
}

// The error pointer may be null, in which case the message is dropped.
std::string Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return message;
}

// A record for the context's device; the device is made first when missing.
DHPDEV EnableRecord(DeviceContextHost& dc, HDEV device, const DEVMODEW* devmode, const WCHAR* deviceName,
                    HANDLE printer, GDIINFO& gdi, DEVINFO& dev) {
  // The device has to exist by now, because the driver is handed its handle in this call. A null
  // return leaves the device for the caller to delete.
  auto enable = Hook<EnablePdevProc>(dc, INDEX_DrvEnablePDEV);
  if (!enable) return nullptr;
  // The driver takes a writable string, so it gets a local copy, which is gone once this function
  // returns.
  std::u16string name = deviceName ? deviceName : u"";
  DHPDEV record = enable(const_cast<DEVMODEW*>(devmode), nullptr, HS_DDI_MAX, dc.patterns, sizeof(GDIINFO),
                         reinterpret_cast<ULONG*>(&gdi), sizeof(DEVINFO), &dev, device, name.data(), printer);
  if (!record) return nullptr;
  // The device gets its record before DrvCompletePDEV runs, so the two are already linked when the
  // driver is told of the device.
  SetEngineDeviceRecord(device, record);
  if (auto complete = Hook<CompletePdevProc>(dc, INDEX_DrvCompletePDEV)) complete(record, device);
  return record;
}

void DisableRecord(DeviceContextHost& dc, DHPDEV record) {
  if (auto disable = Hook<DisablePdevProc>(dc, INDEX_DrvDisablePDEV)) disable(record);
}

void DisableSurface(DeviceContextHost& dc, DHPDEV record) {
  if (auto disable = Hook<DisableSurfaceProc>(dc, INDEX_DrvDisableSurface)) disable(record);
}

}  // namespace

bool LoadGraphicsDriver(const std::u16string& path, GraphicsDriver& driver, std::string* error, ULONG engineVersion) {
  driver = GraphicsDriver{};
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) {
    Fail(error, "cannot load the graphics driver (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  auto enable = reinterpret_cast<EnableDriverProc>(GetProcAddress(module, "DrvEnableDriver"));
  if (!enable) {
    FreeLibrary(module);
    Fail(error, "the library has no DrvEnableDriver");
    return false;
  }
  DRVENABLEDATA data{};
  if (!enable(engineVersion, sizeof data, &data)) {
    // The message is built before FreeLibrary, which could replace the last error that the driver
    // left.
    Fail(error, "DrvEnableDriver refused the engine (error " + std::to_string(GetLastError()) + ")");
    FreeLibrary(module);
    return false;
  }
  // The table comes in the driver's own order and is spread out by function number. Numbers past
  // INDEX_LAST would fall outside the array and are skipped; if a number occurs twice, the later
  // entry wins. A null table leaves every hook null.
  for (ULONG i = 0; data.pdrvfn && i < data.c; ++i) {
    if (data.pdrvfn[i].iFunc > INDEX_LAST) continue;
    driver.hooks[data.pdrvfn[i].iFunc] = data.pdrvfn[i].pfn;
  }
  driver.module = module;
  driver.enable = data;
  return true;
}

// Contexts of this driver must be deleted first, since their teardown calls hooks inside the
// library. Clearing the struct makes a second call do nothing.
void UnloadGraphicsDriver(GraphicsDriver& driver) {
  if (!driver.module) return;
  if (auto disable = reinterpret_cast<DisableDriverProc>(GetProcAddress(driver.module, "DrvDisableDriver"))) disable();
  FreeLibrary(driver.module);
  driver = GraphicsDriver{};
}

bool CreateDeviceContext(GraphicsDriver& driver, const DEVMODEW* devmode, const WCHAR* deviceName, HANDLE printer,
                         DeviceContextHost& dc, std::string* error) {
  dc = DeviceContextHost{};
  dc.driver = &driver;
  dc.device = NewEngineDevice();
  // The device has the hooks before DrvEnablePDEV is called, not just after it succeeds.
  SetEngineDeviceHooks(dc.device, driver.hooks);
  dc.record = EnableRecord(dc, dc.device, devmode, deviceName, printer, dc.gdiInfo, dc.devInfo);
  if (!dc.record) {
    Fail(error, "the driver made no device record");
    DeleteEngineDevice(dc.device);
    dc = DeviceContextHost{};
    return false;
  }
  auto enableSurface = Hook<EnableSurfaceProc>(dc, INDEX_DrvEnableSurface);
  dc.surface = enableSurface ? enableSurface(dc.record) : nullptr;
  // The record already exists here, so it is disabled before its device is deleted; the earlier
  // failure had only the device to remove.
  if (!dc.surface) {
    Fail(error, "the driver made no surface");
    DisableRecord(dc, dc.record);
    DeleteEngineDevice(dc.device);
    dc = DeviceContextHost{};
    return false;
  }
  return true;
}

void DeleteDeviceContext(DeviceContextHost& dc) {
  // A context that was never created, or is already deleted, has no record and is left alone.
  if (!dc.record) return;
  DisableSurface(dc, dc.record);
  DisableRecord(dc, dc.record);
  DeleteEngineDevice(dc.device);
  dc = DeviceContextHost{};
}

bool ResetDeviceContext(DeviceContextHost& dc, const DEVMODEW* devmode, const WCHAR* deviceName, HANDLE printer,
                        std::string* error) {
  // The new context starts as a copy, which carries over the driver pointer, and then gets its own
  // device and record. The old context is not touched until the driver has accepted the reset.
  DeviceContextHost next = dc;
  next.device = NewEngineDevice();
  SetEngineDeviceHooks(next.device, dc.driver->hooks);
  next.surface = nullptr;
  next.record = EnableRecord(next, next.device, devmode, deviceName, printer, next.gdiInfo, next.devInfo);
  if (!next.record) {
    DeleteEngineDevice(next.device);
    Fail(error, "the driver made no device record for the new settings");
    return false;
  }
  auto reset = Hook<ResetPdevProc>(dc, INDEX_DrvResetPDEV);
  // Both records are alive during this call, so the driver can carry state from the old one to the
  // new. A driver without the hook counts as accepting.
  if (reset && !reset(dc.record, next.record)) {
    DisableRecord(next, next.record);
    DeleteEngineDevice(next.device);
    Fail(error, "the driver refused the reset");
    return false;
  }
  // This clears dc, its driver pointer included, so the steps below work through next.
  DeleteDeviceContext(dc);
  auto enableSurface = Hook<EnableSurfaceProc>(next, INDEX_DrvEnableSurface);
  next.surface = enableSurface ? enableSurface(next.record) : nullptr;
  if (!next.surface) {
    DisableRecord(next, next.record);
    DeleteEngineDevice(next.device);
    Fail(error, "the driver made no surface after the reset");
    return false;
  }
  dc = next;
  return true;
}

SURFOBJ* HostSurface(DeviceContextHost& dc) { return dc.surface ? EngLockSurface(dc.surface) : nullptr; }

FLONG HostSurfaceHooks(const DeviceContextHost& dc) {
  EngineSurface* s = FindEngineSurface(dc.surface);
  return s ? s->hooks : 0;
}

bool HostSurfaceIsBanding(const DeviceContextHost& dc) {
  EngineSurface* s = FindEngineSurface(dc.surface);
  return s && s->banding;
}

BOOL HostStartDoc(DeviceContextHost& dc, const WCHAR* documentName, DWORD jobId) {
  auto hook = Hook<StartDocProc>(dc, INDEX_DrvStartDoc);
  // The hook takes a writable string, hence the copy. A null name is still passed as null,
  // distinct from an empty one.
  std::u16string name = documentName ? documentName : u"";
  return hook ? hook(HostSurface(dc), documentName ? name.data() : nullptr, jobId) : TRUE;
}

BOOL HostStartPage(DeviceContextHost& dc) {
  auto hook = Hook<SurfaceProc>(dc, INDEX_DrvStartPage);
  return hook ? hook(HostSurface(dc)) : TRUE;
}

BOOL HostSendPage(DeviceContextHost& dc) {
  auto hook = Hook<SurfaceProc>(dc, INDEX_DrvSendPage);
  return hook ? hook(HostSurface(dc)) : TRUE;
}

BOOL HostEndDoc(DeviceContextHost& dc, FLONG flags) {
  auto hook = Hook<EndDocProc>(dc, INDEX_DrvEndDoc);
  return hook ? hook(HostSurface(dc), flags) : TRUE;
}

ULONG HostEscape(DeviceContextHost& dc, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  auto hook = Hook<EscapeProc>(dc, INDEX_DrvEscape);
  return hook ? hook(HostSurface(dc), escape, inSize, in, outSize, out) : 0;
}

}  // namespace zolp
