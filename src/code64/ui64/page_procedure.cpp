// Page procedure.
#include "ui64/page_procedure.h"
#include <prsht.h>
#include "settings/catalogue.h"
#include "settings/context.h"

// A null record gives null, so the result of a failed lookup can be passed straight in.
HWND GetPageWindow(const PageRecord* page) { return page ? page->window : nullptr; }

void SetPageWindow(PageRecord* page, HWND window) {
  if (page) page->window = window;
}

// Walks the context's page rows and returns a pointer into them, not a copy. WM_INITDIALOG uses it
// to find the record its window handle belongs in.
PageRecord* FindPageRecord(SettingsContext* ctx, WORD templateId) {
  if (!ctx || !ctx->pages) return nullptr;
  auto* rows = static_cast<PageRecord*>(ctx->pages->rows);
  for (uint64_t i = 0; i < ctx->pages->count; ++i)
    if (rows[i].pageId == templateId) return &rows[i];
  return nullptr;
}

namespace {

SettingsContext* ContextOf(HWND window) { return reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(window, DWLP_USER)); }

// Matches on the stored window handle, so a page is found only between its WM_INITDIALOG, which
// stores the handle, and its WM_DESTROY, which clears it.
PageRecord* PageOf(SettingsContext* ctx, HWND window) {
  if (!ctx || !ctx->pages) return nullptr;
  auto* rows = static_cast<PageRecord*>(ctx->pages->rows);
  for (uint64_t i = 0; i < ctx->pages->count; ++i)
    if (GetPageWindow(&rows[i]) == window) return &rows[i];
  return nullptr;
}

}  // namespace

INT_PTR CALLBACK PageDialogProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      auto* ctx = psp ? reinterpret_cast<SettingsContext*>(psp->lParam) : nullptr;
      if (!ctx) return FALSE;
      // Later messages do not carry the context, so ContextOf reads it back from this slot.
      SetWindowLongPtrW(window, DWLP_USER, LONG_PTR(ctx));
      // A template can also be given by pointer; only an integer resource id can be matched with a
      // page record.
      if (psp && IS_INTRESOURCE(psp->pszTemplate)) {
        WORD id = WORD(uintptr_t(psp->pszTemplate));
        SetPageWindow(FindPageRecord(ctx, id), window);
        if (!ctx->workArea->sheet.firstPageId) ctx->workArea->sheet.firstPageId = id;
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      SettingsContext* ctx = ContextOf(window);
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!ctx || !header) return FALSE;
      switch (header->code) {
        case PSN_SETACTIVE:
          if (PageRecord* page = PageOf(ctx, window)) ctx->currentPageId = page->pageId;
          return FALSE;
        case PSN_APPLY:
          ctx->workArea->sheet.applied = 1;
          // A dialog procedure hands a notification's result over in DWLP_MSGRESULT, and returning
          // TRUE makes the sheet use it.
          SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
          return TRUE;
        case PSN_RESET: ctx->workArea->sheet.applied = 0; return FALSE;
        default: return FALSE;
      }
    }
    case WM_DESTROY: {
      SettingsContext* ctx = ContextOf(window);
      // Without a context PageOf gives null and SetPageWindow ignores it, so neither result needs
      // a test here.
      SetPageWindow(PageOf(ctx, window), nullptr);
      return FALSE;
    }
    default: return FALSE;
  }
}
