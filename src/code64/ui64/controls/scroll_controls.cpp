// Bars that move a number: the position stands for the field's choice (or
// maximum minus it for a bar a module reverses); scroll bars and sliders judge
// each move under the rules, spin controls only store it for the edit beside
// them, which judges it when it loses the focus.
#include "ui64/controls/scroll_controls.h"
#include <algorithm>
#include <climits>
#include <commctrl.h>
#include <prsht.h>
#include "description/block/description_block.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/units/display_units.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/control_drawing.h"
#include "ui64/controls/control_paint_dc.h"
#include "ui64/controls/control_types.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_palette.h"
#include "ui64/controls/value_application.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/picture_loading.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/page_refresh.h"

namespace {


// Defaults for a bar without a numeric option.
constexpr int kBarMaximum = 200;
constexpr int kSpinMaximum = 100, kSpinMinimum = -100;
// A plain slider or scroll bar moves by these steps; ScrollBarControlMessage replaces both when
// the control's slider record names a track picture.
constexpr int kSliderLine = 1, kSliderPage = 10;

// Returns false without touching `out` when the control has no option, the option is not numeric
// or it carries no value data, so callers can preset their defaults. Only the low byte of the node
// type is compared; higher bits do not matter.
bool NumericRecord(const ControlRecord* control, RangeValue* out) {
  if (!control->optionNode) return false;
  const OptionNode node = LoadRecord<OptionNode>(control->optionNode);
  if ((node.type & 0xFF) != kUiNumeric || !node.valueData) return false;
  *out = LoadRecord<RangeValue>(node.valueData);
  return true;
}

// The slider record when it names a track picture: only then its steps count.
bool PictureSlider(const ControlRecord* control, SliderRecord* out) {
  const uint16_t* at = GetControlExtraRecord(control, kExtraSlider);
  // On success `out` is filled before the picture id is tested, so a false result may still leave
  // a loaded record behind. Callers read it only after true.
  if (!at) return false;
  *out = LoadRecord<SliderRecord>(at);
  return out->trackPictureId != 0;
}

bool IsDisabled(const ControlRecord* control) { return (control->state & kControlDisabledBits) != 0; }
bool IsLength(const ControlRecord* control) { return (control->flagWord & kLengthControl) != 0; }

// Asks the feature modules through a two-slot packet: slot 0 carries the control's address, slot 1
// the answer. The answer starts at 0, so a bar that no module claims runs forward.
bool IsReversed(SettingsContext* ctx, const ControlRecord* control) {
  uint64_t packet[2] = {uint64_t(reinterpret_cast<uintptr_t>(control)), 0};
  BroadcastModuleEvent(ctx, kModuleEventSliderReversed, packet);
  return packet[1] != 0;
}

// Both ends are zeroed first, so a window that does not answer the message yields the range 0 to 0
// instead of stray values.
void GetRange(HWND window, int* minimum, int* maximum) {
  *minimum = *maximum = 0;
  SendMessageW(window, SBM_GETRANGE, WPARAM(minimum), LPARAM(maximum));
}

int ClampToBar(HWND window, int value) {
  int minimum = 0, maximum = 0;
  GetRange(window, &minimum, &maximum);
  // std::clamp needs its lower bound to be no greater than its upper one. The inner max ensures
  // that: a range read as 10 to 5 is treated as 10 to 10.
  return std::clamp(value, minimum, std::max(minimum, maximum));
}

// Works in one direction only: a disabled control loses its window's input here, but a window is
// not enabled again by this helper.
void DisableWhenDisabled(const ControlRecord* control) {
  if (IsDisabled(control) && IsWindowEnabled(control->window)) EnableWindow(control->window, FALSE);
}

// The position of the field's choice; returns whether the bar runs reversed.
bool ShowBarPosition(SettingsContext* ctx, ControlRecord* control) {
  if (!control->field.entry || !control->window) return false;
  int value = int(GetFieldChoice(ctx, control->field.entry));
  const bool reversed = IsReversed(ctx, control);
  if (reversed) {
    int minimum = 0, maximum = 0;
    GetRange(control->window, &minimum, &maximum);
    // Mirrors the choice on the bar: with a range of 0 to 200, choice 30 stands at position 170.
    // The clamp keeps the result on the bar when the choice lies outside the range.
    // ScrollBarControlMessage applies the same subtraction on the way back.
    value = ClampToBar(control->window, maximum - value);
  }
  SendMessageW(control->window, SBM_SETPOS, WPARAM(value), TRUE);
  DisableWhenDisabled(control);
  return reversed;
}

PageRecord* CurrentPage(SettingsContext* ctx) { return FindPageById(ctx, uint16_t(ctx->currentPageId)); }

// The pressed arrow of a slider as a popup over it: a sunken button with a
// minus (the smaller values' end) or a plus.
int PressSliderArrow(SettingsContext* ctx, ControlRecord* control, HWND* slot, LPARAM lParam) {
  // The slot is cleared before anything can fail, so the caller finds null whenever no popup was
  // made.
  if (slot) *slot = nullptr;
  if (!slot || !control->window) return 0;
  const int a = GetScrollArrowWidth();
  const int x = int16_t(LOWORD(lParam));
  RECT client{}, screen{};
  GetClientRect(control->window, &client);
  GetWindowRect(control->window, &screen);
  const int width = client.right - client.left;
  // Only the two ends count as arrows. With a width of 120 and arrows of 17, x from 18 to 102 is
  // track and returns 0; up to 17 is the left arrow, from 103 the right one.
  if (a < x && x < width - a) return 0;
  bool left = x <= a;
  const int height = screen.bottom - screen.top;
  PageRecord* current = CurrentPage(ctx);
  HWND popup = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, left ? screen.left : screen.right - a, screen.top, a, height,
                               GetPageWindow(current), nullptr, GetResourceModule(ctx), nullptr);
  if (!popup) return 0;
  // Shown without activation, so the page keeps its active state and the slider its focus while
  // the arrow looks pressed.
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  *slot = popup;
  // Swapped only after the popup was placed: `left` first chooses the side of the slider, and from
  // here on whether the sign is a minus. A reversed bar has its plus on the left.
  if (IsReversed(ctx, control)) left = !left;
  if (HDC dc = GetDC(popup)) {
    RECT face{0, 0, a, height};
    DrawButtonFace(ctx, current, control, nullptr, dc, &face, kButtonFace3D, TRUE, TRUE);
    const RECT minus{4, height / 2 - 1, a - 4, height / 2 + 1};
    FillSolidRectangle(dc, &minus, RGB(0, 0, 0));
    if (!left) {
      const RECT upright{a / 2 - 1, 4, a / 2 + 1, height - 4};
      FillSolidRectangle(dc, &upright, RGB(0, 0, 0));
    }
    ReleaseDC(popup, dc);
  }
  // The button was drawn straight into the window, outside WM_PAINT. Validating drops the pending
  // paint, which would otherwise let the STATIC control draw its empty face over it.
  ValidateRect(popup, nullptr);
  return 0;
}

