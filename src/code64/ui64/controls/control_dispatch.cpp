// Attach, update, command and message dispatch of the controls: the option
// modules see each event first, then the control type's slot.
#include "ui64/controls/control_dispatch.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/control_types.h"
#include "ui64/services/control_messages.h"
#include "ui64/sheets/page_procedure.h"

namespace {

// A control hidden outright (not merely greyed) takes no messages.
constexpr uint16_t kHiddenState = 1;

// Passes a null control on as a null type, so callers need only test the type.
const ControlTypeEntry* TypeOf(const ControlRecord* control) {
  return control ? FindControlType(control->controlType) : nullptr;
}

// Owner drawing and colour messages hand back what they drew with; a repaint
// after them would only draw again.
bool RepaintsAfter(UINT message) {
  return message != WM_DRAWITEM && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSCROLLBAR;
}

}  // namespace

// Posted rather than sent, so the update runs from the message queue after the current handler has
// returned. A page without a window gets nothing.
void PostRepaint(PageRecord* page) {
  if (HWND window = GetPageWindow(page)) PostMessageW(window, WM_PAINT, 0, 0);
}

// Only a module result of exactly 1 stops the attachment. The init handler runs at every call,
// while the window procedure is replaced just once.
int AttachControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  if (!control) return 0;
  if (DispatchControlMessageToModules(ctx, page, control, WM_INITDIALOG, 0, 0) == 1) return 0;
  const ControlTypeEntry* type = TypeOf(control);
  if (!type) return 0;
  // The saved procedure doubles as the "already subclassed" mark. Without this test a second call
  // would save the type's own procedure as the original one and lose the real one.
  if (type->windowProcedure && !control->savedWindowProc && control->window) {
    control->savedWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(type->windowProcedure)));
    // The window keeps the record's address, not a copy, so the record must stay in place for as
    // long as the window may read it.
    SetWindowLongPtrW(control->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  return type->init ? type->init(ctx, page, control) : 0;
}

void UpdateControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  if (!control) return;
  if (DispatchControlMessageToModules(ctx, page, control, WM_PAINT, 0, 0) == 1) return;
  const ControlTypeEntry* type = TypeOf(control);
  if (type && type->update) type->update(ctx, page, control);
}

int DispatchControlCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam,
                           LPARAM lParam) {
  const ControlTypeEntry* type = TypeOf(control);
  return type && type->command ? type->command(ctx, page, control, wParam, lParam) : 0;
}

// Modules see the command before the control id is compared, and any non-zero result from them,
// not just 1, keeps it from the type.
int HandleControlCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam,
                         LPARAM lParam) {
  if (!control) return 0;
  int result = DispatchControlMessageToModules(ctx, page, control, WM_COMMAND, wParam, lParam);
  if (result == 0 && LOWORD(wParam) == control->controlId)
    result = DispatchControlCommand(ctx, page, control, wParam, lParam);
  if (result) PostRepaint(page);
  return result;
}

int DispatchControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  const ControlTypeEntry* type = TypeOf(control);
  // A null control has a null type, so this return also covers the control access below.
  if (!type || !type->message) return 0;
  // A slider's own window procedure takes its button-down.
  if (message == WM_LBUTTONDOWN && control->controlType == kControlType_Slider) return 0;
  return type->message(ctx, page, control, message, wParam, lParam);
}

int HandleControlMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                         WPARAM wParam, LPARAM lParam) {
  if (!control) return 0;
  // Both this test and the hidden test come before the modules, which therefore do not see these
  // messages either.
  if (message == WM_RBUTTONDOWN && control->controlId == kControl_PRESET_ICONLIST) return 0;
  // Compares the whole group of hidden bits with 1, so a control with another of those bits set
  // still gets its messages.
  if ((control->state & kControlHiddenBits) == kHiddenState) return 0;
  int result = DispatchControlMessageToModules(ctx, page, control, message, wParam, lParam);
  if (result == 0) result = DispatchControlMessage(ctx, page, control, message, wParam, lParam);
  if (result && RepaintsAfter(message)) PostRepaint(page);
  return result;
}

LRESULT SelectComboItemByData(SettingsContext* ctx, PageRecord* page, uint16_t controlId, LPARAM data) {
  ControlRecord* control = FindControlByControlId(ctx, page, controlId);
  if (!control) return 0;
  LRESULT count = SendMessageW(control->window, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(control->window, CB_GETITEMDATA, WPARAM(i), 0) != data) continue;
    SendMessageW(control->window, CB_SETCURSEL, WPARAM(i), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called by hand. The low word is 0
    // instead of the control id, which HandleControlCommand would turn down; this direct call also
    // bypasses the modules and posts no repaint.
    return DispatchControlCommand(ctx, page, control, WPARAM(CBN_SELCHANGE) << 16, 0);
  }
  return count;
}

// For example, 0x12345678 gives 0x1234; the cast drops anything above bit 31.
uint16_t GetHighWord(uint64_t value) { return uint16_t(value >> 16); }

int ParamEquals(LPARAM, LPARAM value, const void* pointer) {
  return value == reinterpret_cast<LPARAM>(pointer) ? 1 : 0;
}
