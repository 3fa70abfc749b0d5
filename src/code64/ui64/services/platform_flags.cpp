// Service-pack tests, printer location tests and environment setters.
#include "ui64/services/platform_flags.h"
#include <cstring>
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// The service-pack major of Windows 2000, or -1 on any other system.
int Windows2000ServicePack() {
  OSVERSIONINFOEXW info;
  std::memset(&info, 0, sizeof info);
  // GetVersionExW tells the extended structure from the plain one by this size and fails without
  // it; the service-pack fields exist only in the extended one.
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return -1;
  // Both numbers must match: Windows XP is 5.1 and gives -1 here.
  if (info.dwMajorVersion != 5 || info.dwMinorVersion != 0) return -1;
  return info.wServicePackMajor;
}

}  // namespace

int IsWindows2000BeforeSP4() {
  int pack = Windows2000ServicePack();
  // The lower bound keeps out the -1 of other systems, which would otherwise pass as a pack below
  // 4.
  return pack >= 0 && pack < 4 ? 1 : 0;
}

int IsWindows2000SP4() { return Windows2000ServicePack() == 4 ? 1 : 0; }

int ReadAdminChange(HANDLE printer, DWORD* value) {
  DWORD read = 0;
  int ok = GetPrinterDataValue(printer, &read, sizeof read, u"AdminChange");
  // Written whether or not the read succeeded; the return value alone tells a stored 0 or a
  // failure from a set flag.
  if (value) *value = read;
  return ok && read != 0 ? 1 : 0;
}

int IsLocalPrinterHandle(HANDLE printer) { return IsRemotePrinterHandle(printer) ? 0 : 1; }

// An empty server name counts as no server, like a null one.
int IsPrinterInfoFromServer(const PRINTER_INFO_2W* info) { return info && info->pServerName && info->pServerName[0] ? 1 : 0; }

void SetCallSrcAppl(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmCallSrc, 0); }
void SetBatchInstOff(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmBatchInst, 0); }
void SetPrintLogOn(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmPrintLog, 1); }
void SetNoPermissionOn(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmNoPermission, 1); }
void SetUserCodeGetOn(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmUserCodeGet, 1); }
void SetPropertyTypeDevice(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmPropertyType, 1); }
void SetUserCodeDllOn(SettingsContext* ctx) { SetOptionValue(ctx, kField_zdmUserCodeDLL, 1); }

// A caller can assign the answer back to its handle: it becomes null once freed and stays as it
// was when freeing fails.
HGLOBAL FreeGlobalBlock(HGLOBAL block) { return block ? GlobalFree(block) : nullptr; }
