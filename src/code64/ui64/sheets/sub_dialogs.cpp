// Sub-dialogs: the undo snapshot around them, the modal dialog or nested
// sheet itself, and what follows when the user confirmed or cancelled.
#include "ui64/sheets/sub_dialogs.h"
#include <new>
#include <prsht.h>
#include <vector>
#include "description/option_model/option_model_helpers.h"
#include "persistence/ini/ini_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/resource_strings.h"
#include "persistence/system/system_checks.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/text/ansi_text.h"
#include "ui64/install/settings_file_operations.h"
#include "ui64/install/settings_packages.h"
#include "ui64/modules/ui_build_tables.h"
#include "ui64/services/message_boxes.h"
#include "ui64/sheets/file_dialogs.h"
#include "ui64/sheets/model_refresh.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/page_refresh.h"

namespace {

// Opens a dialog on top of a property sheet and decides whether its changes stay. OpenSubDialog
// takes an undo snapshot, looks up the page record and runs a file dialog, a nested property sheet
// or a plain modal dialog. The outcome hangs on sheet.applied in the work area, not on the
// dialog's return value: when set, the changes are kept and the calling page is refreshed,
// otherwise they are rolled back. Page records and currentPageId are shared with the sheet
// underneath, so its window handles and page id are put back afterwards. The helpers at the end
// derive file patterns from page flags.
constexpr int kAnsiPathBytes = 1025;
constexpr DWORD kSaveSharedSection = 0x10000;
// kProfileFilePage is not among these, so that flag alone does not make a page a file-dialog page.
constexpr uint32_t kFileDialogKinds = kFileOpenPage | kFileOpenSavePage | kBitmapFilePage | kOverlaySavePage |
                                      kOverlayFilePage | kFileSavePage | kSpoolFolderPage;

struct FileKind {
  uint32_t flag;
  const WCHAR* pattern;
};
// In the order every operation that picks by file kind tests the flags.
constexpr FileKind kFileKinds[] = {{kFileOpenPage, u"*.zst"}, {kFileOpenSavePage, u"*.zst"}, {kProfileFilePage, u"*.kqm"}, {kBitmapFilePage, u"*.bmp"}, {kOverlaySavePage, u"*.zpo"}, {kOverlayFilePage, u"*.zpo"}, {kFileSavePage, u"*.zst"}};

// Changes only a to z; other characters, digits included, pass through as they are.
WCHAR Upper(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c; }

// A modal dialog of the page record through the common dialog procedure.
INT_PTR RunModalDialog(SettingsContext* ctx, PageRecord* page, HWND parent) {
  // Set just for the time of the modal call, which returns only when the dialog has closed.
  page->openAsDialog = 1;
  INT_PTR result = DialogBoxParamW(GetResourceModule(ctx), MAKEINTRESOURCEW(page->pageId), parent, CommonDialogProc,
                                   LPARAM(ctx));
  page->openAsDialog = 0;
  // The dialog is gone by now, so its id must not remain as the sheet's first page.
  if (ctx->workArea->sheet.firstPageId == page->pageId) ctx->workArea->sheet.firstPageId = 0;
  return result;
}

// A page's windows in the calling sheet.
struct OuterWindows {
  PageRecord* record;
  HWND page;
  // One handle per control, at the same index as in record->controls, so the restore can pair them
  // by position.
  std::vector<HWND> controls;
};

// A nested property sheet of every page whose flags share `kind`, starting
// at `start`. Sub-pages of a disabled option are left out. A page that is
// also shown by the calling sheet gets its window back afterwards, so the
// calling sheet keeps working with it.
INT_PTR RunNestedSheet(SettingsContext* ctx, uint32_t kind, PageRecord* start, HWND parent) {
  HMODULE library = GetResourceModule(ctx);
  std::vector<PROPSHEETPAGEW> sheetPages;
  std::vector<OuterWindows> outer;
  // Stays 0 when the start page is filtered out below; the sheet then opens on its first page.
  UINT startIndex = 0;
  auto* rows = static_cast<PageRecord*>(ctx->pages->rows);
  for (int i = 0; i < TableCount(ctx->pages); ++i) {
    PageRecord* page = &rows[i];
    if (!(page->flags & kind)) continue;
    if ((page->flags & kNestedSheetPage) && page->symbolId && IsOptionDisabled(ctx, page->symbolId)) continue;
    // Counts the pages accepted so far, not table rows: if rows 1, 3 and 4 qualify and row 4 is
    // the start, the index is 2.
    if (page == start) startIndex = UINT(sheetPages.size());
    // The handles must be copied before the nested sheet runs, because its pages use the same
    // records and would overwrite them.
    if (page->window) {
      OuterWindows kept{page, page->window, {}};
      for (int c = 0; c < page->controlCount; ++c) kept.controls.push_back(page->controls[c].window);
      outer.push_back(std::move(kept));
    }
    page->window = nullptr;
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_HASHELP;
    p.hInstance = library;
    p.pszTemplate = MAKEINTRESOURCEW(page->pageId);
    p.pfnDlgProc = PageDialogProc;
    p.lParam = LPARAM(ctx);
    sheetPages.push_back(p);
  }
  WCHAR caption[kTextBufferChars] = {};
  if (kind == kNestedSheetPage)
    LoadResourceString(ctx, kString_UserQuality, caption, kTextBufferChars, 0);
  else
    lstrcpynW(caption, GetPrinterSection(ctx), kTextBufferChars);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE makes ppsp an array of page structures, and PSH_NOAPPLYNOW removes the Apply
  // button, leaving OK and Cancel.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
  if (IsVistaOrLater()) header.dwFlags |= PSH_NOCONTEXTHELP;
  header.hwndParent = parent;
  header.hInstance = library;
  header.pszCaption = caption;
  header.nPages = UINT(sheetPages.size());
  header.nStartPage = startIndex;
  // Points into the vector's storage, so no page may be added after this line.
  header.ppsp = sheetPages.data();
  INT_PTR result = PropertySheetW(&header);
  for (OuterWindows& kept : outer) {
    // A calling page destroyed in the meantime gets no handle back, since the saved one no longer
    // names a window.
    if (!IsWindow(kept.page)) continue;
    kept.record->window = kept.page;
    for (int c = 0; c < kept.record->controlCount; ++c) kept.record->controls[c].window = kept.controls[size_t(c)];
  }
  return result;
}

// Save or export: the package first, when its folder can be made, then the
// chosen file itself with its text copy.
int SaveChosenFile(SettingsContext* ctx, PageRecord* page, const WCHAR* path, HWND parent) {
  WCHAR package[MAX_PATH] = {};
  // The steps run in order and stop at the first failure. That only costs the package: its folder
  // is deleted if a path was made, and the chosen file is still saved below.
  if (!MakeExportPackagePath(path, package, ctx) ||
      !SaveSettingsToFile(ctx->printer, package, kSaveSharedSection, ctx) ||
      !ExportSettingsPackage(path, package, ctx)) {
    if (package[0]) DeleteFolderOfFile(package);
  }
  int saved = SaveSettingsToFile(ctx->printer, path, 0, ctx);
  ClearFieldChanges(ctx);
  if (saved) {
    WriteSettingsTextCopy(ctx->printer, path, 0, ctx);
    ClearFieldChanges(ctx);
  } else if (page->flags & kFileSavePage) {
    // Only a save page shows the error; on other pages the failure is visible just in the returned
    // 0.
    ShowSystemErrorMessage(ctx, GetContextLastError(ctx), parent);
  }
  return saved;
}

void ImportChosenFile(SettingsContext* ctx, const WCHAR* path) {
  // The restore has to come first, since the refreshes after it bring the lists in line with the
  // restored settings.
  RestoreSettingsFromFile(ctx->printer, path, 0, ctx);
  RefreshWatermarkCombo(ctx);
  RefreshNupAndDuplexLists(ctx);
  RefreshInputTrayCombos(ctx);
  RefreshPresetCombos(ctx);
  RefreshOutputTrayCombos(ctx);
  RefreshPaperSizeCombos(ctx);
}

// The file dialog of a file-dialog page, then the settings-file operation
// its hook chose.
INT_PTR RunFileDialogPage(SettingsContext* ctx, PageRecord* page, HWND parent) {
  auto* block = new (std::nothrow) FileDialogBlock{};
  // Gives the same 0 as a cancelled dialog; sheet.applied is still 0, so OpenSubDialog rolls back.
  if (!block) return 0;
  OPENFILENAMEW& ofn = block->ofn;
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = parent;
  ofn.hInstance = GetResourceModule(ctx);
  ofn.lpTemplateName = MAKEINTRESOURCEW(page->pageId);
  ofn.lpfnHook = (page->flags & kProfileFilePage) ? ColorProfileOpenHook : FileDialogHookProc;
  ofn.lCustData = LPARAM(ctx);
  ofn.nFilterIndex = 1;
  // This and the pointers below lead into the block itself, which must therefore live until the
  // chosen operation has finished with the path.
  ofn.lpstrFile = block->file;
  ofn.nMaxFile = kFileDialogTextChars;
  ofn.lpstrInitialDir = block->folder;
  ofn.lpstrTitle = block->title;
  ofn.lpstrFilter = block->filter;
  const WCHAR* pattern = GetFileFilterPattern(page);
  // The default extension is given without its dot, so "*.zst" yields "zst".
  ofn.lpstrDefExt = pattern && pattern[0] == u'*' && pattern[1] == u'.' ? pattern + 2 : nullptr;
  PrepareFileDialog(ctx, page, block);
  DWORD& operation = ctx->workArea->dialogs.fileOperation;
  // Cleared before the dialog so that a choice left from an earlier one cannot run again.
  operation = 0;
  INT_PTR result = RunFileDialog(ctx, page, block, block->file);
  if (result) {
    switch (operation) {
      // Only a save replaces the dialog's result with its own; import and delete leave it as it
      // was.
      case kFileButtonSave: result = SaveChosenFile(ctx, page, block->file, parent); break;
      case kFileButtonImport: ImportChosenFile(ctx, block->file); break;
      case kFileButtonDelete:
        // The package is removed only once the file itself is gone, so a failed delete keeps the
        // two together.
        if (DeleteFileW(block->file)) RemoveSettingsPackage(block->file);
        break;
      default: break;
    }
  }
  operation = 0;
  delete block;
  return result;
}

}  // namespace

