// The open dialog of the colour-rendering profiles: a chosen file is taken
// only when its header says it is a profile of this system's colour engine
// for an RGB printer.
#include <commdlg.h>
#include <string>
#include "persistence/system/system_checks.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/text/ansi_text.h"
#include "ui64/controls/value_application.h"
#include "ui64/modules/color_profile_dialogs.h"
#include "ui64/services/control_messages.h"
#include "ui64/services/message_boxes.h"
#include "ui64/sheets/file_names.h"
#include "ui64/sheets/sub_dialogs.h"

namespace {

constexpr int kNameChars = 1025;
constexpr UINT kNotAProfile = 10077;

// The header bytes a profile must hold, by offset: the colour engine's own
// signature, the printer device class, RGB data, the profile file signature
// and the manufacturer's own signature.
struct HeaderBytes {
  LONG offset;
  char bytes[4];
};
constexpr HeaderBytes kProfileHeader[] = {
    {4, {'Z', 'C', 'M', 'M'}},
    {12, {'p', 'r', 't', 'r'}},
    {20, {'R', 'G', 'B', ' '}},
    {36, {'a', 'c', 's', 'p'}},
    {48, {'K', 'S', 'T', 'O'}},
};

SettingsContext* ContextOf(HWND dialog) {
  return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// IDOK: a pattern re-lists the folder; a file stays unaccepted, with the
// dialog open, until its header passes.
UINT_PTR AcceptProfile(HWND dialog, SettingsContext* ctx) {
  WCHAR name[kNameChars] = {};
  GetDlgItemTextW(dialog, edt1, name, kNameChars);
  if (IsFilterName(name)) return 0;
  const std::u16string path = AbsoluteName(dialog, name);
  if (!CheckColorProfileSignature(path.c_str())) {
    ShowMessage(ctx, dialog, kNotAProfile);
    return 1;
  }
  if (ctx && ctx->workArea) ctx->workArea->subDialogResult = IDOK;
  return 0;
}

}  // namespace

int CheckColorProfileSignature(const WCHAR* path) {
  if (!path) return 0;
  char ansi[MAX_PATH] = {};
  WideToAnsi(ansi, path, MAX_PATH - 1);
  HFILE file = _lopen(ansi, OF_READ);
  if (file == HFILE_ERROR) return 0;
  int matches = 1;
  for (const HeaderBytes& field : kProfileHeader) {
    for (LONG i = 0; i < 4 && matches; ++i) {
      char byte = 0;
      matches = _llseek(file, field.offset + i, FILE_BEGIN) == field.offset + i && _lread(file, &byte, 1) == 1 &&
                byte == field.bytes[i];
    }
    if (!matches) break;
  }
  _lclose(file);
  return matches;
}

UINT_PTR CALLBACK ColorProfileOpenHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, ofn ? ofn->lCustData : 0);
      if (IsVistaOrLater())
        SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_CONTEXTHELP));
      RestoreHostWindowProcs(nullptr, dialog);
      return 1;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: return 1;
    case WM_COMMAND: break;
    default: return 0;
  }
  SettingsContext* ctx = ContextOf(dialog);
  switch (LOWORD(wParam)) {
    case IDOK:
      ResetRuleDialogGuard(ctx, 0, 0, 0, 1);
      return AcceptProfile(dialog, ctx);
    case IDCANCEL:
      ResetRuleDialogGuard(ctx, 0, 0, 0, 1);
      if (ctx && ctx->workArea) ctx->workArea->subDialogResult = IDCANCEL;
      return 0;
    case kControl_ITEM_1136: {
      if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
      const PageRecord* page = ctx && ctx->workArea ? FindPageById(ctx, uint16_t(ctx->currentPageId)) : nullptr;
      const WCHAR* pattern = GetFileFilterPattern(page);
      SetDlgItemTextW(dialog, edt1, pattern ? pattern : u"*.*");
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return 1;
    }
    default: return 0;
  }
}