// A minus in the button, and with `plus` the upright that makes it a plus.
void DrawSign(HDC dc, const RECT& button, bool plus) {
  const COLORREF colour = GetSysColor(COLOR_MENUTEXT);
  const int middle = (button.top + button.bottom) / 2, centre = (button.left + button.right) / 2;
  const RECT across{button.left + 3, middle - 1, button.right - 4, middle + 1};
  FillSolidRectangle(dc, &across, colour);
  if (plus) {
    const RECT upright{centre - 1, button.top + 4, centre + 1, button.bottom - 4};
    FillSolidRectangle(dc, &upright, colour);
  }
}

void PaintTrackPicture(SettingsContext* ctx, PageRecord* page, ControlRecord* control, HDC dc, const RECT& track,
                       uint16_t picture) {
  // A palette-based display keeps the plain track.
  if (UpdatePicturePalette(nullptr, -1, 0)) return;
  BeginPictureBuffer(ctx);
  // Stays zero when the bitmap cannot be loaded, which makes the rectangle below empty.
  BITMAP size{};
  if (HBITMAP bitmap = LoadPictureBitmap(ctx, picture)) {
    GetObjectW(bitmap, sizeof size, &size);
    // The bitmap is loaded only to learn its size; the drawing call gets the picture id, so this
    // handle can go at once.
    DeleteObject(bitmap);
  }
  const RECT at{track.left, track.top, track.left + size.bmWidth, track.top + size.bmHeight};
  DrawLayeredPicture(ctx, page, control, dc, &at, 0, 0, MAKEINTRESOURCEW(picture), 2, 0);
  FlushPictureBuffer(ctx, control->window, &track);
}

}  // namespace

int GetScrollArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

