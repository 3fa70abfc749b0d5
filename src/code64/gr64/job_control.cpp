// Job and page control. The writer binding and the header blocks come with
// the print stream's job flow; until then a job keeps its document and page
// state and writes nothing.
#include "device_record.h"
#include "hooks.h"

void CarryJobInformation(SettingsContext* from, SettingsContext* to) {}

int MergeResetDevmode(const DEVMODEW* oldDevmode, const DEVMODEW* newDevmode) { return 0; }

GR_EXPORT BOOL WINAPI DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev) return FALSE;
  pdev->jobId = jobId;
  pdev->stateFlags |= kStateDocumentStarted;
  return TRUE;
}

GR_EXPORT BOOL WINAPI DrvStartPage(SURFOBJ* surface) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev || (pdev->stateFlags & kStateWriteFailed)) return FALSE;
  ++pdev->pageCount;
  pdev->pageStarted = 1;
  pdev->stateFlags |= kStatePageOpen;
  return TRUE;
}

GR_EXPORT BOOL WINAPI DrvSendPage(SURFOBJ* surface) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev || (pdev->stateFlags & kStateWriteFailed)) return FALSE;
  pdev->stateFlags &= ~kStatePageOpen;
  return TRUE;
}

GR_EXPORT BOOL WINAPI DrvEndDoc(SURFOBJ* surface, FLONG flags) {
  Pdev* pdev = CheckSurfacePdev(surface);
  if (!pdev) return FALSE;
  pdev->stateFlags &= ~kStateDocumentStarted;
  return TRUE;
}
