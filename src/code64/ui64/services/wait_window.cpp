// The wait window: a modeless dialog of the model's resource library.
#include "ui64/services/wait_window.h"
#include "persistence/ini/ini_access.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"

// Shows and removes a modeless wait dialog. OpenWaitWindow creates it without a dialog procedure
// and fills in the title and text itself, so nothing closes it until its handle is given to
// CloseWaitWindow, on the thread that opened it.
HWND OpenWaitWindow(SettingsContext* ctx, HWND, UINT stringId) {
  if (!ctx || !ctx->workArea) return nullptr;
  HWND owner = GetActiveWindow();
  HWND window = CreateDialogParamW(GetResourceModule(ctx), MAKEINTRESOURCEW(kWaitWindowTemplate), owner, nullptr, 0);
  if (!window) return nullptr;
  WCHAR* text = ctx->workArea->textBuffer;
  LoadResourceString(ctx, stringId, text, kTextBufferChars, 1);
  SetWindowTextW(window, GetPrinterSection(ctx));
  SetDlgItemTextW(window, kWaitWindowTextControl, text);
  return window;
}

BOOL CloseWaitWindow(HWND, HWND window) { return DestroyWindow(window); }
