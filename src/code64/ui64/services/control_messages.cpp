// Dispatch of control messages, and the host-window workaround.
#include "ui64/services/control_messages.h"
#include "settings/context/feature_modules.h"
#include "ui64/modules/model_dialog_hooks.h"

namespace {

// Top-level windows of host programs known to subclass the dialog's controls.
constexpr const WCHAR* kProcedureReplacingHosts[] = {u"CorelDRAW 8.0", u"CorelDRAW 9.0"};
// Counts the terminator, so up to 47 characters of a class name fit.
constexpr int kClassNameChars = 48;

bool IsProcedureReplacingHostRunning() {
  for (const WCHAR* className : kProcedureReplacingHosts)
    if (FindWindowW(className, nullptr)) return true;
  return false;
}

}  // namespace

int DispatchControlMessageToModules(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                    WPARAM wParam, LPARAM lParam) {
  // Asked before the context is checked, so the hook runs even without a work area or module list.
  // A non-zero answer keeps the message from the modules.
  if (int answer = ModelDialogHook(ctx, page, control, message)) return answer;
  if (!ctx || !ctx->workArea || !ctx->workArea->modules) return 0;
  const ModuleList* list = ctx->workArea->modules;
  // A list without rows counts as empty, whatever its count says.
  for (int i = 0; list->rows && i < list->count; ++i) {
    const FeatureModule& row = list->rows[i];
    if (!row.windowMessage) continue;
    if (int answer = row.windowMessage(ctx, page, control, message, wParam, lParam, row.privateData)) return answer;
  }
  return 0;
}

void RestoreHostWindowProcs(PageRecord*, HWND parent) {
  if (!IsProcedureReplacingHostRunning()) return;
  // Walks the direct children only, in Z order; their own children are not reached. `parent` must
  // not be null, or GetTopWindow would start at the top-level windows.
  for (HWND child = GetTopWindow(parent); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR className[kClassNameChars] = {};
    if (!GetClassNameW(child, className, kClassNameChars)) continue;
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    // The null instance asks for the classes the system defines, so the procedure set below is the
    // system's own for that class.
    if (!GetClassInfoExW(nullptr, className, &info) || !info.lpfnWndProc) continue;
    SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(info.lpfnWndProc));
  }
}
