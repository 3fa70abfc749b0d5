// Device records: creation, completion, reset onto a new record and
// destruction.
#include "gr64/device/device_record.h"
#include <cstdint>
#include <cstring>
#include "description/value_checks/devmode_versions.h"
#include "gr64/device/hooks.h"
#include "gr64/device/settings_variants.h"
#include "gr64/drawing/colour_management.h"
#include "persistence/companions/plugins.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/library/entry_guard.h"

// A device record lives inside its own memory pool and carries a mark at each end, which the entry
// points check before they use a handle. Creation opens a settings context, merges the DEVMODE
// into it, reads the rendering settings and only then fills the engine's descriptions. A reset
// hands the running job's stream, plug-ins and colour transforms to a second, already created
// record, and clears the old pointers to the lists and transforms it gives away. Disabling
// releases the separately held resources first and the record itself last.
bool IsValidPdev(const Pdev* pdev) {
  return pdev && pdev->headMark == kPdevMark && pdev->tailMark == kPdevMark;
}

Pdev* CheckPdev(DHPDEV dhpdev) {
  auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
  if (IsValidPdev(pdev)) return pdev;
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

Pdev* CheckSurfacePdev(SURFOBJ* surface) { return CheckPdev(surface ? surface->dhpdev : nullptr); }

// The record is itself a block of this pool, so the pool pointer is read out first and nothing may
// touch the record after the pool is destroyed. Null members are skipped, which lets creation call
// this at a half-built stage.
void ReleasePdev(Pdev* pdev) {
  if (!pdev) return;
  DevicePool* pool = pdev->pool;
  if (pdev->devmodeCopy) DevicePoolFree(pool, pdev->devmodeCopy);
  pdev->devmodeCopy = nullptr;
  pdev->moduleHandle = nullptr;
  if (pdev->settingsContext) CloseSettingsContext(pdev->settingsContext);
  pdev->settingsContext = nullptr;
  DestroyDevicePool(pool);
}

GR_EXPORT DHPDEV WINAPI DrvEnablePDEV(DEVMODEW* devmode, LPWSTR, ULONG patternCount, HSURF* patternSurfaces,
                                      ULONG gdiInfoSize, ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo,
                                      HDEV engineDevice, LPWSTR, HANDLE printer) {
  return GuardEntry<DHPDEV>(nullptr, [&]() -> DHPDEV {
    DevicePool* pool = CreateDevicePool();
    if (!pool) return nullptr;
    Pdev* pdev = nullptr;
    // An exception before the record exists leaves only the pool to drop; afterwards the record
    // takes the pool with it. The ordinary failure returns below do their own release.
    UndoOnThrow dropRecord([&] {
      if (pdev)
        ReleasePdev(pdev);
      else
        DestroyDevicePool(pool);
    });
    pdev = static_cast<Pdev*>(DevicePoolAlloc(pool, sizeof(Pdev)));
    if (!pdev) {
      DestroyDevicePool(pool);
      return nullptr;
    }
    // Pool memory arrives with arbitrary contents, and ReleasePdev decides by null tests what to
    // free, so the record must be zero before the first failure path that uses it.
    std::memset(static_cast<void*>(pdev), 0, sizeof(Pdev));
    pdev->pool = pool;
    pdev->headMark = pdev->tailMark = kPdevMark;
    pdev->printer = pdev->stream.printer = printer;

    pdev->moduleHandle = GetGraphicsModuleHandle();
    if (!pdev->moduleHandle) {
      ReleasePdev(pdev);
      return nullptr;
    }
    // A DEVMODE whose sizes cannot be believed counts as none: the printer's
    // own settings print the job, and no copy of a wrong length is kept.
    if (devmode && !IsDevmodeSizeClaimSound(devmode, SIZE_MAX)) devmode = nullptr;
    pdev->settingsContext = OpenSettingsContext(printer, printer, nullptr, kKindGraphicsAsPassed);
    if (!pdev->settingsContext || !GrDevmodeToSettings(pdev->settingsContext, devmode, kGrMergeAtDeviceRecord)) {
      ReleasePdev(pdev);
      return nullptr;
    }
    if (devmode) {
      SIZE_T bytes = SIZE_T(devmode->dmSize) + devmode->dmDriverExtra;
      pdev->devmodeCopy = static_cast<DEVMODEW*>(DevicePoolAlloc(pool, bytes));
      if (!pdev->devmodeCopy) {
        ReleasePdev(pdev);
        return nullptr;
      }
      std::memcpy(pdev->devmodeCopy, devmode, bytes);
    }
    ReadDeviceSettings(pdev);

    GDIINFO gdi{};
    FillGdiInfo(pdev, sizeof gdi, &gdi);
    // Copies the smaller of the two sizes, so a caller with a shorter structure is not written
    // past its end.
    if (gdiInfo) std::memcpy(gdiInfo, &gdi, gdiInfoSize < sizeof gdi ? gdiInfoSize : sizeof gdi);
    DEVINFO dev{};
    if (!FillDevInfo(pdev, sizeof dev, &dev, gdi.ulHTPatternSize)) {
      ReleasePdev(pdev);
      return nullptr;
    }
    pdev->deviceFontTables = nullptr;
    dev.cFonts = 0;
    if (devInfo) std::memcpy(devInfo, &dev, devInfoSize < sizeof dev ? devInfoSize : sizeof dev);
    for (ULONG i = 0; patternSurfaces && i < patternCount; ++i) patternSurfaces[i] = nullptr;

    pdev->clipCache = CreateClipCache(pdev);
    if (!pdev->clipCache) {
      ReleasePdev(pdev);
      return nullptr;
    }
    std::memset(&pdev->osVersion, 0, sizeof pdev->osVersion);
    pdev->osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    GetVersionExW(&pdev->osVersion);
    return reinterpret_cast<DHPDEV>(pdev);
  });
}

GR_EXPORT VOID WINAPI DrvCompletePDEV(DHPDEV dhpdev, HDEV engineDevice) {
  GuardEntry([&] {
    if (Pdev* pdev = CheckPdev(dhpdev)) pdev->engineDevice = engineDevice;
  });
}

GR_EXPORT BOOL WINAPI DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) {
  return GuardEntry<BOOL>(FALSE, [&]() -> BOOL {
    Pdev* from = CheckPdev(oldPdev);
    Pdev* to = from ? CheckPdev(newPdev) : nullptr;
    if (!from || !to) return FALSE;
    // Before the document starts there is no job state to carry, and the new record stands as
    // created.
    if (!(from->stateFlags & kStateDocumentStarted)) return TRUE;

    to->pageCount = from->pageCount;
    to->jobId = from->jobId;
    from->stateFlags |= kStateCarriedOver;
    to->stateFlags |= kStateCarriedOver | (from->stateFlags & kStateDocumentStarted);

    // Bytes still buffered in the old record must reach the writer before the new record starts to
    // use the same handle.
    if (!FlushStream(&from->stream)) return FALSE;
    to->stream.writerModule = from->stream.writerModule;
    to->stream.writerHandle = from->stream.writerHandle;
    to->stream.writeProc = from->stream.writeProc;
    to->useFilters = from->useFilters;
    to->filter = from->filter;
    to->getInterface = from->getInterface;
    to->disposeInterface = from->disposeInterface;
    // The plug-in still uses the plug-in and library lists: they move to the
    // new record instead of going with the old one.
    if (from->filterPlugins || from->filterLibraries) {
      // Whatever lists the new record already found for itself are released before their pointers
      // are overwritten.
      FreePluginList(to->filterPlugins);
      FreePluginIdList(to->filterLibraries);
      to->filterPlugins = from->filterPlugins;
      to->filterLibraries = from->filterLibraries;
      to->forceRaw = from->forceRaw;
      from->filterPlugins = nullptr;
      from->filterLibraries = nullptr;
    }

    if (from->jobName) {
      // The extra byte holds the terminator: a name of 8 bytes takes 9. Without memory for the
      // copy the reset still goes on, only without the name.
      to->jobName = static_cast<char*>(DevicePoolAlloc(to->pool, SIZE_T(from->jobNameLength) + 1));
      if (to->jobName) {
        std::memcpy(to->jobName, from->jobName, SIZE_T(from->jobNameLength));
        to->jobName[from->jobNameLength] = 0;
        to->jobNameLength = from->jobNameLength;
      }
    }
    // The transforms move: the old record, destroyed next, must not free them.
    ReleaseColourTransforms(to);
    to->colourTransforms = from->colourTransforms;
    from->colourTransforms = nullptr;
    if (to->rasterMode) CarryJobInformation(to->settingsContext, from->settingsContext);
    ClearGlyphCache(from);
    to->glyphCacheGeneration = from->glyphCacheGeneration;
    to->takeOver = from->takeOver;
    // A compatible reset continues the job, so the values that creation read from the new settings
    // give way to the old record's.
    if (to->takeOver && MergeResetDevmode(from->devmodeCopy, to->devmodeCopy, to->settingsContext)) {
      to->passThrough = from->passThrough;
      to->printMethod = from->printMethod;
    }
    return TRUE;
  });
}

// ReleasePdev goes last because it frees the record that the other steps read. After a reset, the
// plug-in lists and transforms that moved away are null here and stay alive with the new record.
GR_EXPORT VOID WINAPI DrvDisablePDEV(DHPDEV dhpdev) {
  GuardEntry([&] {
    Pdev* pdev = CheckPdev(dhpdev);
    if (!pdev) return;
    DestroyClipCache(pdev, pdev->clipCache);
    pdev->clipCache = nullptr;
    if (pdev->palette) EngDeletePalette(pdev->palette);
    pdev->palette = nullptr;
    FreeDeviceFontTables(pdev);
    ReleaseColourTransforms(pdev);
    FreePluginList(pdev->filterPlugins);
    FreePluginIdList(pdev->filterLibraries);
    pdev->filterPlugins = nullptr;
    pdev->filterLibraries = nullptr;
    ReleasePdev(pdev);
  });
}
