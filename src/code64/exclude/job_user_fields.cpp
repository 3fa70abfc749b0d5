// Job-user fields travel to and from the job-control companion.
#include "persistence/system/system_checks.h"
#include "persistence/companions/job_control.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/locations/settings_locations.h"
#include "query_support.h"

namespace {

constexpr int kCompanionInterfaceVersion = 257;
constexpr WCHAR kCompanionLibrary[] = u"VIDUZ64.DLL";

// The companion's table of operations, as far as this library uses it.
struct JobControlTable {
  // The companion supplies this table, so the order and number of the members are fixed; reserved
  // keeps setItem at its place. open returns 0 on success.
  int (*open)(const WCHAR* printerName, void** session);
  int (*close)(void* session);
  void* reserved[3];
  int (*setItem)(void* session, int item, int kind, const WCHAR* text, DWORD bytes);
};
typedef int (*JcGetInterface)(int version, JobControlTable** table);
typedef int (*JcDisposeInterface)(JobControlTable* table);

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

// Loads the companion from the printer's driver directory for this one item and unloads it again.
// Returns 1 once a session was opened, 0 when the printer information, the library, its two entry
// points or the session cannot be had.
int PushSingleJobControlItem(HANDLE printer, int item, int kind, const WCHAR* text, DWORD bytes) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info) return 0;
  WCHAR path[MAX_PATH];
  GetDriverDirectoryForPrinter(printer, path);
  int sent = 0;
  size_t folder = std::char_traits<WCHAR>::length(path);
  size_t name = std::char_traits<WCHAR>::length(kCompanionLibrary);
  HMODULE module = nullptr;
  // The name has 11 characters, and the test leaves one place for the terminating zero: a folder
  // of 248 characters gives 259 and fits, one of 249 does not.
  if (folder + name < MAX_PATH) {
    std::char_traits<WCHAR>::copy(path + folder, kCompanionLibrary, name + 1);
    module = LoadLibraryW(path);
  }
  if (module) {
    auto get = reinterpret_cast<JcGetInterface>(GetProcAddress(module, "JCGetInterface"));
    auto dispose = reinterpret_cast<JcDisposeInterface>(GetProcAddress(module, "JCDisposeInterface"));
    JobControlTable* table = nullptr;
    if (get && dispose && get(kCompanionInterfaceVersion, &table) == 0 && table) {
      void* session = nullptr;
      if (table->open && table->open(info->pPrinterName, &session) == 0) {
        if (table->setItem) table->setItem(session, item, kind, text, bytes);
        if (table->close) table->close(session);
        sent = 1;
      }
      // The table comes from the module and must be disposed of before FreeLibrary unloads the
      // code behind it.
      dispose(table);
    }
    FreeLibrary(module);
  }
  // Freed last because open is given the printer name stored in this block.
  GlobalFree(info);
  return sent;
}
