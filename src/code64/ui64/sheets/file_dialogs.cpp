// The file dialogs of the file-dialog pages: preparing the block by the
// page's kind, running the dialog and keeping what was chosen, and the last
// folder of each kind in the user-settings INI.
#include "ui64/sheets/file_dialogs.h"
#include <iterator>
#include <shlobj.h>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/system/system_checks.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/value_application.h"
#include "ui64/install/printer_data_registration.h"
#include "ui64/modules/preset_list_entries.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/file_names.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

// Fills a common-dialog block from the page's flags, runs the dialog and stores the chosen path.
// KindOf picks one row of a table, and that row supplies the title, the filter text and the INI
// key of the last folder. PrepareFileDialog has to run before RunFileDialog, which shows
// block->ofn as it finds it. The spool-folder chooser has no row: its folder comes from the
// driver's registry value or the printer data, and no last folder is saved for it.
constexpr DWORD kFlagsMultiOpen = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ALLOWMULTISELECT |
                                  OFN_NOLONGNAMES;
constexpr DWORD kFlagsSave = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST;
constexpr DWORD kFlagsOther = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
// None of the sets holds OFN_EXPLORER, so with a hook and a template the system shows the
// old-style dialog. Its multiple selection separates names with spaces, which is what the hook
// splits on.
static_assert(kFlagsMultiOpen == 0x40264 && kFlagsSave == 0x864 && kFlagsOther == 0x64);

// Room for 1025 two-byte characters, the length of the block's text buffers.
constexpr DWORD kSpoolValueBytes = 2050;

// What each file kind shows: its title and filter text strings and the key
// of its last folder.
struct KindText {
  uint32_t flag;
  UINT title;
  UINT filterText;
  // Null for a kind that remembers no folder.
  const WCHAR* lastFolderKey;
};
// In the order every choice by kind tests the flags.
constexpr KindText kKinds[] = {
    {kFileOpenPage, 5002, 376, u"OpenFilePath"},
    {kFileOpenSavePage, 5003, 376, u"SaveFilePath"},
    {kProfileFilePage, 917, 918, u"RefFile2Path"},
    {kBitmapFilePage, 5004, 377, u"RefFilePath"},
    {kOverlaySavePage, 5008, 433, nullptr},
    {kOverlayFilePage, 5009, 433, u"ZporefPath"},
    {kFileSavePage, 5010, 376, u"ZstSavePath"},
};

// The first matching row wins, so row order decides for a page with several flags. Null for a null
// page or one without a listed flag, such as the spool-folder page.
const KindText* KindOf(const PageRecord* page) {
  if (!page) return nullptr;
  for (const KindText& k : kKinds)
    if (page->flags & k.flag) return &k;
  return nullptr;
}

// Text string, terminator, pattern, terminator; the caller's buffer ends
// with a second terminator.
size_t AppendFilterPair(SettingsContext* ctx, WCHAR* filter, size_t at, UINT textId, const WCHAR* pattern) {
  WCHAR text[kFileDialogTextChars] = {};
  LoadResourceString(ctx, textId, text, kFileDialogTextChars, 0);
  size_t textLength = size_t(lstrlenW(text)), patternLength = size_t(lstrlenW(pattern));
  // The 3 covers both terminators and the closing one. With `at` 0, a text of 10 and a pattern of
  // 5, 18 characters are needed and 17 is returned, where the next pair overwrites the closing
  // terminator. A pair that does not fit is dropped and `at` comes back unchanged.
  if (at + textLength + patternLength + 3 > size_t(kFileDialogTextChars)) return at;
  lstrcpyW(filter + at, text);
  at += textLength + 1;
  lstrcpyW(filter + at, pattern);
  at += patternLength + 1;
  filter[at] = 0;
  return at;
}