ZOLP_INIT_HANDLER(InitScrollBarControl) {
  (void)page;
  if (!control->field.entry || !control->window) return 0;
  // Only the range is set here; the position comes with the update.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // Only the range is marked valid, so the zero position in the structure is ignored. Without a
  // numeric option the range is 0 to 200.
  info.fMask = SIF_RANGE;
  info.nMax = kBarMaximum;
  RangeValue record{};
  if (NumericRecord(control, &record)) info.nMin = record.minimum, info.nMax = record.maximum;
  SendMessageW(control->window, SBM_SETSCROLLINFO, TRUE, LPARAM(&info));
  SendMessageW(control->window, SBM_ENABLE_ARROWS, ESB_ENABLE_BOTH, 0);
  if (control->controlType == kControlType_Slider) {
    // The framework paints sliders itself: visual styles stay off for them.
    if (HMODULE theme = LoadLibraryW(u"UxTheme.DLL")) {
      using SetThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
      if (auto set = reinterpret_cast<SetThemeProc>(GetProcAddress(theme, "SetWindowTheme")))
        set(control->window, u" ", u" ");
      FreeLibrary(theme);
    }
  }
  (void)ctx;
  return 1;
}

ZOLP_UPDATE_HANDLER(UpdateScrollBarControl) {
  (void)page;
  ShowBarPosition(ctx, control);
}

ZOLP_UPDATE_HANDLER(UpdateSliderControl) {
  if (!control->field.entry || !control->window) return;
  // The argument is evaluated before the call, so the new position is already on the bar when
  // PaintSlider reads it back for the thumb. The same call tells which end gets the plus.
  PaintSlider(ctx, page, control, ShowBarPosition(ctx, control) ? 1 : 0);
}

ZOLP_MESSAGE_HANDLER(ScrollBarControlMessage) {
  if (!control->window) return 0;
  switch (message) {
    case WM_HSCROLL: {
      // The message's lParam names the bar that sent it; scrolling of other bars, and of a
      // disabled or fieldless control, is left unhandled.
      if (HWND(lParam) != control->window || IsDisabled(control) || !control->field.entry) return 0;
      int line = kSliderLine, step = kSliderPage;
      SliderRecord slider{};
      if (PictureSlider(control, &slider)) line = slider.lineStep, step = slider.pageStep;
      // Steps are worked out in bar positions, which are mirrored on a reversed bar. The
      // conversion to the field's value comes only after clamping.
      int pos = int(SendMessageW(control->window, SBM_GETPOS, 0, 0));
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: pos -= line; break;
        case SB_LINERIGHT: pos += line; break;
        case SB_PAGELEFT: pos -= step; break;
        case SB_PAGERIGHT: pos += step; break;
        case SB_THUMBPOSITION:
        // The position arrives in 16 bits and is read as signed, so 0xFFF6 means -10. Dragging
        // therefore reaches only -32768 to 32767.
        case SB_THUMBTRACK: pos = int16_t(HIWORD(wParam)); break;
        // Home and End move by one, not to the ends.
        case SB_LEFT: pos -= 1; break;
        case SB_RIGHT: pos += 1; break;
        default: break;  // SB_ENDSCROLL: the same value is judged again
      }
      pos = ClampToBar(control->window, pos);
      int minimum = 0, maximum = 0;
      GetRange(control->window, &minimum, &maximum);
      // Undoes the mirroring of ShowBarPosition: on a reversed bar of 0 to 200, position 170 gives
      // the value 30.
      const int value = IsReversed(ctx, control) ? maximum - pos : pos;
      SetControlValue(ctx, page, control, uint32_t(value));
      RefreshPage(ctx, page, 0);
      return 1;
    }
    case WM_CTLCOLORSCROLLBAR: {
      SliderRecord slider{};
      if (HWND(lParam) != control->window || control->controlType != kControlType_Slider || !PictureSlider(control, &slider))
        return 0;
      // The track picture shows through.
      SetWindowLongPtrW(GetPageWindow(page), DWLP_MSGRESULT, LONG_PTR(GetStockObject(NULL_BRUSH)));
      return 1;
    }
    case WM_LBUTTONDOWN:
      if (control->controlType != kControlType_Slider) return 0;
      // For this message `page` holds the address of the caller's window slot and must not be read
      // as a page record. The cast is valid only on this path.
      return PressSliderArrow(ctx, control, reinterpret_cast<HWND*>(page), lParam);
    default: return 0;
  }
}

