// Printer events and the driver upgrade.
#include "ui64/install/printer_events.h"
#include <cstring>
#include <winddiui.h>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/system_checks.h"
#include "persistence/system/user_code.h"
#include "persistence/user_lists/shared_sections.h"
#include "session/contexts.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/install/printer_installation.h"
#include "ui64/install/printer_open.h"
#include "ui64/install/tray_paper_upgrade.h"
#include "ui64/install/user_install.h"
#include "ui64/services/job_items.h"
#include "ui64/services/settings_contexts.h"

namespace {

constexpr uint32_t kFeatureSerializedConnections = 7;
// What a connection leaves in the companion (owner, job password, user id,
// document name, stored password, authentication user and password), and
// what a printer leaves (product word, driver version, language).
constexpr DWORD kConnectionItems[] = {2, 3, 4, 5, 8, 9, 10};
// A deleted printer leaves nothing in the companion: a new printer of its
// name must not print with the old one's user, codes or passwords. Every job
// item (1 to 11) and the driver's values (256 to 258).
constexpr DWORD kPrinterItems[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 256, 257, 258};

// Clean-up is best effort: any right that lets the printer open will do.
bool OpenForCleanUp(PrinterByName& printer, const WCHAR* name) {
  return printer.Open(name, {PRINTER_ALL_ACCESS, SERVER_ALL_ACCESS, PRINTER_ACCESS_USE});
}

// The printer's own account for one scope.
class PrinterAccountScope {
 public:
  PrinterAccountScope() : token_(RevertToPrinterAccount()) {}
  ~PrinterAccountScope() { RestoreClientAccount(token_); }
  PrinterAccountScope(const PrinterAccountScope&) = delete;
  PrinterAccountScope& operator=(const PrinterAccountScope&) = delete;

 private:
  HANDLE token_;
};

// The settings mutex for one scope when the condition holds.
class ConditionalMutexHold {
 public:
  explicit ConditionalMutexHold(bool take) : held_(take) {
    if (held_) LockSettingsMutex(nullptr);
  }
  ~ConditionalMutexHold() {
    if (held_) UnlockSettingsMutex(nullptr);
  }
  ConditionalMutexHold(const ConditionalMutexHold&) = delete;
  ConditionalMutexHold& operator=(const ConditionalMutexHold&) = delete;

 private:
  bool held_;
};

SettingsContext* OpenEventContext(HANDLE printer) {
  return OpenSettingsContextWithFlags(printer, printer, nullptr, 0, kKindUserInterface);
}

// The connection's settings installed on this machine, then stamped (also
// after a failed installation).
BOOL AddConnection(const WCHAR* name) {
  PrinterByName printer(name, {PRINTER_ALL_ACCESS, PRINTER_READ});
  if (!printer) return FALSE;
  int installed = 0;
  {
    InstallInProgressScope installing;
    ConditionalMutexHold held(IsBuildFeatureEnabled(kFeatureSerializedConnections) != 0);
    installed = InitializePrinterSettings(printer.get(), nullptr, kInstallConnection);
  }
  int stamped = WriteInstallStamp(printer.get(), kStampInstalled, kStampMachine);
  return installed && stamped ? TRUE : FALSE;
}

// Work in a job-control session on a context of the named printer, when the
// printer, the context and so the session open; clean-up is best effort.
template <class Work>
void CleanUpInSession(const WCHAR* name, int destroyMode, Work work) {
  PrinterByName printer;
  if (!OpenForCleanUp(printer, name)) return;
  SettingsContextHold hold(OpenEventContext(printer.get()), destroyMode);
  if (!hold) return;
  BindAndOpenJobControlSession(hold.get());
  work(hold.get());
  CloseAndUnbindJobControlSession(hold.get());
}

// What the connection's user left in the companion goes, and the next use of
// the printer installs afresh. The record loses its user code without being
// stored: freed, never parked.
void DeleteConnection(const WCHAR* name) {
  CleanUpInSession(name, kDestroyNow, [](SettingsContext* ctx) {
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_zdmUserCode), u"");
    SendJobControlItems(ctx, kJobItemUserCode);
    for (DWORD item : kConnectionItems) DeleteJobControlItem(ctx, item);
    const WCHAR* section = GetPrinterSection(ctx);
    const WCHAR* ini = GetUserSettingsIniPath(ctx);
    WriteBatchInstallDone(ini, section, 0);
    WriteIniString(section, u"DrvInstVersion", u"", ini);
  });
}

