// Settings contexts of the user-interface library.
#include "ui64/services/settings_contexts.h"
#include <initializer_list>
#include "persistence/ini/ini_access.h"
#include "persistence/printer_data/printer_info.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/shared_directory.h"
#include "settings/text/wide_text.h"
#include "ui64/install/batch_install_marks.h"
#include "ui64/install/printer_data_by_name.h"
#include "ui64/modules/ui_library_hooks.h"
#include "ui64/services/job_items.h"

// Opens and destroys settings contexts for the user-interface library and hands over what batch
// installation left. The three Open helpers differ only in the arguments they fix to 0 or null;
// all go through UiCreateSettingsContext, which installs the library hooks before the common
// constructor runs. The installation switch is state shared with the shared-directory code, so it
// has to be set before a context is opened to affect that context. DeliverBatchInstallIdentity
// needs a finished context with a work area.
void SetInstallInProgress(DWORD on) { SetSharedDirectorySwitch(on); }

DWORD IsInstallInProgress() { return GetSharedDirectorySwitch(); }

// The common constructor adds the shared-directory kind while an installation
// runs; the library's hooks give it the other two differences.
SettingsContext* UiCreateSettingsContext(HANDLE printer, HANDLE secondHandle, void* information, DWORD openFlags,
                                         DWORD kind, DWORD subKind, const PRINTER_INFO_2W* printerInfo) {
  // Has to come first, because the constructor called next gets this library's differences through
  // the hooks.
  InstallUiLibraryHooks();
  return CreateSettingsContext(printer, secondHandle, information, openFlags, kind, subKind, printerInfo);
}

SettingsContext* OpenSettingsContextWithFlags(HANDLE printer, HANDLE secondHandle, void* information,
                                              DWORD openFlags, DWORD kind) {
  return UiCreateSettingsContext(printer, secondHandle, information, openFlags, kind, 0, nullptr);
}

SettingsContext* OpenSettingsContextWithSubKind(HANDLE printer, HANDLE secondHandle, void* information, DWORD kind,
                                                DWORD subKind) {
  return UiCreateSettingsContext(printer, secondHandle, information, 0, kind, subKind, nullptr);
}

SettingsContext* OpenSettingsContextWithPrinterInfo(HANDLE printer, HANDLE secondHandle, void* information,
                                                    DWORD kind, const PRINTER_INFO_2W* printerInfo) {
  return UiCreateSettingsContext(printer, secondHandle, information, 0, kind, 0, printerInfo);
}

void DestroySettingsContextNow(SettingsContext* ctx, int mode) { DestroySettingsContext(ctx, mode); }

WCHAR* GetPrinterSectionFor(void*, SettingsContext* ctx) { return GetPrinterSection(ctx); }

// The return value is the caller's buffer whether or not a name was copied, so a caller that must
// notice a failure has to empty the buffer beforehand.
WCHAR* GetPrinterNameFromHandle(HANDLE printer, WCHAR* buffer, DWORD size) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info) return buffer;
  // The length leaves out the terminator, so the strict comparison keeps room for it: a name of 10
  // characters needs a size of at least 11.
  if (buffer && info->pPrinterName && WideLength(info->pPrinterName) < size)
    WideCopy(buffer, size, info->pPrinterName);
  // The name points into this block, so the block is released only after the copy.
  GlobalFree(info);
  return buffer;
}

int GetWindowsDirectoryPath(WCHAR* buffer, DWORD size) {
  GetSystemWindowsDirectoryW(buffer, size);
  return 1;
}

const void* FindFormPaperEntry(const WCHAR*, SettingsContext*) { return nullptr; }

void DeliverBatchInstallIdentity(SettingsContext* ctx) {
  WCHAR ini[MAX_PATH] = {};
  if (!ctx || !ctx->workArea || !MakeBatchInstallIniPath(ini)[0]) return;
  const WCHAR* section = GetPrinterSection(ctx);
  if (!IsDrvInstSetFlagOn(ini, section)) return;
  LoadJobItemFields(ctx, kJobItemsBatch);
  PushJobControlItems(ctx, kJobItemsBatch);
  // The user code is pushed on its own and only when printer data held one, so a missing code does
  // not replace what the receiver has.
  if (ReadFieldFromPrinterDataByName(ctx->printer, ctx, FindFieldDescriptor(ctx, kField_zdmUserCode)))
    PushJobControlItems(ctx, kJobItemUserCode);
  // Lowered only after the pushes, so a hand-over that is cut short is repeated by the next
  // context.
  WriteDrvInstSetFlag(ini, section, 0);
  // Nothing reads the secrets again once the mark is down; while it stays up
  // (it could not be written) the next context still needs them.
  if (IsDrvInstSetFlagOn(ini, section)) return;
  for (uint16_t id : {uint16_t(kField_zdmJOBPassword), uint16_t(kField_zdmStoredPassword),
                      uint16_t(kField_wdmAuthenticationPassword), uint16_t(kField_wdmAuthenticationNetworkKey)})
    DeleteFieldFromPrinterDataByName(ctx->printer, FindFieldDescriptor(ctx, id));
}