void PaintSlider(SettingsContext* ctx, PageRecord* page, ControlRecord* control, int reversed) {
  HWND window = control->window;
  if (!window) return;
  const bool focused = GetFocus() == window;
  HDC dc = GetControlPaintDC(ctx, window);
  if (!dc) return;
  int minimum = 0, maximum = 0;
  GetRange(window, &minimum, &maximum);
  // Position and range are counted from the minimum in 64 bits, so neither the subtraction nor the
  // later multiplication overflows for wide ranges.
  const int64_t pos = int64_t(SendMessageW(window, SBM_GETPOS, 0, 0)) - minimum;
  const int64_t range = int64_t(maximum) - minimum;
  // The thumb's place is divided by the range, so a bar with a single value is left unpainted. The
  // device context has to be released on this way out too.
  if (range == 0) {
    ReleaseControlPaintDC(ctx, window, dc);
    return;
  }
  RECT client{};
  GetClientRect(window, &client);
  const int a = GetScrollArrowWidth();
  const LONG L = client.left, T = client.top, R = client.right, B = client.bottom;
  const RECT track{L + a, T, R - a, B};
  // The thumb travels the track less its own width. For a client width of 200, arrows of 17 and
  // position 50 in 0 to 200, the travel is 149 and the left edge 17 + 149 * 50 / 200 = 54. At the
  // maximum it is 166, so the thumb's right edge touches the plus end at 183.
  const LONG thumbLeft = LONG(L + a + int64_t(R - a - (L + a) - a) * pos / range);
  const RECT thumb{thumbLeft, T, thumbLeft + a, B};
  SliderRecord slider{};
  // Painted before the buttons and the thumb, which must lie on top of it.
  if (PictureSlider(control, &slider)) PaintTrackPicture(ctx, page, control, dc, track, slider.trackPictureId);
  // The face helper narrows the rectangle it is given: each button draws on a copy.
  const RECT minusEnd{L, T, L + a, B}, plusEnd{R - a, T, R, B};
  RECT face = minusEnd;
  DrawButtonFace(ctx, page, control, nullptr, dc, &face, kButtonFace3D, FALSE, FALSE);
  DrawSign(dc, minusEnd, reversed != 0);
  face = plusEnd;
  DrawButtonFace(ctx, page, control, nullptr, dc, &face, kButtonFace3D, FALSE, FALSE);
  DrawSign(dc, plusEnd, reversed == 0);
  face = thumb;
  // Only the thumb shows the focus; the two end buttons are drawn the same either way.
  DrawButtonFace(ctx, page, control, nullptr, dc, &face, kButtonFace3D, focused, focused);
  ReleaseControlPaintDC(ctx, window, dc);
}

void PaintSliderForward(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  PaintSlider(ctx, page, control, 0);
}

void PaintSliderReversed(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  PaintSlider(ctx, page, control, 1);
}

ZOLP_INIT_HANDLER(InitSpinControl) {
  if (!control->window) return 0;
  int32_t minimum = kSpinMinimum, maximum = kSpinMaximum;
  RangeValue record{};
  if (NumericRecord(control, &record)) {
    minimum = record.minimum, maximum = record.maximum;
    // The record's limits of a length go in and may come back replaced in display units, the unit
    // in which the spin control counts.
    if (IsLength(control)) GetCustomSizeLimitsInDisplayUnits(ctx, control, &minimum, &maximum);
  }
  // The custom-paper module answers through the three slots it is given.
  int32_t answeredMaximum = 0, answeredMinimum = 0, answered = 0;
  // The slots are locals, so a module has to fill them before the broadcast returns. Its range
  // replaces the one found above only when `answered` is exactly 1.
  uint64_t packet[4] = {uint64_t(reinterpret_cast<uintptr_t>(control)),
                        uint64_t(reinterpret_cast<uintptr_t>(&answeredMaximum)),
                        uint64_t(reinterpret_cast<uintptr_t>(&answeredMinimum)),
                        uint64_t(reinterpret_cast<uintptr_t>(&answered))};
  BroadcastModuleEvent(ctx, kModuleEventSpinRange, packet);
  if (answered == 1) maximum = answeredMaximum, minimum = answeredMinimum;
  // The range must be in place before the update: the position is set within it, and
  // UpdateSpinControl reads it back as its starting limits.
  SendMessageW(control->window, SBM_SETRANGE, WPARAM(minimum), LPARAM(maximum));
  UpdateControl(ctx, page, control);
  return 1;
}