// The installation of a printer not installed yet; the batch installation
// applies a pending batch section later instead.
BOOL InstallInitializedPrinter(HANDLE printer) {
  if (IsBatchInstallDone(printer, nullptr)) return TRUE;
  const bool nt5 = IsNt5OrLater() != 0;
  if (nt5 && HasPrinterBatchSettings(printer)) return TRUE;
  int installed = 0;
  {
    ConditionalMutexHold held(nt5);
    installed = InitializePrinterSettings(printer, nullptr, kInstallReinitialize);
  }
  if (!installed) return FALSE;
  SetInstallInProgress(0);
  return WriteInstallStamp(printer, kStampInstalled, kStampMachine) ? TRUE : FALSE;
}

BOOL InitializePrinter(const WCHAR* name) {
  PrinterByName printer(name, {PRINTER_ALL_ACCESS});
  if (!printer) return FALSE;
  PrinterAccountScope account;
  InstallInProgressScope installing;
  return InstallInitializedPrinter(printer.get());
}

// What the printer left in the companion goes, and its sections of the
// settings files: the user settings, the user codes and the bidi copy. The
// context of a printer that goes is freed, never parked. A name that is not
// a section of its own (one all printers share, or one other names become
// in ANSI text) leaves the section to the printers that share it.
void DeletePrinter(const WCHAR* name) {
  CleanUpInSession(name, kDestroyNow, [](SettingsContext* ctx) {
    for (DWORD item : kPrinterItems) DeleteJobControlItem(ctx, item);
    const WCHAR* section = GetPrinterSection(ctx);
    if (CheckPrinterSectionName(section) != PrinterSectionFault::kNone) return;
    WriteIniString(section, nullptr, nullptr, GetUserSettingsIniPath(ctx));
    WCHAR userCodes[MAX_PATH] = {};
    if (MakeInstallIniPath(userCodes, ctx)[0]) WriteIniString(section, nullptr, nullptr, userCodes);
    ClearBidiSettings(ctx);
  });
}

}  // namespace

HANDLE RevertToPrinterAccount() { return RevertToPrinterSelf(); }

void RestoreClientAccount(HANDLE token) {
  if (token) ImpersonatePrinterClient(token);
}

BOOL PrinterEventEntry(LPWSTR printerName, INT event, DWORD, LPARAM) {
  // The settings files an event writes key by key are each written once.
  IniWriteGather gather;
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION: {
      PrinterAccountScope account;
      return AddConnection(printerName);
    }
    case PRINTER_EVENT_DELETE_CONNECTION: {
      PrinterAccountScope account;
      DeleteConnection(printerName);
      return TRUE;
    }
    case PRINTER_EVENT_INITIALIZE: return InitializePrinter(printerName);
    case PRINTER_EVENT_DELETE: DeletePrinter(printerName); return TRUE;
    default: return TRUE;
  }
}

BOOL UpgradePrinterEntry(DWORD level, LPBYTE info) {
  DRIVER_UPGRADE_INFO_1W upgrade{};
  if (level != 1 || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memcpy(&upgrade, info, sizeof upgrade);
  PrinterByName printer(upgrade.pPrinterName, {PRINTER_ALL_ACCESS});
  if (!printer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (CheckUserInstall(printer.get()) != 1) return FALSE;
  SettingsContextHold hold(OpenEventContext(printer.get()), kDestroyPark);
  if (!hold) return FALSE;
  // Printer data an older driver stored keeps the trays' papers as choices.
  ConvertTrayPapersToCodes(printer.get(), hold.get());
  return RegisterDriverFileNames(printer.get(), hold.get()) ? TRUE : FALSE;
}
