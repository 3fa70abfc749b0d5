// The administrator's lock dialog and its summary, the lock commands that
// need the user interface, the locked copies of the watermark stamps, and the
// lock keys taken out of the settings files of an exported package.
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "settings/records/record_members.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/list_controls.h"
#include "ui64/install/settings_packages.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/modules/settings_summary.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/devmode_merge.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/platform_flags.h"
#include "ui64/services/preset_files.h"
#include "ui64/sheets/environment_getters.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/page_refresh.h"

namespace {

// The n-up kinds offered are those of the n-up choice of the edit page.
constexpr int kLockTextChars = 1025;
constexpr int kSectionTextChars = 261;

constexpr uint16_t kFirstStampRestore = 318, kLastStampRestore = 322, kReloadDefaults = 323,
                   kRememberPrintMethod = 326;
constexpr int kStoredPresets = 16;
// Print methods that are never locked.
constexpr uint64_t kUnlockedPrintMethods[] = {2, 5, 7};
constexpr DWORD kReloadMergeFlags = 0x0408000C;
// The package code: six characters ending five before the end of a file
// path ("<code><index>.zsq").
constexpr size_t kCodeEndFromPathEnd = 5;

// A read-only text of the lock dialog: the locked value of the settings field
// that the lock-info field holds.
struct LockedValueText {
  uint16_t controlId;
  uint16_t infoField;
  uint16_t settingsField;
};
constexpr LockedValueText kTextsBeforeNup[] = {
    {3142, kField_wdmLock001Info, kField_dmDefaultSource},
    {3146, kField_wdmLock002Info, kField_zdmMediaType},
};
constexpr LockedValueText kTextsAfterNup[] = {
    {3144, kField_wdmLock006Info, kField_zdmPrnMethod},
    {3154, kField_wdmLock008Info, kField_dmColor},
};

// The fields whose lock keys an exported preset file loses, by lock.
struct LockedFieldGroup {
  int (*isLocked)(const SettingsContext*);
  uint16_t fields[13];
};
constexpr LockedFieldGroup kPresetFileLocks[] = {
    {IsTrayLocked, {kField_dmDefaultSource}},
    {IsMediaLocked, {kField_zdmMediaType}},
    {IsNupKindLocked, {kField_zdmFuncSelectNup, kField_zdmNUPPOSTKind, kField_zdmNUPType}},
    {IsDuplexLocked, {kField_zdmFuncSelectDuplex, kField_zdmDuplexType}},
    {IsPrintTypeLocked, {kField_zdmPrnMethod}},
    {IsColorLocked, {kField_dmColor}},
    {IsHeaderFooterLocked,
     {kField_zdmFuncSelectMargin, kField_zdmHFFuncSelectDate, kField_zdmHFDatePosi, kField_zdmHFDateForm,
      kField_zdmHFFuncSelectPage, kField_zdmHFPageForm, kField_zdmHFFuncSelectString, kField_zdmHFStrPosi,
      kField_zdmHFStrForm, kField_zdmHFString, kField_wdmHFFont, kField_zdmHFFontName, kField_zdmHFFontPoint}},
};
constexpr uint16_t kQualityFileLocks[] = {kField_zdmDstResolutionBoth, kField_zdmDstResolutionW,
                                          kField_zdmDstResolutionH};

HWND ItemWindow(PageRecord* page, uint16_t controlId) {
  HWND window = GetPageWindow(page);
  return window ? GetDlgItem(window, controlId) : nullptr;
}

void ShowLockedValue(SettingsContext* ctx, PageRecord* page, const LockedValueText& text) {
  WCHAR shown[kLockTextChars] = {};
  const uint32_t value = uint32_t(GetOptionValue(ctx, text.infoField));
  const uint32_t choice = FieldValueToChoice(ctx, FindFieldDescriptor(ctx, text.settingsField), value);
  if (choice) LoadResourceString(ctx, choice, shown, kLockTextChars, 0);
  if (HWND window = ItemWindow(page, text.controlId)) SetWindowTextW(window, shown);
}

// The locked n-up kind, or every kind the n-up choice offers one per line
// while all of them are locked.
void ShowLockedNupKinds(SettingsContext* ctx, PageRecord* page) {
  std::u16string shown;
  WCHAR text[kLockTextChars] = {};
  if (GetOptionValue(ctx, kField_zdmLock000InfoBitNupKindAll)) {
    const ControlRecord* nup = FindControlByControlId(ctx, FindPageById(ctx, kDialog_EDIT), kControl_EDIT_CHOICE_NUP_KIND);
    if (nup)
      ForEachOfferedValue(ctx, nup, [&](uint16_t choice) {
        text[0] = 0;
        LoadResourceString(ctx, choice, text, kLockTextChars, 0);
        if (!shown.empty()) shown += u"\r\n";
        shown += text;
      });
  } else {
    const uint32_t value = uint32_t(GetOptionValue(ctx, kField_wdmLock003Info));
    const uint32_t choice = FieldValueToChoice(ctx, FindFieldDescriptor(ctx, kField_zdmNUPPOSTKind), value);
    if (choice) LoadResourceString(ctx, choice, text, kLockTextChars, 0);
    shown = text;
  }
  if (shown.size() >= size_t(kLockTextChars)) shown.resize(kLockTextChars - 1);
  if (HWND window = ItemWindow(page, kControl_LIMITATION_EDIT_NUP)) SetWindowTextW(window, shown.c_str());
}

void ShowLockedValues(SettingsContext* ctx, PageRecord* page) {
  for (const LockedValueText& text : kTextsBeforeNup) ShowLockedValue(ctx, page, text);
  ShowLockedNupKinds(ctx, page);
  for (const LockedValueText& text : kTextsAfterNup) ShowLockedValue(ctx, page, text);
}

// The current preset's name and comment, or none when no stored preset is chosen.
void LoadLockedPresetNameAndComment(SettingsContext* ctx) {
  const int64_t index = int64_t(GetOptionChoice(ctx, kField_zdmPresetNo)) - int64_t(kFirstPresetChoice);
  if (index < 0 || index >= kStoredPresets) {
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), u"");
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetComment), u"");
    return;
  }
  WCHAR key[64];
  LoadPresetNameAndComment(ctx, FormatPresetKey(key, int(index), 0));
}

