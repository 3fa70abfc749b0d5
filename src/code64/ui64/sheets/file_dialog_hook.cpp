// The hook of the file dialogs: it checks the names the user chose before
// the dialog accepts them, test-loads settings files, carries out the save,
// import and delete buttons' checks and stores the spool folder.
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/resource_strings.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/value_application.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_messages.h"
#include "ui64/services/favourites.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/settings_file_use.h"
#include "ui64/sheets/file_dialogs.h"
#include "ui64/sheets/file_names.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

constexpr size_t kMaxNameChars = 258;


constexpr DWORD kTestLoad = 4;
constexpr DWORD kTestLoadQuiet = 0x20004;

SettingsContext* ContextOf(HWND dialog) { return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

PageRecord* PageOf(SettingsContext* ctx) { return FindPageById(ctx, uint16_t(ctx->currentPageId)); }

std::u16string NameText(HWND dialog) {
  WCHAR text[kFileDialogTextChars] = {};
  GetDlgItemTextW(dialog, edt1, text, kFileDialogTextChars);
  return text;
}

void SetNameText(HWND dialog, const std::u16string& name) { SetDlgItemTextW(dialog, edt1, name.c_str()); }

void Press(HWND dialog, WORD id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

bool Warn(SettingsContext* ctx, HWND dialog, UINT message) {
  ShowExclamationMessage(ctx, dialog, message, MB_OK);
  return true;
}

// An OK/Cancel question; true when the user agreed.
bool Agrees(SettingsContext* ctx, HWND dialog, UINT message) {
  return ShowExclamationMessage(ctx, dialog, message, MB_OKCANCEL) == IDOK;
}

bool Exists(const std::u16string& path) { return FileExists(path.c_str()) != 0; }

// The file loads as settings: a snapshot taken, the file restored with
// `flags`, the snapshot rolled back; false when the context reports an error.
bool TestLoads(SettingsContext* ctx, const std::u16string& path, DWORD flags, bool saveBack) {
  PushSettingsUndo(ctx);
  SetContextLastError(ctx, 0);
  RestoreSettingsFromFile(ctx->printer, path.c_str(), flags, ctx);
  if (saveBack && !GetContextLastError(ctx)) SaveSettingsToFile(ctx->printer, path.c_str(), flags, ctx);
  PopSettingsUndo(ctx, 1);
  return GetContextLastError(ctx) == 0;
}

// Buttons 5001 (save or export), 5002 (import) and 5003 (delete): the
// checks before the dialog closes and the sub-dialog carries the operation
// out. 1: handled, the dialog stays unless the operation went ahead.
UINT_PTR OnFileButton(SettingsContext* ctx, PageRecord* page, HWND dialog, WORD button) {
  std::u16string name = NameText(dialog);
  if (IsFilterName(name)) {
    Press(dialog, IDOK);
    return 0;
  }
  size_t mark = name.find_last_of(u".\\");
  if (name.empty() || mark == 0 ||
      (mark != std::u16string::npos && (name[mark] == u'\\' || name[mark - 1] == u'\\'))) {
    if (button == kFileButtonSave) Warn(ctx, dialog, kString_PresetNotOverwritable);
    return 1;
  }
  std::u16string path = WithExtension(page, AbsoluteName(dialog, name));
  if (path.size() > kMaxNameChars) return Warn(ctx, dialog, kString_PresetNotOverwritable);
  const bool overlay = page->flags & kOverlaySavePage;
  if (!Exists(path)) {
    if (button == kFileButtonImport) return Warn(ctx, dialog, kString_SettingsFileOtherModel);
    if (button == kFileButtonDelete) return Warn(ctx, dialog, kString_FileMissing);
    if (!HasPageExtension(page, path)) {
      if (!Agrees(ctx, dialog, kString_AddSettingsExtension)) return 1;
      path = WithPageExtension(page, path);
    }
  } else {
    if (!HasPageExtension(page, path)) {
      if (!Agrees(ctx, dialog, kString_AddSettingsExtension)) return 1;
      path = WithPageExtension(page, path);
    }
    if (!overlay && Exists(path)) {
      if (!IsSettingsFileWritable(ctx, path.c_str())) return Warn(ctx, dialog, kString_SettingsFileReadOnly);
      if (button == kFileButtonSave && !Agrees(ctx, dialog, kString_ReplaceFile)) return 1;
      if (button == kFileButtonDelete && IsSettingsFileInUse(ctx, path.c_str()))
        return Warn(ctx, dialog, kString_SettingsFileInUse);
    }
  }
  if (button == kFileButtonDelete) {
    if (!Agrees(ctx, dialog, kString_DeleteFile)) return 1;
    if (overlay) {
      DeleteFileW(path.c_str());
      SetNameText(dialog, GetFileFilterPattern(page));
      Press(dialog, IDOK);
      return 1;
    }
  }
  ctx->workArea->dialogs.fileOperation = button;
  SetNameText(dialog, path);
  Press(dialog, IDOK);
  return 1;
}

// Several names on the open page: every one must load, and the presets they
// add must stay within the limit.
UINT_PTR OnOkSeveral(SettingsContext* ctx, PageRecord* page, HWND dialog, const std::u16string& names) {
  int count = GetPresetCount(ctx);
  for (char16_t c : names) {
    if (c == u' ' && ++count >= kMaxPresets) {
      Warn(ctx, dialog, kString_NoRoomForPreset);
      return 1;
    }
  }
  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find(u' ', start);
    if (end == std::u16string::npos) end = names.size();
    std::u16string name = names.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (IsFilterName(name)) return 0;
    if (!TestLoads(ctx, AbsoluteName(dialog, WithExtension(page, name)), kTestLoad, false)) return 1;
  }
  ctx->workArea->sheet.applied = 1;
  return 0;
}

// The name the spool-folder chooser last left to the dialog, which opened
// that folder and keeps the name in its box; dialog thread only.
struct OpenedFolderName {
  HWND dialog = nullptr;
  std::u16string name;
};
OpenedFolderName g_openedFolderName;

// OK of the spool-folder chooser: a name is left to the dialog, which opens
// that folder; OK again on the same name, or with no name, stores the folder
// shown, empty when it is the default temporary folder; then the dialog
// closes.
UINT_PTR OnOkSpoolFolder(SettingsContext* ctx, HWND dialog, std::u16string name) {
  if (name == u"*.*") {
    name.clear();
    SetNameText(dialog, name);
  }
  if (!name.empty()) {
    const bool opened = g_openedFolderName.dialog == dialog && g_openedFolderName.name == name;
    g_openedFolderName = {dialog, name};
    if (!opened) return 0;
  }
  g_openedFolderName = {};
  std::u16string folder = ShownFolder(dialog);
  if (folder.size() > 3 && folder.back() == u'\\') folder.pop_back();
  WCHAR temporary[MAX_PATH] = {};
  DefaultTemporaryFolder(temporary, MAX_PATH);
  const WCHAR* stored = lstrcmpiW(folder.c_str(), temporary) == 0 ? u"" : folder.c_str();
  const DWORD bytes = DWORD(lstrlenW(stored) * 2 + 2);
  if (GetOptionValue(ctx, kField_wdmSpoolDirectoryAll) == 1)
    WriteDriverRegistryString(u"SpoolDirectory", stored, bytes);
  else
    SetPrinterDataTyped(ctx->printer, stored, bytes, REG_SZ, u"SpoolDirectory");
  Press(dialog, IDCANCEL);
  return 1;
}

UINT_PTR OnOk(SettingsContext* ctx, PageRecord* page, HWND dialog) {
  ResetRuleDialogGuard(ctx, 0, 0, 0, 1);
  std::u16string name = NameText(dialog);
  if ((page->flags & kFileOpenPage) && name.find(u' ') != std::u16string::npos)
    return OnOkSeveral(ctx, page, dialog, name);
  if (page->flags & kSpoolFolderPage) return OnOkSpoolFolder(ctx, dialog, name);
  if (IsFilterName(name)) return 0;
  if (!name.empty()) {
    std::u16string withExtension = WithExtension(page, name);
    if (withExtension != name) SetNameText(dialog, name = withExtension);
  }
  SheetCommitState& sheet = ctx->workArea->sheet;
  DWORD& operation = ctx->workArea->dialogs.fileOperation;
  const std::u16string path = AbsoluteName(dialog, name);
  if (page->flags & (kFileOpenPage | kFileOpenSavePage)) {
    if ((page->flags & kFileOpenSavePage) && !operation) {
      // OK saves: the save button's checks run first.
      Press(dialog, kFileButtonSave);
      return 1;
    }
    // A file about to be saved over or deleted need not load.
    if (operation != kFileButtonSave && operation != kFileButtonDelete) {
      const bool saveBack = (page->flags & kFileOpenPage) && lstrcmpW(GetPrinterSection(ctx), GetDriverName(ctx)) != 0;
      if (!TestLoads(ctx, path, kTestLoadQuiet, saveBack)) return 1;
    }
    sheet.applied = 1;
    return 0;
  }
  if (page->flags & kBitmapFilePage) {
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!OpenBitmapFile(path.c_str(), &file)) return Warn(ctx, dialog, kString_FileUnusable);
    if (file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
    sheet.applied = 1;
    return 0;
  }
  if (page->flags & kOverlaySavePage) {
    if (name.empty()) return Warn(ctx, dialog, kString_PresetNotOverwritable);
    std::u16string chosen = path;
    if (!HasPageExtension(page, chosen)) {
      if (!Agrees(ctx, dialog, kString_AddOverlayExtension)) return 1;
      chosen = WithPageExtension(page, chosen);
      SetNameText(dialog, chosen);
    }
    if (Exists(chosen) && !Agrees(ctx, dialog, kString_ReplaceFile)) return 1;
    sheet.applied = 1;
    return 0;
  }
  if (page->flags & kOverlayFilePage) {
    if (!Exists(path)) return Warn(ctx, dialog, kString_FileUnusable);
    if (!HasPageExtension(page, path)) return Warn(ctx, dialog, kString_PresetNotOverwritable);
    sheet.applied = 1;
    return 0;
  }
  if (page->flags & kFileSavePage) {
    std::u16string chosen = path;
    if (!chosen.empty() && chosen[0] == u'\\' && !(chosen.size() > 1 && chosen[1] == u'\\'))
      chosen = ShownFolder(dialog).substr(0, 2) + chosen;
    chosen = WithExtension(page, chosen);
    if (chosen.size() > kMaxNameChars) return Warn(ctx, dialog, kString_PresetNotOverwritable);
    if (Exists(chosen)) {
      if (!Agrees(ctx, dialog, kString_ReplaceFile)) return 1;
    } else if (!HasPageExtension(page, chosen)) {
      if (!Agrees(ctx, dialog, kString_AddSettingsExtension)) return 1;
      chosen = WithPageExtension(page, chosen);
    }
    SetNameText(dialog, chosen);
    operation = kFileButtonSave;
    sheet.applied = 1;
    return 0;
  }
  sheet.applied = 1;
  return 0;
}

}  // namespace