// The documents folder on later systems, else the system folder.
void DefaultFolder(WCHAR* folder) {
  // `folder` needs room for 260 characters, the size both system calls assume here.
  if (IsVistaOrLater() && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return;
  GetSystemDirectoryW(folder, kLastFolderChars);
}

// The spool-folder chooser starts in the stored folder, else the Windows
// temporary folder.
void PrepareSpoolFolder(SettingsContext* ctx, FileDialogBlock* block) {
  // Starts at "this printer only" and turns to 1 below when a driver-wide folder is stored. The
  // hook reads this option for its check box and, on OK, to choose between the registry and the
  // printer data.
  SetOptionValue(ctx, kField_wdmSpoolDirectoryAll, 0);
  WCHAR folder[kSpoolValueBytes / sizeof(WCHAR)] = {};
  // A value that cannot be read is written as an empty string, and empty means the default
  // temporary folder. The printer's own value below follows the same rule.
  if (!ReadDriverRegistryValue(u"SpoolDirectory", folder, sizeof folder)) {
    WriteDriverRegistryString(u"SpoolDirectory", u"", sizeof(WCHAR));
    folder[0] = 0;
  }
  if (folder[0]) {
    SetOptionValue(ctx, kField_wdmSpoolDirectoryAll, 1);
  } else if (!GetPrinterDataValue(ctx->printer, folder, sizeof folder, u"SpoolDirectory")) {
    SetPrinterDataTyped(ctx->printer, u"", sizeof(WCHAR), REG_SZ, u"SpoolDirectory");
    folder[0] = 0;
  }
  // Registry strings can come back without a terminator, so the last slot is forced to zero before
  // the copy.
  folder[std::size(folder) - 1] = 0;
  if (folder[0]) lstrcpynW(block->folder, folder, kFileDialogTextChars);
  else DefaultTemporaryFolder(block->folder, kFileDialogTextChars);
  block->file[0] = 0;
  // The result is a folder, so no extension may be appended to it.
  block->ofn.lpstrDefExt = nullptr;
  block->ofn.nFilterIndex = 0;
}

}  // namespace

const WCHAR* GetLastFolderKey(const PageRecord* page) {
  const KindText* kind = KindOf(page);
  return kind ? kind->lastFolderKey : nullptr;
}

void ReadLastFolder(SettingsContext* ctx, const PageRecord* page, WCHAR* buffer) {
  buffer[0] = 0;
  const WCHAR* key = GetLastFolderKey(page);
  // The default is empty, which PrepareFileDialog takes as "nothing remembered" and replaces with
  // DefaultFolder.
  if (key) ReadIniString(GetPrinterSection(ctx), key, u"", buffer, kLastFolderChars, GetUserSettingsIniPath(ctx));
}

void SaveLastFolder(SettingsContext* ctx, const PageRecord* page, const WCHAR* path) {
  const WCHAR* key = GetLastFolderKey(page);
  if (!key || !path) return;
  WCHAR folder[kLastFolderChars] = {};
  // "C:\jobs\a.zst" is remembered as "C:\jobs". A path without a backslash, or a folder too long
  // for the buffer, stores an empty string.
  FolderOfPath(path, folder, kLastFolderChars);
  WriteIniString(GetPrinterSection(ctx), key, folder, GetUserSettingsIniPath(ctx));
}