// OK asks first; on Cancel the dialog stays open.
int ConfirmLocks(SettingsContext* ctx, PageRecord* page) {
  MessageBoxRequest request{};
  request.messageId = kString_ConfirmLocks;
  request.style = MB_ICONWARNING;
  request.extraStyle = MB_OKCANCEL;
  if (DrvMessageBox(ctx, &request, GetPageWindow(page)) == IDCANCEL) return 1;
  SetOptionValue(ctx, kField_wdmLock007Info, GetOptionValue(ctx, kField_zdmLockDstResolutionBoth));
  ctx->workArea->dialogs.lockSettingsChanged = 1;
  return 0;
}

int HandleLockDialog(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  if (!control) {
    if (message == WM_INITDIALOG) {
      ShowLockedValues(ctx, page);
      LoadLockedPresetNameAndComment(ctx);
    } else if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      return ConfirmLocks(ctx, page);
    }
    return 0;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != control->controlId) return 0;
  HWND window = GetPageWindow(page);
  switch (control->controlId) {
    case kControl_LIMITATION_CHOICE_RESOLUTION: {
      const bool checked = IsDlgButtonChecked(window, kControl_LIMITATION_CHOICE_RESOLUTION) == BST_CHECKED;
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      SetOptionValue(ctx, kField_zdmLock000InfoBitResolution, checked ? 1 : 0);
      return 1;
    }
    case kControl_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY: {
      const UINT state = IsDlgButtonChecked(window, kControl_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY);
      const uint32_t choice = GetControlChoice(ctx, control);
      if (!(state == BST_UNCHECKED && choice == 1) && !(state == BST_CHECKED && choice == 0)) return 0;
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      SetOptionValue(ctx, kField_zdmLock000InfoBitNupKindAll, 1 - choice);
      ShowLockedNupKinds(ctx, page);
      RefreshPage(ctx, page, 0);
      return 1;
    }
    case kControl_LIMITATION_BUTTON_DEFAULT:
      DispatchControlCommand(ctx, page, control, wParam, lParam);
      ShowLockedNupKinds(ctx, page);
      RefreshPage(ctx, page, 0);
      return 1;
    default: return 0;
  }
}