UINT_PTR CALLBACK FileDialogHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    auto* ctx = ofn ? reinterpret_cast<SettingsContext*>(ofn->lCustData) : nullptr;
    SetWindowLongPtrW(dialog, DWLP_USER, LONG_PTR(ctx));
    if (!ctx || !ctx->workArea) return 1;
    if (IsVistaOrLater())
      SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
    PageRecord* page = PageOf(ctx);
    // The page's window is the dialog while it is open: the filter pattern
    // of the profile browser reads its type combo.
    if (page) page->window = dialog;
    RestoreHostWindowProcs(page, dialog);
    if (page && (page->flags & kSpoolFolderPage)) {
      CheckDlgButton(dialog, kControl_CREATE_MIDFILES_CHOICE_ALL_PRINTERS, GetOptionValue(ctx, kField_wdmSpoolDirectoryAll) == 1 ? BST_CHECKED : BST_UNCHECKED);
      // The chooser lists folders, not files: its name box starts empty
      // rather than with the dialog's match-everything pattern, and OK
      // keeps the folder shown.
      SetNameText(dialog, u"");
      g_openedFolderName = {};
    }
    return 1;
  }
  if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
  SettingsContext* ctx = ContextOf(dialog);
  if (!ctx || !ctx->workArea) return 0;
  PageRecord* page = PageOf(ctx);
  if (message == WM_DESTROY) {
    if (page && page->window == dialog) page->window = nullptr;
    return 0;
  }
  if (message != WM_COMMAND || !page) return 0;
  const WORD id = LOWORD(wParam);
  switch (id) {
    case IDCANCEL:
      ResetRuleDialogGuard(ctx, 0, 0, 0, 1);
      ctx->workArea->sheet.applied = 0;
      return 0;
    case kControl_ITEM_1136: {
      if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
      const WCHAR* pattern = GetFileFilterPattern(page);
      SetNameText(dialog, pattern ? pattern : u"*.*");
      Press(dialog, IDOK);
      return 1;
    }
    case kControl_CREATE_MIDFILES_BUTTON_DEFAULT: {
      WCHAR folder[MAX_PATH] = {};
      DefaultTemporaryFolder(folder, MAX_PATH);
      SetNameText(dialog, folder);
      ctx->workArea->sheet.applied = 0;
      Press(dialog, IDOK);
      return 1;
    }
    case kControl_CREATE_MIDFILES_CHOICE_ALL_PRINTERS:
      SetOptionValue(ctx, kField_wdmSpoolDirectoryAll, IsDlgButtonChecked(dialog, kControl_CREATE_MIDFILES_CHOICE_ALL_PRINTERS) == BST_CHECKED ? 1 : 0);
      return 0;
    case kFileButtonSave:
    case kFileButtonImport:
    case kFileButtonDelete: return OnFileButton(ctx, page, dialog, id);
    case IDOK: return OnOk(ctx, page, dialog);
    default: return 0;
  }
}