INT_PTR OpenSubDialog(SettingsContext* ctx, int mode, int dialogId, HWND parent) {
  if (!ctx || !ctx->workArea) return -1;
  ContextWorkArea* work = ctx->workArea;
  work->subDialogResult = 0;
  HMODULE library = GetResourceModule(ctx);
  if (!library) return -1;
  // Kept because currentPageId is about to name the sub-dialog; each return after that point puts
  // this value back.
  const uint64_t callerId = ctx->currentPageId;
  ctx->currentPageId = uint64_t(uint16_t(dialogId));
  // Pushed before the page lookup, so the path without a page record has to pop it too.
  PushSettingsUndo(ctx);
  PageRecord* page = FindPageById(ctx, uint16_t(dialogId));
  if (!page) {
    PopSettingsUndo(ctx, 1);
    ctx->currentPageId = callerId;
    return 0;
  }
  // A dialog that ends without saying otherwise was cancelled.
  work->sheet.applied = 0;
  INT_PTR result = 0;
  // Tested first, so a file-dialog page opens its file dialog even when the mode carries
  // nested-sheet bits.
  if (IsFileDialogPage(page))
    result = RunFileDialogPage(ctx, page, parent);
  else if ((mode & kSubDialogSheetModes) || (page->flags & kNestedSheetPage))
    result = RunNestedSheet(ctx, (mode & kSubDialogSheetModes) ? uint32_t(mode) : kNestedSheetPage, page, parent);
  else
    result = RunModalDialog(ctx, page, parent);
  // Read before the caller's id is restored: the user may have ended on another page than the one
  // opened, and the event names that one.
  PageRecord* left = FindPageById(ctx, uint16_t(ctx->currentPageId));
  ctx->currentPageId = callerId;
  PageRecord* caller = FindPageById(ctx, uint16_t(callerId));
  if (work->sheet.applied) {
    // With 0 the snapshot is dropped and the changes stay; with 1, as in the cancelled branch, the
    // earlier settings return.
    PopSettingsUndo(ctx, 0);
    if (left) BroadcastModuleEvent(ctx, kModuleEventSubDialogAccepted, left);
    if (parent) {
      HWND callerWindow = caller && caller->window ? caller->window : parent;
      // The sheet is the parent of the page window, and PSM_CHANGED names the changed page in its
      // first parameter.
      if (DoesDialogMarkChanged(dialogId))
        SendMessageW(GetParent(callerWindow), PSM_CHANGED, WPARAM(callerWindow), 0);
      RefreshPage(ctx, caller, 1);
    }
    work->subDialogResult = 1;
  } else {
    PopSettingsUndo(ctx, 1);
    if (left) BroadcastModuleEvent(ctx, kModuleEventSubDialogCancelled, left);
  }
  return result;
}