// The section of stamp n's locked copy: the stamp's own section + "Lock".
std::u16string LockedStampSection(SettingsContext* ctx, int n) {
  WCHAR section[kSectionTextChars] = {};
  FormatStampSection(section, n, ctx);
  return std::u16string(section) + kLockedCopySuffix;
}

void RestoreLockedStamp(SettingsContext* ctx, int n) {
  TransferUserIniSection(ctx, LockedStampSection(ctx, n).c_str(), kTransferStamp, false);
  SetOptionValue(ctx, kField_zdmWmID, uint64_t(n));
}

// Event 61: every stamp as the administrator confirmed it, kept aside. The
// stamps are read and copied in one hold, so that each copy is of the stamp
// at its place: no other process's delete moves them in between.
void SaveLockedStamps(SettingsContext* ctx) {
  SettingsMutexHold hold(ctx);
  SettingsUndoScope undo(ctx);
  for (int n = 0; n < GetStampCount(ctx); ++n) {
    LoadStampByIndex(ctx, n);
    SetOptionValue(ctx, kField_zdmWmID, uint64_t(n));
    TransferUserIniSection(ctx, LockedStampSection(ctx, n).c_str(), kTransferStamp, true);
  }
}

// Event 62.
void DeleteLockedStamps(SettingsContext* ctx) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  if (!ini) return;
  for (int n = 0; n < GetStampCount(ctx); ++n) WritePrivateProfileSectionW(LockedStampSection(ctx, n).c_str(), nullptr, ini);
}

void RememberLockPrintMethod(SettingsContext* ctx) {
  const uint64_t method = GetOptionValue(ctx, kField_zdmPrnMethod);
  for (uint64_t unlocked : kUnlockedPrintMethods)
    if (method == unlocked) return;
  SetOptionValue(ctx, kField_zdmLockPrnMethod, method);
}

// The printer's stored defaults again, keeping the bidirectional switches the
// sheet has.
void ReloadPrinterDefaults(SettingsContext* ctx) {
  const BYTE biDirect = GetBiDirect(ctx);
  const BYTE bidiFunctions = GetBidiFunc(ctx);
  LoadPrinterDefaultDevmode(ctx);
  SetBiDirect(ctx, biDirect);
  SetBidiFunc(ctx, bidiFunctions);
  LoadSettingsByClass(ctx->printer, 1, ctx);
  SetPropertyTypeDevice(ctx);
  MergeDevmode(ctx, nullptr, kReloadMergeFlags);
}

// The index character of an exported file: '0' to '9', then 'A' onwards.
WCHAR IndexCharacter(int i) { return i < 10 ? WCHAR(u'0' + i) : WCHAR(u'A' + (i - 10)); }

// The exported file of index i: the character before the extension replaced
// and the extension set; empty when the path has no extension to replace.
std::u16string ExportedFileName(const std::u16string& path, int i, const char16_t* extension) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.rfind(u'\\');
  if (dot == std::u16string::npos || dot == 0 || (slash != std::u16string::npos && dot <= slash + 1)) return u"";
  std::u16string name = path.substr(0, dot + 1) + extension;
  name[dot - 1] = IndexCharacter(i);
  return name;
}

void DeleteFieldLockKey(SettingsContext* ctx, const WCHAR* file, const WCHAR* section, uint16_t field) {
  const WCHAR* name = GetFieldIniKey(ctx, field);
  if (!name || !*name) return;
  WriteIniString(section, (std::u16string(name) + u"Lock").c_str(), nullptr, file);
}