ZOLP_UPDATE_HANDLER(UpdateSpinControl) {
  (void)page;
  if (!control->field.entry || !control->window) return;
  int32_t value = int32_t(GetFieldChoice(ctx, control->field.entry));
  if (IsLength(control)) {
    int minimum = 0, maximum = 0;
    GetRange(control->window, &minimum, &maximum);
    int32_t low = minimum, high = maximum;
    // The limits are asked for again at each update, since they may have changed since the last
    // one. The bar's present range is the starting value, and a new range is sent only if an end
    // differs.
    GetCustomSizeLimitsInDisplayUnits(ctx, control, &low, &high);
    if (low != minimum || high != maximum) SendMessageW(control->window, SBM_SETRANGE, WPARAM(low), LPARAM(high));
    value = GetLengthInDisplayUnits(ctx, 0, value);
  }
  SendMessageW(control->window, SBM_SETPOS, WPARAM(value), TRUE);
  DisableWhenDisabled(control);
}

ZOLP_MESSAGE_HANDLER(SpinControlMessage) {
  if (message != WM_VSCROLL || !control->window || HWND(lParam) != control->window || IsDisabled(control) ||
      !control->field.entry)
    return 0;
  // Stays 0 without a track picture record, in which case the page codes leave the position where
  // it is.
  int step = 0;
  SliderRecord slider{};
  if (PictureSlider(control, &slider)) step = slider.pageStep;
  int pos = int(SendMessageW(control->window, SBM_GETPOS, 0, 0));
  // The up arrow raises the value.
  switch (LOWORD(wParam)) {
    case SB_LINEUP: pos += 1; break;
    case SB_LINEDOWN: pos -= 1; break;
    case SB_PAGEUP: pos += step; break;
    case SB_PAGEDOWN: pos -= step; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = int16_t(HIWORD(wParam)); break;
    // The end of a click (SB_ENDSCROLL) moves nothing and writes nothing.
    default: return 1;
  }
  int32_t value = ClampToBar(control->window, pos);
  // The bar shows the step at once, so the arrow held down steps on from it.
  SendMessageW(control->window, SBM_SETPOS, WPARAM(value), TRUE);
  if (IsLength(control)) {
    // Modules get the length in display units, before the conversion below. Widening through
    // int64_t keeps the sign: -5 fills the slot as 0xFFFFFFFFFFFFFFFB.
    uint64_t packet[2] = {uint64_t(reinterpret_cast<uintptr_t>(control)), uint64_t(int64_t(value))};
    BroadcastModuleEvent(ctx, kModuleEventSpinLength, packet);
    // The field does not store display units, so the value is converted back before it is written;
    // UpdateSpinControl does the opposite.
    value = SetLengthFromDisplayUnits(ctx, 0, value);
  }
  SetFieldChoice(ctx, control->field.entry, uint32_t(value));
  if (control->linkedId)
    if (ControlRecord* linked = FindControlByControlId(ctx, page, uint16_t(control->linkedId)))
      if (linked->window) PostMessageW(linked->window, WM_PAINT, 0, 0);
  // Tells the property sheet that the page has unsaved changes, which enables its Apply button.
  if (HWND pageWindow = GetPageWindow(page)) SendMessageW(GetParent(pageWindow), PSM_CHANGED, WPARAM(pageWindow), 0);
  return 1;
}

ZOLP_INIT_HANDLER(InitTrackbarControl) {
  (void)page;
  if (!control->field.entry || !control->window) return 0;
  int minimum = 0, maximum = kBarMaximum;
  RangeValue record{};
  if (NumericRecord(control, &record)) minimum = record.minimum, maximum = record.maximum;
  // Both ends travel in one LPARAM, the minimum in the low word and the maximum in the high word:
  // 0 to 200 becomes 0x00C80000. Ends beyond 16 bits are cut. The redraw is left to the position
  // message that follows.
  SendMessageW(control->window, TBM_SETRANGE, FALSE, MAKELONG(uint16_t(minimum), uint16_t(maximum)));
  SendMessageW(control->window, TBM_SETPOS, TRUE, LPARAM(GetFieldChoice(ctx, control->field.entry)));
  return 1;
}

ZOLP_UPDATE_HANDLER(UpdateTrackbarControl) {
  (void)page;
  if (control->field.entry && control->window)
    SendMessageW(control->window, TBM_SETPOS, TRUE, LPARAM(GetFieldChoice(ctx, control->field.entry)));
}

ZOLP_MESSAGE_HANDLER(TrackbarControlMessage) {
  (void)page, (void)wParam;
  if (message != WM_HSCROLL || !control->field.entry || !control->window || HWND(lParam) != control->window) return 0;
  // The position is read from the trackbar itself, so each scroll code, whether a key, a click or
  // a drag, is handled alike and wParam is not needed.
  SetFieldChoice(ctx, control->field.entry, uint32_t(SendMessageW(control->window, TBM_GETPOS, 0, 0)));
  return 1;
}