int IsFileDialogPage(const PageRecord* page) { return page && (page->flags & kFileDialogKinds) ? 1 : 0; }

// A null page is no file dialog either, so it gives 1 here.
int IsNotFileDialogPage(const PageRecord* page) { return IsFileDialogPage(page) ? 0 : 1; }

const WCHAR* GetFileFilterPattern(const PageRecord* page) {
  if (!page) return nullptr;
  // Decided by the page id alone, before the flags are looked at.
  if (page->pageId == kDialog_DIALOG_OVERLAY) return u"*.zpo";
  // The first matching row wins. A page with flags 0x4400 meets the profile row before the bitmap
  // row and gives "*.kqm", not "*.bmp".
  for (const FileKind& kind : kFileKinds) {
    if (!(page->flags & kind.flag)) continue;
    if (kind.flag == kProfileFilePage && page->window) {
      HWND combo = GetDlgItem(page->window, kControl_ITEM_1136);
      // Entry 0 keeps "*.kqm"; another entry, or no selection at all (CB_ERR, -1), shows all
      // files.
      if (combo && SendMessageW(combo, CB_GETCURSEL, 0, 0) != 0) return u"*.*";
    }
    return kind.pattern;
  }
  return nullptr;
}

int MatchesFileExtension(const PageRecord* page, const WCHAR* lastFour) {
  const WCHAR* pattern = GetFileFilterPattern(page);
  if (!pattern || !lastFour) return 0;
  if (lstrcmpW(pattern, u"*.*") == 0) return 1;
  if (lastFour[0] != u'.') return 0;
  // For "*.zst" the ending ".ZsT" matches, while ".zsx" fails at the third letter. The loop
  // returns at the first mismatch, so a shorter ending is not read past its terminator.
  for (int i = 0; i < 3; ++i) {
    WCHAR want = pattern[2 + i], got = lastFour[1 + i];
    if (!want || (got != want && got != Upper(want))) return 0;
  }
  return 1;
}

int FileExists(const WCHAR* path) {
  if (!path) return 0;
  char ansi[kAnsiPathBytes];
  WideToAnsi(ansi, path, kAnsiPathBytes - 1);
  // The conversion is limited to 1024 bytes, which leaves this last byte free for a terminator.
  ansi[kAnsiPathBytes - 1] = 0;
  // Full sharing lets a file that others have open for reading or writing still count. One that
  // cannot be opened for reading gives 0, as does a folder, which needs a special flag to open.
  HANDLE file = CreateFileA(ansi, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}
