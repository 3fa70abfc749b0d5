// Status item 1: a stored settings file applied to the handle's settings, and
// the preset name and comment read from one.
#include <cstring>

#include "exclude/items/item_handlers.h"
#include "exclude/support/query_support.h"
#include "persistence/companions/job_control.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/lock_checks.h"
#include "settings/text/ansi_text.h"

namespace {

constexpr int kPresetFileRecordSize = 824;
constexpr size_t kPathAt = 4, kPathBytes = 260;
constexpr DWORD kRestoreWithUndo = 0x8000;

// Job-user fields sent to the companion after a settings file was applied.
constexpr DWORD kSentJobFields[] = {kJobItemOwnerName, kJobItemJobPassword, kJobItemUserId,
                                    kJobItemDocumentName, kJobItemStoredPassword, kJobItemUserName};

// The record's path as UTF-16 when it names an existing file by an absolute
// path; else code 10.
bool RecordPath(SettingsContext* ctx, const void* record, WCHAR (&path)[MAX_PATH + 1]) {
  char ansi[kPathBytes + 1] = {};
  std::memcpy(ansi, static_cast<const BYTE*>(record) + kPathAt, kPathBytes);
  AnsiToWide(path, ansi, MAX_PATH + 1);
  if (IsAbsolutePath(path) && IsFilePresent(path)) return true;
  SetContextApiLastError(ctx, kApiErrorBadFileName);
  return false;
}

// A key of the file's printer section as ANSI into a slot; the comment's
// two-character "\n" becomes CR LF.
void ReadKeyIntoSlot(const WCHAR* file, const WCHAR* section, const WCHAR* key, char* slot, size_t bytes,
                     bool lineBreaks) {
  WCHAR text[kPresetCommentBytes + 1] = {};
  ReadIniString(section, key, u"", text, DWORD(bytes), file);
  char ansi[(kPresetCommentBytes + 1) * 2] = {};
  WideToAnsi(ansi, text, int(sizeof ansi) - 1);
  std::memset(slot, 0, bytes);
  size_t out = 0;
  for (size_t i = 0; ansi[i] && out + 1 < bytes; ++i) {
    if (lineBreaks && ansi[i] == '\\' && ansi[i + 1] == 'n') {
      if (out + 2 >= bytes) break;
      slot[out++] = '\r';
      slot[out++] = '\n';
      ++i;
      continue;
    }
    slot[out++] = ansi[i];
  }
}

}  // namespace

int SetPresetFileItem(SettingsContext* ctx, uint32_t, const void* record, BYTE*, int32_t) {
  if (IsOneOf(int64_t(GetOptionValue(ctx, kField_zdmPrnMethod)), {3, 5, 7})) return -1;
  WCHAR path[MAX_PATH + 1];
  if (!RecordPath(ctx, record, path)) return -1;
  if (IsAnySettingLocked(ctx) && !CheckFileAgainstLocks(ctx, path, GetPrinterSection(ctx))) return -1;
  ctx->workArea->chapterLoaded = 1;
  RestoreSettingsFromFile(ctx->printer, path, 0, ctx);
  if (GetOptionValue(ctx, kField_zdmFuncSelectMargin) == 0) ClearMarginFields(ctx);
  PullJobUserFields(ctx, kJobItemUserCode);
  for (DWORD bit : kSentJobFields) PushJobUserField(ctx, bit);
  if (GetContextLastError(ctx) == 1) {
    SetContextApiLastError(ctx, kApiErrorSettingsFile);
    return -1;
  }
  SavePrinterSettings(ctx->printer, ctx);
  return 1;
}

int GetPresetFileItem(SettingsContext* ctx, uint32_t, void* record, uint32_t) {
  if (!record) return kPresetFileRecordSize;
  WCHAR path[MAX_PATH + 1];
  if (!RecordPath(ctx, record, path)) return -1;
  // The file is read on an undo level, so the handle's settings do not change.
  PushSettingsUndo(ctx);
  int loaded = RestoreSettingsFromFile(ctx->printer, path, kRestoreWithUndo, ctx);
  PopSettingsUndo(ctx, 1);
  if (!loaded) {
    SetContextApiLastError(ctx, kApiErrorSettingsFile);
    return -1;
  }
  auto* bytes = static_cast<BYTE*>(record);
  const WCHAR* section = GetPrinterSection(ctx);
  ReadKeyIntoSlot(path, section, u"wdmPresetName", reinterpret_cast<char*>(bytes + kPresetNameAt), kPresetNameBytes, false);
  ReadKeyIntoSlot(path, section, u"wdmPresetComment", reinterpret_cast<char*>(bytes + kPresetCommentAt), kPresetCommentBytes,
                  true);
  return kPresetFileRecordSize;
}
