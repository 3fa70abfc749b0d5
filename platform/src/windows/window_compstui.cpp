// The common property-sheet interface: drives a driver's sheet callback
// through its reasons and shows the pages it adds as one property sheet.
#include <mutex>
#include <set>
#include <vector>
#include "compstui.h"
#include "process/last_error.h"
#include "window_table.h"

namespace {

// Takes a driver's callback through INIT, GET_INFO_HEADER, SET_RESULT and DESTROY, showing a
// property sheet in between when the driver has added pages. The ComPropSheet lives on the stack
// of CommonPropertySheetUIW, and its address is the handle the driver hands back to
// ComPropSheetFunction, which gathers the pages in it. A refused INIT skips straight to DESTROY,
// and the pages gathered so far are destroyed here.
struct ComPropSheet {
  std::vector<HPROPSHEETPAGE> pages;
  LPARAM reportedResult = CPSUI_CANCEL;
};

// Addresses of the sheets whose CommonPropertySheetUIW call is still running; each is entered
// before INIT and taken out after DESTROY.
std::set<ComPropSheet*>& LiveSheets() {
  static std::set<ComPropSheet*> live;
  return live;
}

LONG_PTR CALLBACK ComPropSheetFunction(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* sheet = static_cast<ComPropSheet*>(handle);
  // Only the address is compared, so a stale or foreign handle is refused without being
  // dereferenced.
  if (!LiveSheets().count(sheet)) return zolp::Fail<LONG_PTR>(ERROR_INVALID_PARAMETER, 0);
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
      if (!lParam1) return 0;
      sheet->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
      // The count after adding, so the first page returns 1 and success is never mistaken for the
      // 0 of a failure.
      return LONG_PTR(sheet->pages.size());
    case CPSFUNC_SET_RESULT:
      sheet->reportedResult = lParam2;
      return 1;
    default: return 0;  // not offered here
  }
}

}  // namespace

WINBASEAPI LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                              LPDWORD pResult) {
  if (!pfnPropSheetUI) return zolp::Fail<LONG>(ERROR_INVALID_PARAMETER, ERR_CPSUI_GETLASTERROR);
  ComPropSheet sheet;
  LiveSheets().insert(&sheet);
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = 0x0100;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.hComPropSheet = &sheet;
  info.pfnComPropSheet = ComPropSheetFunction;
  info.lParamInit = lParam;
  LONG result = ERR_CPSUI_GETLASTERROR;
  if (pfnPropSheetUI(&info, lParam) > 0) {
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    header.hWndParent = hWndOwner;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    pfnPropSheetUI(&info, LPARAM(&header));
    INT_PTR shown = 0;
    if (!sheet.pages.empty()) {
      PROPSHEETHEADERW psh{};
      psh.dwSize = sizeof psh;
      psh.dwFlags = ((header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) |
                    ((header.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
      psh.hwndParent = hWndOwner;
      psh.hInstance = header.hInst;
      psh.pszCaption = header.pTitle;
      psh.nPages = UINT(sheet.pages.size());
      psh.phpage = sheet.pages.data();
      shown = PropertySheetW(&psh);  // frees the pages
      // The handles died with the sheet; none may be left for later use.
      sheet.pages.clear();
    }
    SETRESULT_INFO set{sizeof(SETRESULT_INFO), 0, &sheet, shown > 0 ? CPSUI_OK : CPSUI_CANCEL};
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    pfnPropSheetUI(&info, LPARAM(&set));
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    pfnPropSheetUI(&info, shown > 0 ? 1 : 0);
    result = LONG(info.Result);
  } else {
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    pfnPropSheetUI(&info, 0);
    for (HPROPSHEETPAGE p : sheet.pages) DestroyPropertySheetPage(p);
  }
  LiveSheets().erase(&sheet);
  // After a refused INIT the caller's result is 0, not whatever the driver left in info.Result.
  if (pResult) *pResult = DWORD(result == ERR_CPSUI_GETLASTERROR ? 0 : info.Result);
  return result;
}
