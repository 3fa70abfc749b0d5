// Control paint device context.
#include "ui64/controls/control_paint_dc.h"
#include "settings/context/context.h"

HDC GetControlPaintDC(SettingsContext* ctx, HWND window) {
  if (ctx && ctx->workArea && ctx->workArea->pictures.sharedTarget) return ctx->workArea->pictures.sharedTarget;
  HDC dc = GetDC(window);
  if (!dc) return nullptr;
  RECT client{};
  if (window && GetClientRect(window, &client))
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  return dc;
}

// The shared target is borrowed and belongs to whoever set it. It must be the same here as at the
// matching GetControlPaintDC, or a window's context is never given back.
void ReleaseControlPaintDC(SettingsContext* ctx, HWND window, HDC dc) {
  if (ctx && ctx->workArea && ctx->workArea->pictures.sharedTarget) return;
  if (dc) ReleaseDC(window, dc);
}