void PrepareFileDialog(SettingsContext* ctx, PageRecord* page, FileDialogBlock* block) {
  OPENFILENAMEW& ofn = block->ofn;
  if (page->flags & kFileOpenPage) ofn.Flags = kFlagsMultiOpen;
  else if (page->flags & kFileOpenSavePage) ofn.Flags = kFlagsSave;
  else ofn.Flags = kFlagsOther;
  block->title[0] = 0;
  // Must come before KindOf, which would return null for this page and leave the block without a
  // folder.
  if (page->flags & kSpoolFolderPage) {
    PrepareSpoolFolder(ctx, block);
    return;
  }
  const KindText* kind = KindOf(page);
  if (!kind) return;
  LoadResourceString(ctx, kind->title, block->title, kFileDialogTextChars, 0);
  const WCHAR* pattern = GetFileFilterPattern(page);
  size_t at = 0;
  if (kind->flag == kProfileFilePage) {
    // `at` carries the end of the first pair into the second call, so both patterns end up in one
    // list.
    at = AppendFilterPair(ctx, block->filter, at, kind->filterText, u"*.kqm");
    AppendFilterPair(ctx, block->filter, at, kString_AllFiles, u"*.*");
  } else {
    AppendFilterPair(ctx, block->filter, at, kind->filterText, pattern);
  }
  // The name shown first: the page's pattern, or the file the page names.
  block->file[0] = 0;
  bool fromField = false;
  // Kinds without a case keep an empty name and so open on their pattern.
  switch (kind->flag) {
    case kProfileFilePage: GetControlText(ctx, kControl_CMM_EDIT_FILE, block->file); break;
    case kBitmapFilePage: GetControlText(ctx, kControl_STAMP_IMAGE_EDIT_FILE, block->file); break;
    case kOverlayFilePage: GetControlText(ctx, kControl_OVERLAY_EDIT_FILE, block->file); break;
    case kOverlaySavePage:
      GetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmOvlPath), block->file);
      fromField = block->file[0] != 0;
      break;
    default: break;
  }
  block->file[kFileDialogTextChars - 1] = 0;
  const bool fromPattern = !block->file[0];
  // A pattern as the name makes the dialog list the matching files.
  if (fromPattern) lstrcpynW(block->file, pattern, kFileDialogTextChars);
  if (fromPattern) {
    WCHAR last[kLastFolderChars] = {};
    ReadLastFolder(ctx, page, last);
    if (last[0]) lstrcpynW(block->folder, last, kFileDialogTextChars);
    else DefaultFolder(block->folder);
  } else if (fromField || FileExists(block->file)) {
    FolderOfPath(block->file, block->folder, kFileDialogTextChars);
  } else {
    DefaultFolder(block->folder);
  }
}

BOOL RunFileDialog(SettingsContext* ctx, PageRecord* page, FileDialogBlock* block, WCHAR* file) {
  const bool save = page->flags & (kFileOpenSavePage | kFileSavePage);
  BOOL chosen = save ? GetSaveFileNameW(&block->ofn) : GetOpenFileNameW(&block->ofn);
  if (!chosen) {
    // Zero means the user cancelled, and the hook has then already reset the guard. An error may
    // end the dialog without the hook seeing OK or Cancel, so the guard is reset here.
    if (CommDlgExtendedError()) ResetRuleDialogGuard(ctx, 0, 0, 0, 1);
    return chosen;
  }
  const KindText* kind = KindOf(page);
  const uint32_t flag = kind ? kind->flag : 0;
  // `file` is what gets stored, so the caller must pass the buffer the dialog writes the name to.
  if (flag == kProfileFilePage) SetControlText(ctx, kControl_CMM_EDIT_FILE, file);
  else if (flag == kBitmapFilePage) SetControlText(ctx, kControl_STAMP_IMAGE_EDIT_FILE, file);
  else if (flag == kOverlayFilePage) SetControlText(ctx, kControl_OVERLAY_EDIT_FILE, file);
  else if (flag == kOverlaySavePage) SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmOvlPath), file);
  // The hook has stored the spool folder itself and closes that dialog through Cancel, so nothing
  // here belongs in the last-file state.
  if (page->flags & kSpoolFolderPage) return chosen;
  SaveLastFolder(ctx, page, file);
  lstrcpynW(GetLastChosenFilePath(ctx), file, kFileDialogTextChars);
  // The offset counts characters to the bare name: 8 for "C:\jobs\a.zst".
  SetLastChosenFileNameOffset(block->ofn.nFileOffset);
  return chosen;
}
