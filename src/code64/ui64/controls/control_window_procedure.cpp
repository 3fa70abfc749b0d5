// The common control window procedure.
#include "ui64/controls/control_window_procedure.h"
#include <algorithm>
#include <prsht.h>
#include "description/block/description_block.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"
#include "ui64/controls/auto_repeat.h"
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/control_hit_test.h"
#include "ui64/controls/control_input_filters.h"
#include "ui64/controls/control_types.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/hot_spots.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/scroll_controls.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/control_messages.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/tooltips_and_help.h"

namespace {

// Numeric edits that the arrow keys leave alone, and those that step lengths
// in display units within the free-size limits.
// Feature level under which the administrator may lock the paper source.
constexpr uint16_t kTrayLockLevel = 2;

// Any of the bits counts, so a greyed control is treated here like one disabled outright.
bool Hidden(const ControlRecord& c) { return (c.state & kControlHiddenBits) != 0; }
bool Disabled(const ControlRecord& c) { return (c.state & kControlDisabledBits) != 0; }

POINT PointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

void PostPageRepaint(const ControlCall& call) {
  // Posted, not sent, so the page repaints after the current message has been dealt with.
  if (HWND page = GetPageWindow(call.page)) PostMessageW(page, WM_PAINT, 0, 0);
}

// The cursor changes only if it is still the expected one, so a cursor set by something else is
// left alone.
void SwapCursor(SettingsContext* ctx, HCURSOR from, HCURSOR to) {
  HCURSOR current = GetCursor();
  if (current && from && to && current == from) SetCursor(to);
}

int SliderReversed(SettingsContext* ctx, ControlRecord* control) {
  ControlWordEvent event{control, 0};
  BroadcastModuleEvent(ctx, kModuleEventSliderReversed, &event);
  return event.word != 0;
}

// Pictures and sliders, painted with the windows above them left out.
LRESULT Paint(const ControlCall& call) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(call.window, &ps);
  if (!dc) return 0;
  RECT mine{};
  GetWindowRect(call.window, &mine);
  // GW_HWNDPREV climbs the Z order, so this visits the siblings lying above the control.
  for (HWND above = GetWindow(call.window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    RECT r{};
    // A window not shown draws nothing over the picture.
    if (!IsWindowVisible(above) || !GetWindowRect(above, &r)) continue;
    // A window that encloses the whole control is not cut out, as that would leave nothing to
    // paint.
    if (r.left <= mine.left && r.top <= mine.top && r.right >= mine.right && r.bottom >= mine.bottom) continue;
    // The rectangle is in screen coordinates and clipping needs the control's own; the two points
    // are its corners.
    MapWindowPoints(nullptr, call.window, reinterpret_cast<POINT*>(&r), 2);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  PictureState& pictures = call.ctx->workArea->pictures;
  // While this is set, GetControlPaintDC hands out this context, with the windows above already
  // clipped away, and ReleaseControlPaintDC leaves it alone.
  pictures.sharedTarget = dc;
  if (call.control->controlType == kControlType_Picture) {
    PaintPicture(call.ctx, call.page, call.control, nullptr, nullptr);
  } else {
    pictures.sharedTarget = nullptr;
    if (SliderReversed(call.ctx, call.control)) PaintSliderReversed(call.ctx, call.page, call.control);
    else PaintSliderForward(call.ctx, call.page, call.control);
  }
  // Cleared before EndPaint, after which the handle is no longer valid and must not be handed out.
  pictures.sharedTarget = nullptr;
  EndPaint(call.window, &ps);
  return 0;
}

LRESULT EraseBackground(const ControlCall& call) {
  RECT client{};
  GetClientRect(call.window, &client);
  ContextWorkArea* w = call.ctx->workArea;
  // The disabled look goes first, so a disabled list gets the button-face brush and not white.
  HBRUSH brush = !IsWindowEnabled(call.window)                              ? w->buttonFaceBrush
                 : call.control->controlType == kControlType_OwnerDrawnList ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                                                            : w->whiteBrush;
  if (brush) FillRect(reinterpret_cast<HDC>(call.wParam), &client, brush);
  // Non-zero tells the system that the background is done, so it does not erase again.
  return 1;
}

// VK_UP and VK_DOWN on a numeric edit: one step within the limits.
LRESULT StepNumericEdit(const ControlCall& call) {
  SettingsContext* ctx = call.ctx;
  ControlRecord* control = call.control;
  // The pointers are followed untested; KeyDown calls this only after HasOptionValues.
  const RangeValue range = LoadRecord<RangeValue>(LoadRecord<OptionNode>(control->optionNode).valueData);
  int32_t minimum = range.minimum, maximum = range.maximum, step = 1;
  if (control->flagWord & kLengthControl) {
    // For lengths the step is one display unit converted to the field's unit, and the free-size
    // limits take the place of the option's range. Note that the maximum is passed before the
    // minimum.
    step = SetLengthFromDisplayUnits(ctx, 0, 1);
    GetFreeSizeControlLimits(ctx, control, &maximum, &minimum);
  }
  const int32_t value = int32_t(GetFieldChoice(ctx, control->field.entry));
  int32_t next;
  if (call.wParam == VK_UP) {
    if (value >= maximum) return 0;
    // The sum is made in 64 bits so that it cannot overflow near the end of the range. The last
    // step is shortened to land on the limit: 97 with step 5 and maximum 100 gives 100.
    next = int64_t(value) + step > maximum ? maximum : value + step;
  } else {
    if (value <= minimum) return 0;
    next = int64_t(value) - step < minimum ? minimum : value - step;
  }
  // Modules hear of the new value before it is stored. It is sign-extended, so a negative number
  // keeps its value in the 64-bit word.
  ControlWordEvent event{control, uint64_t(int64_t(next))};
  BroadcastModuleEvent(ctx, kModuleEventNumericStep, &event);
  SetFieldChoice(ctx, control->field.entry, uint32_t(next));
  PostMessageW(call.window, WM_PAINT, 0, 0);
  PostPageRepaint(call);
  return 0;
}

bool HasOptionValues(const ControlRecord* control) {
  return control->field.entry && control->optionNode && LoadRecord<OptionNode>(control->optionNode).valueData;
}

LRESULT KeyDown(const ControlCall& call);

// `pressedBy` is the mouse message, or kAutoRepeatFromKey when Space does the pressing.
LRESULT ButtonDown(const ControlCall& call, UINT pressedBy) {
  ContextWorkArea* w = call.ctx->workArea;
  if (pressedBy != WM_LBUTTONDBLCLK) SwapCursor(call.ctx, w->handCursor, w->pressedHandCursor);
  // A non-zero wParam starts the repeat; ButtonUp posts the same message with 0.
  if (IsAutoRepeatButton(call.control)) PostMessageW(call.window, kAutoRepeatMessage, pressedBy, 0);
  // From the keyboard lParam holds key data and no point, so the slider code below must not be
  // reached that way.
  if (call.control->controlType != kControlType_Slider || pressedBy == kAutoRepeatFromKey) return CallSavedProcedure(call);
  if (Hidden(*call.control) || Disabled(*call.control)) return 0;
  POINT screen = PointOf(call.lParam);
  ClientToScreen(call.window, &screen);
  RECT r{};
  GetWindowRect(call.window, &r);
  if (!HasOptionValues(call.control) || screen.x < r.left || screen.x >= r.right || screen.y < r.top ||
      screen.y >= r.bottom)
    return CallSavedProcedure(call);
  // At the end of the range the press is swallowed, the same test the hit test makes for its
  // HTERROR answer.
  if (IsSliderArrowAtEnd(call.ctx, call.control, screen)) return 0;
  HideTooltip(call.ctx, nullptr, GetPageWindow(call.page), 0, 0);
  // The slider's handler may make a window for the tracking; it lands in the
  // slot given in place of the page.
  HWND temporary = nullptr;
  ScrollBarControlMessage(call.ctx, reinterpret_cast<PageRecord*>(&temporary), call.control, WM_LBUTTONDOWN,
                          call.wParam, call.lParam);
  // A scroll bar's own procedure tracks the mouse until the button is released before it returns,
  // so the temporary window may be destroyed only afterwards.
  const LRESULT result = CallSavedProcedure(call);
  if (temporary) DestroyWindow(temporary);
  return result;
}

// A tray picked on the illustration: the combo's item of that choice.
void PickTray(const ControlCall& call, uint16_t comboId, uint16_t choice) {
  SelectComboItemByData(call.ctx, call.page, comboId, LPARAM(choice));
  HWND pageWindow = GetPageWindow(call.page);
  PostPageRepaint(call);
  // Tells the property sheet that the page has changes, which enables its Apply button.
  SendMessageW(GetParent(pageWindow), PSM_CHANGED, WPARAM(pageWindow), 0);
}

// An administrator's tray lock keeps the paper source at its locked value.
bool TrayLockForbids(SettingsContext* ctx, uint16_t choice) {
  // The lock applies only when the feature level is supported and the lock field is non-zero;
  // otherwise every tray may be picked.
  if (!IsFeatureLevelSupported(ctx, kTrayLockLevel, nullptr)) return false;
  if (GetOptionValue(ctx, kField_zdmLock000InfoBitTray) == 0) return false;
  // The lock holds a field value while hot spots carry choice ids, so it is converted before the
  // two are compared.
  const uint32_t locked = FieldValueToChoice(ctx, FindFieldDescriptor(ctx, kField_dmDefaultSource),
                                             uint32_t(GetOptionValue(ctx, kField_wdmLock001Info)));
  return choice != locked;
}

LRESULT ClickIllustration(const ControlCall& call, POINT screen) {
  const POINT relative = PointInControl(call.control, screen);
  if (const HotSpotEntry* row = HitTrayCombo(call.ctx, call.page, kControl_PRESET_CHOICE_SOURCETRAY, relative, nullptr)) {
    // A locked tray is not picked; the click goes to the saved procedure and the output trays are
    // not tried.
    if (TrayLockForbids(call.ctx, row->choice)) return CallSavedProcedure(call);
    PickTray(call, kControl_PRESET_CHOICE_SOURCETRAY, row->choice);
  }
  // Tested even after a source tray was picked, so a point lying in both tables sets both combos.
  if (const HotSpotEntry* row = HitTrayCombo(call.ctx, call.page, kControl_BASIC_CHOICE_OUTPUT, relative, nullptr))
    PickTray(call, kControl_BASIC_CHOICE_OUTPUT, row->choice);
  return 0;
}

LRESULT ButtonUp(const ControlCall& call) {
  SettingsContext* ctx = call.ctx;
  ControlRecord* control = call.control;
  PostMessageW(call.window, kAutoRepeatMessage, 0, 0);
  SwapCursor(ctx, ctx->workArea->pressedHandCursor, ctx->workArea->handCursor);
  if (control->controlType == kControlType_CheckList)
    DispatchControlMessage(ctx, call.page, control, call.message, call.wParam, call.lParam);
  if (control->controlType == kControlType_Slider && (Hidden(*control) || Disabled(*control))) return 0;
  // A saved cursor means the hit test is showing the hand, which makes lists clickable as well as
  // pictures and icons.
  const bool clickable = control->controlType == kControlType_Picture || control->controlType == kControlType_Icon ||
                         ctx->workArea->savedCursor != nullptr;
  // The release of Space also comes through here, and its lParam is no point, so only a real mouse
  // release goes on.
  if (!clickable || call.message != WM_LBUTTONUP) return CallSavedProcedure(call);
  RECT client{};
  GetClientRect(call.window, &client);
  const POINT at = PointOf(call.lParam);
  // Releasing outside the control cancels the click, as with a push button.
  if (at.x < client.left || at.x >= client.right || at.y < client.top || at.y >= client.bottom)
    return CallSavedProcedure(call);
  POINT screen = at;
  ClientToScreen(call.window, &screen);
  if (IsTrayIllustration(control)) return ClickIllustration(call, screen);

  ControlRecord* target = control;
  PageRecord* targetPage = call.page;
  if (control->linkedId) {
    // The target may be on another page; `targetPage` then names that page, and the handler must
    // be given it together with the target.
    target = FindActivationTarget(ctx, call.page, control->linkedId, &targetPage);
    if (!target || Hidden(*target) || Disabled(*target)) return CallSavedProcedure(call);
  }
  const ControlTypeEntry* type = FindControlType(target->controlType);
  // The row and its activate slot can both be null. A handler that returns 0 leaves the click to
  // the saved procedure, without focus or repaint.
  if (type && type->activate && type->activate(ctx, targetPage, target, call.message, call.wParam, call.lParam)) {
    if (target->window) SetFocus(target->window);
    PostPageRepaint(call);
    return 0;
  }
  return CallSavedProcedure(call);
}

// The push buttons of the pages and dialogs are owner-drawn, and the dialog
// manager gives Enter on an owner-drawn button to the default button (the
// sheet's OK). Such a button asks for Enter itself and is pressed by it, as
// Space presses it.
bool IsPushButton(const ControlRecord* control) {
  return control->controlType == kControlType_OwnerDrawnButton || control->controlType == kControlType_TwoLineButton;
}

bool IsEnterPress(LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // WM_GETDLGCODE carries a message only when the dialog manager asks about a particular key;
  // otherwise lParam is null.
  return msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
}

LRESULT KeyDown(const ControlCall& call) {
  ControlRecord* control = call.control;
  if (call.wParam == VK_RETURN && IsPushButton(control)) {
    // BM_CLICK simulates press and release, so the parent gets the same BN_CLICKED notification as
    // from the mouse.
    SendMessageW(call.window, BM_CLICK, 0, 0);
    return 0;
  }
  if (call.wParam == VK_SPACE && IsAutoRepeatButton(control)) return ButtonDown(call, kAutoRepeatFromKey);
  if ((call.wParam == VK_UP || call.wParam == VK_DOWN) && control->controlType == kControlType_NumericEdit &&
      !(control->flagWord & kControlNoArrowStepping) && HasOptionValues(control))
    return StepNumericEdit(call);
  return CallSavedProcedure(call);
}

LRESULT Character(const ControlCall& call) {
  SettingsContext* ctx = call.ctx;
  ControlRecord* control = call.control;
  switch (control->controlType) {
    case kControlType_CheckList:
      // The check list sees the character first and its saved procedure still gets it afterwards,
      // whatever the handler returns.
      DispatchControlMessage(ctx, call.page, control, call.message, call.wParam, call.lParam);
      break;
    case kControlType_NumericEdit:
      // Returning here keeps the refused character from ever reaching the edit's own procedure.
      if (!AcceptNumericEditChar(ctx, control, call.wParam)) return 0;
      break;
    case kControlType_TextEdit:
      if (!AcceptTextEditChar(ctx, control, call.window, call.wParam)) return 0;
      break;
    default: break;
  }
  return CallSavedProcedure(call);
}

// Messages by which a user changes an edit's text.
bool ChangesEditText(UINT message) {
  return message == WM_CHAR || message == WM_KEYDOWN || message == WM_PASTE || message == WM_CUT ||
         message == WM_CLEAR || message == WM_UNDO;
}

// A case that breaks still reaches the saved procedure at the end; a case that returns has
// replaced it or calls it itself.
LRESULT Dispatch(const ControlCall& call) {
  ControlRecord* control = call.control;
  const uint16_t type = control->controlType;
  ContextWorkArea* w = call.ctx->workArea;
  switch (call.message) {
    case WM_KILLFOCUS:
      if (type == kControlType_NumericEdit)
        DispatchControlMessage(call.ctx, call.page, control, call.message, call.wParam, call.lParam);
      else if (type == kControlType_Slider)
        InvalidateRect(call.window, nullptr, FALSE);
      break;
    case WM_PAINT:
      if (type == kControlType_Picture || type == kControlType_Slider) return Paint(call);
      break;
    case WM_ERASEBKGND:
      if (type == kControlType_PresetList || type == kControlType_OwnerDrawnList ||
          (type == kControlType_Picture && control->controlId == kControl_BASIC_STATIC_PREVIEW))
        return EraseBackground(call);
      break;
    case WM_SETCURSOR: {
      HCURSOR current = GetCursor();
      // The hit test has just set the hand. Returning 1 ends the handling, so the window class's
      // cursor does not replace it.
      if (current && (current == w->handCursor || current == w->pressedHandCursor)) return 1;
      break;
    }
    case WM_NCHITTEST: return HandleControlHitTest(call);
    case WM_GETDLGCODE:
      // The flag is added for Enter alone, so Tab and the arrow keys keep their usual dialog
      // meaning.
      if (IsPushButton(control) && IsEnterPress(call.lParam)) return CallSavedProcedure(call) | DLGC_WANTMESSAGE;
      break;
    case WM_RBUTTONDBLCLK:
      // Labels and pictures take the mouse (they answer HTCLIENT), so the
      // right double click that a control of this flag answers for its page
      // is handed to the page at the same point.
      if ((control->flagWord & kControlNoContextHelp) && call.page && call.page->window) {
        POINT p{int16_t(LOWORD(call.lParam)), int16_t(HIWORD(call.lParam))};
        MapWindowPoints(call.window, call.page->window, &p, 1);
        return SendMessageW(call.page->window, WM_RBUTTONDBLCLK, call.wParam, MAKELPARAM(p.x, p.y));
      }
      break;
    case WM_KEYDOWN: return KeyDown(call);
    case WM_KEYUP:
      if (call.wParam == VK_SPACE && IsAutoRepeatButton(control)) return ButtonUp(call);
      break;
    case WM_CHAR: return Character(call);
    case WM_PASTE:
      if (type == kControlType_TextEdit && !AcceptTextEditPaste(call.ctx, control, call.window)) return 0;
      break;
    case WM_MOUSEMOVE:
      // Covers a pointer dragged with the button down, where the hit test has put back the open
      // hand.
      if (call.wParam & MK_LBUTTON) SwapCursor(call.ctx, w->handCursor, w->pressedHandCursor);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ButtonDown(call, call.message);
    case WM_LBUTTONUP: return ButtonUp(call);
    case WM_RBUTTONDOWN:
      // A right press during a left press posts the left release early, which stops auto-repeat
      // and restores the hand.
      if (call.wParam & MK_LBUTTON) PostMessageW(call.window, WM_LBUTTONUP, call.wParam, call.lParam);
      break;
    case kAutoRepeatMessage:
      if (call.wParam && IsAutoRepeatButton(control)) return RunAutoRepeat(call);
      return 0;
    default: break;
  }
  return CallSavedProcedure(call);
}

}  // namespace

LRESULT CallSavedProcedure(const ControlCall& call) {
  // Everything not answered elsewhere ends here: the procedure stored in the control record, or
  // the system default when none is stored.
  if (!call.control || !call.control->savedWindowProc) return DefWindowProcW(call.window, call.message, call.wParam, call.lParam);
  return CallWindowProcW(call.control->savedWindowProc, call.window, call.message, call.wParam, call.lParam);
}

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!control) return 0;
  ControlCall call{window, message, wParam, lParam, nullptr, nullptr, control};
  HWND pageWindow = GetParent(window);
  call.ctx = reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(pageWindow, DWLP_USER));
  // The page is looked up only once the context has its work area, so code past the next check can
  // use both without testing them.
  call.page = call.ctx && call.ctx->workArea ? FindPageByWindow(call.ctx, pageWindow) : nullptr;
  if (!call.page) return CallSavedProcedure(call);
  // Modules see each message before the control does. Only an answer of exactly 1 ends the
  // handling; other values let it go on.
  if (DispatchControlMessageToModules(call.ctx, call.page, control, message, wParam, lParam) == 1) return 0;
  // The block keeps the key object alive until Dispatch has returned, so its destructor runs after
  // the edit has handled the message.
  if (control->controlType == kControlType_NumericEdit && ChangesEditText(message)) {
    // The text and selection before the key, for a refusal to put back.
    NumericEditKey key(call.ctx, window);
    return Dispatch(call);
  }
  return Dispatch(call);
}