// Event 63.
void ClearLockKeysInPresetFiles(SettingsContext* ctx, const WCHAR* path) {
  if (!path) return;
  const WCHAR* section = GetSharedSection(ctx);
  for (int i = 0; i < GetPresetCount(ctx); ++i) {
    const std::u16string file = ExportedFileName(path, i, u"zsd");
    if (file.empty()) return;
    for (const LockedFieldGroup& group : kPresetFileLocks) {
      if (!group.isLocked(ctx)) continue;
      for (uint16_t field : group.fields)
        if (field) DeleteFieldLockKey(ctx, file.c_str(), section, field);
    }
  }
}

// Event 64: the quality files carry the next package code.
void ClearLockKeysInQualityFiles(SettingsContext* ctx, const WCHAR* path) {
  if (!path) return;
  std::u16string advanced = path;
  // A path too short to hold a code is left as it is.
  if (advanced.size() >= kPackageFileCodeLength + kCodeEndFromPathEnd)
    IncrementPackageFileCode(advanced.data() + advanced.size() - kCodeEndFromPathEnd - kPackageFileCodeLength);
  if (!IsResolutionLocked(ctx)) return;
  const WCHAR* section = GetSharedSection(ctx);
  for (int i = 0; i < GetQualityListCount(ctx); ++i) {
    const std::u16string file = ExportedFileName(advanced, i, u"zsq");
    if (file.empty()) return;
    for (uint16_t field : kQualityFileLocks) DeleteFieldLockKey(ctx, file.c_str(), section, field);
  }
}

}  // namespace

int LockModuleDialogCommand(SettingsContext* ctx, uint16_t code, void* privateData) {
  if (!ctx || !ctx->workArea) return 0;
  if (!IsFeatureLevelSupported(ctx, kFeatureLevelLocks, nullptr)) return LockModuleCommand(ctx, code, privateData);
  if (code >= kFirstStampRestore && code <= kLastStampRestore) {
    if (!IsDefaultLocked(ctx)) return 0;
    RestoreLockedStamp(ctx, code - kFirstStampRestore);
    return 1;
  }
  if (code == kReloadDefaults) {
    ReloadPrinterDefaults(ctx);
    return 1;
  }
  if (code == kRememberPrintMethod) {
    RememberLockPrintMethod(ctx);
    return 1;
  }
  return LockModuleCommand(ctx, code, privateData);
}

int LockModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message, WPARAM wParam,
                          LPARAM lParam, void*) {
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !ctx->workArea || !page || !IsFeatureLevelSupported(ctx, kFeatureLevelLocks, nullptr)) return 0;
  if (page->pageId == kDialog_DIALOG_LIMITATION) return HandleLockDialog(ctx, page, control, message, wParam, lParam);
  if (page->pageId == kDialog_DIALOG_LIMITATION_STATUS && message == WM_PAINT && control && control->controlId == kControl_LIMITATION_STATUS_EDIT_LIST)
    BuildSettingsSummary(ctx, page, control);
  return 0;
}

int LockModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData) {
  if (!ctx || !ctx->workArea) return 0;
  if (!IsFeatureLevelSupported(ctx, kFeatureLevelLocks, nullptr)) return LockModuleEvent(ctx, event, data, privateData);
  switch (event) {
    case kModuleEventLockDefaultSaved: SaveLockedStamps(ctx); return 1;
    case kModuleEventLockDefaultKept: DeleteLockedStamps(ctx); return 1;
    case kModuleEventPackagePresetFiles: ClearLockKeysInPresetFiles(ctx, static_cast<const WCHAR*>(data)); return 1;
    case kModuleEventPackageQualityFiles: ClearLockKeysInQualityFiles(ctx, static_cast<const WCHAR*>(data)); return 1;
    default: return LockModuleEvent(ctx, event, data, privateData);
  }
}
