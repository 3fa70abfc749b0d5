// The print-notification probe: asks the print-notification library in the
// system directory whether the printer can report finished and failed jobs.
#include "persistence/companions/print_notification.h"
#include <cstring>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/text/ansi_text.h"

namespace {
// Loads the notification library, asks it by printer name what it can report, and stores the
// answers in option fields. When the library, an entry point or the printer name is missing, or
// the capability call fails, the support fields are cleared and the notification choices keep
// their values.
typedef int (*CapabilityProc)(const char* printerName, DWORD* capability);
typedef int (*ValueProc)(DWORD* value);
constexpr DWORD kSupportOnly = 0x1;

void ClearSupport(SettingsContext* ctx) {
  SetOptionValue(ctx, kField_zdmSupportFunc2SelectJobComplete, 0);
  SetOptionValue(ctx, kField_zdmSupportFunc2SelectJobErr, 0);
}
}  // namespace

void QueryPrintNotification(SettingsContext* ctx, DWORD flags) {
  auto* buffer = static_cast<WCHAR*>(AllocZeroed(sizeof(WCHAR) * MAX_PATH));
  HMODULE library = nullptr;
  CapabilityProc capability = nullptr;
  ValueProc value = nullptr;
  if (buffer && MakeSystemDirPath(buffer, MAX_PATH, u"KSPNInf.dll")) library = LoadLibraryW(buffer);
  if (library) {
    capability = reinterpret_cast<CapabilityProc>(GetProcAddress(library, "KSGetPrintNotificationCapability"));
    value = reinterpret_cast<ValueProc>(GetProcAddress(library, "KSGetPrintNotificationValue"));
  }
  const WCHAR* printer = GetSettingsSectionName(ctx);
  if (!capability || !value || !printer) {
    ClearSupport(ctx);
  } else {
    // The printer name as 8-bit text in the same buffer.
    char* name = reinterpret_cast<char*>(buffer);
    // The library is loaded by now, so its path in the buffer can be overwritten. A failed
    // allocation never gets here, because capability is then null.
    WideToAnsi(name, printer, sizeof(WCHAR) * MAX_PATH - 1);
    DWORD word = 0;
    if (capability(name, &word) != 0) {
      ClearSupport(ctx);
    } else {
      // Bit 0 stands for finished jobs and bit 1 for failed ones: a word of 2 stores 0 and then 1.
      SetOptionValue(ctx, kField_zdmSupportFunc2SelectJobComplete, word & 1);
      SetOptionValue(ctx, kField_zdmSupportFunc2SelectJobErr, (word >> 1) & 1);
      DWORD answer = 0;
      if (!(flags & kSupportOnly) && value(&answer) == 0) {
        SetOptionValue(ctx, kField_zdmFunc2SelectJobComplete, answer & 1);
        SetOptionValue(ctx, kField_zdmFunc2SelectJobErr, (answer >> 1) & 1);
      }
    }
  }
  // Freed last, since both function pointers point into the library.
  if (library) FreeLibrary(library);
  FreeZeroed(buffer);
}
