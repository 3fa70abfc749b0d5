// Job-user fields travel to and from the job-control companion.
#include "exclude/support/query_support.h"
#include "persistence/companions/job_control.h"
#include "persistence/companions/job_control_interface.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/system/system_checks.h"

namespace {

constexpr WORD kCompanionInterfaceVersion = 257;
constexpr WCHAR kCompanionLibrary[] = u"VIDUZ64.DLL";

}  // namespace

void PullJobUserFields(SettingsContext* ctx, DWORD mask) {
  if (!ctx || !IsJobControlEnabled()) return;
  // The one-by-one queries exist for Windows 9x only, which never runs this.
  PullJobControlItemsIfEnabled(ctx, mask);
}

void PushJobUserField(SettingsContext* ctx, DWORD bit) {
  if (!ctx || !IsJobControlEnabled()) return;
  PushJobControlItemsIfEnabled(ctx, bit);
}

// The result is 1 once a session was opened, whatever setItem answered; each earlier failure gives
// 0.
int PushSingleJobControlItem(HANDLE printer, int item, int kind, const WCHAR* text, DWORD bytes) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  // The block is kept until the end because its printer name is needed to open the session, and it
  // is released with GlobalFree on each path after this check.
  if (!info) return 0;
  WCHAR path[MAX_PATH];
  GetDriverDirectoryForPrinter(printer, path);
  int sent = 0;
  size_t folder = std::char_traits<WCHAR>::length(path);
  size_t name = std::char_traits<WCHAR>::length(kCompanionLibrary);
  HMODULE module = nullptr;
  // The name is joined on without a separator, so the folder must already end in one. The sum
  // leaves room for the terminator: with the 11 characters of the library name, the folder may
  // have up to 248.
  if (folder + name < MAX_PATH) {
    std::char_traits<WCHAR>::copy(path + folder, kCompanionLibrary, name + 1);
    module = LoadLibraryW(path);
  }
  if (module) {
    // Through the types of the companion's own definitions, by the slots of
    // its job-control table.
    auto get = reinterpret_cast<GetInterfaceProc>(GetProcAddress(module, "JCGetInterface"));
    auto dispose = reinterpret_cast<DisposeInterfaceProc>(GetProcAddress(module, "JCDisposeInterface"));
    void* const* table = nullptr;
    // An answer of 0 means success. The table is checked as well, because the operations are
    // looked up in it.
    if (get && dispose && get(kCompanionInterfaceVersion, &table) == 0 && table) {
      auto open = CompanionOperation<OpenProc>(table, kJobOpOpen);
      auto setItem = CompanionOperation<SetItemProc>(table, kJobOpSetItem);
      auto close = CompanionOperation<CloseProc>(table, kJobOpClose);
      void* session = nullptr;
      if (open && open(info->pPrinterName, &session) == 0) {
        if (setItem) setItem(session, DWORD(item), DWORD(kind), text, bytes);
        if (close) close(session);
        sent = 1;
      }
      // Release runs in reverse order: the session, the table, then the module. The dispose
      // function lies in the module, so FreeLibrary has to come last.
      dispose(table);
    }
    FreeLibrary(module);
  }
  GlobalFree(info);
  return sent;
}
