// The custom paper dialogs: the description's rule commands 200 to 205, the
// display-unit dialog that converts the free size when the unit changes, the
// slot dialog of the ten user free sizes and the free-size input dialog.
#include "ui64/modules/custom_paper_dialogs.h"
#include <algorithm>
#include <iterator>
#include <utility>
#include "description/block/description_block.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/free_size_list.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/modules/free_size_slots.h"
#include "ui64/modules/module_procedures.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/kept_texts.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/page_refresh.h"

namespace {


// Page 1017.
constexpr uint16_t kSlotTrayCombo = 2217;
constexpr uint16_t kSlotDefaultButton = 2227;
// Tray combo 2217, default button 2227 and the list box are matched by id in SlotDialogMessage.
// The edits here answer WM_COMMAND, while the spins below answer WM_VSCROLL, so they need separate
// arrays.
constexpr uint16_t kSlotEdits[] = {2365, 2220, 2224, 2392, 2394, 2398, 2400};
constexpr uint16_t kSlotSpins[] = {2221, 2225, 2393, 2395, 2399, 2401};
constexpr int kTitleChars = 260;

// Page 1041.
constexpr uint16_t kInputEdits[] = {2682, 2683, 2684, 2689, 2690, 2691};
constexpr uint16_t kInputSpins[] = {2685, 2686, 2687, 2692, 2693, 2694};
// These ids get special handling only during inch entry; see InputDialogMessage. In metric entry
// they fall through to the common handling.
constexpr uint16_t kInputInchControls[] = {2697, 2701, 2702, 2704};
// The length edits and spins of both dialogs; the others edit widths.
constexpr uint16_t kLengthControls[] = {2220, 2221, 2392, 2393, 2400, 2401, 2682, 2683, 2684, 2685, 2686, 2687};

// Command codes as CustomPaperModuleCommand receives them. The descriptions that issue them hold
// the plain numbers, so a code must keep its value.
constexpr uint16_t kBindPaper = 200, kBindPrint = 201, kLengthBeforeWidth = 202, kPaperTray = 203,
                   kOutputTray = 204, kStoreSlot = 205;

// The controls of the input dialog and the fields they edit for the paper
// size (command 200) and for the print size (command 201).
struct SizeBinding {
  uint16_t controlId;
  uint16_t paperField;
  uint16_t printField;
};
// A control missing from this table keeps whatever field its own record names. Controls that share
// a field, such as the six length rows, are all rebound together, so edits and spins cannot end up
// on different sizes.
constexpr SizeBinding kSizeBindings[] = {
    {2682, kField_zdmPaperFreeSizeLength, kField_zdmPrintFreeSizeLength},
    {2683, kField_zdmPaperFreeSizeLength, kField_zdmPrintFreeSizeLength},
    {2684, kField_zdmPaperFreeSizeLength, kField_zdmPrintFreeSizeLength},
    {2685, kField_zdmPaperFreeSizeLength, kField_zdmPrintFreeSizeLength},
    {2686, kField_zdmPaperFreeSizeLength, kField_zdmPrintFreeSizeLength},
    {2687, kField_zdmPaperFreeSizeLength, kField_zdmPrintFreeSizeLength},
    {2689, kField_zdmPaperFreeSizeWidth, kField_zdmPrintFreeSizeWidth},
    {2690, kField_zdmPaperFreeSizeWidth, kField_zdmPrintFreeSizeWidth},
    {2691, kField_zdmPaperFreeSizeWidth, kField_zdmPrintFreeSizeWidth},
    {2692, kField_zdmPaperFreeSizeWidth, kField_zdmPrintFreeSizeWidth},
    {2693, kField_zdmPaperFreeSizeWidth, kField_zdmPrintFreeSizeWidth},
    {2694, kField_zdmPaperFreeSizeWidth, kField_zdmPrintFreeSizeWidth},
    {2697, kField_zdmPaperFreeSizeTray, kField_zdmPrintFreeSizeTray},
    {2701, kField_zdmPaperFreeSizeOrient, kField_zdmPrintFreeSizeOrient},
    {2702, kField_zdmPaperFreeSizeOrient, kField_zdmPrintFreeSizeOrient},
    {3073, kField_wdmPaperFreeSizeOrient2, kField_wdmPrintFreeSizeOrient2},
    {3074, kField_wdmPaperFreeSizeOrient2, kField_wdmPrintFreeSizeOrient2},
};

// Length and width pairs that command 202 keeps length-first; the first is
// the slot being edited.
constexpr std::pair<uint16_t, uint16_t> kLengthWidthPairs[] = {
    {kField_wdmFreeSizeLength, kField_wdmFreeSizeWidth},
    {kField_zdmPaperFreeSizeLength, kField_zdmPaperFreeSizeWidth},
    {kField_zdmPrintFreeSizeLength, kField_zdmPrintFreeSizeWidth},
};

// N is deduced from the array, so an id added to one of the lists above is searched without any
// count to update.
template <size_t N>
bool IsOneOf(uint16_t id, const uint16_t (&ids)[N]) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Option values are read unsigned. The cast keeps the low 32 bits as a signed number, so that a
// negative size compares as smaller than a positive one in the ordering and limiting code below.
int32_t Signed(SettingsContext* ctx, uint16_t field) { return int32_t(GetOptionValue(ctx, field)); }

// The inch fields follow the paper size typed while inches are shown.
bool IsInchPaperEntry(SettingsContext* ctx) {
  // Both conditions matter: the print size (any type other than 1) has no inch fields here, so it
  // is edited in dots even while inches are shown.
  return IsInchFreeSizeSelected(ctx) && GetOptionValue(ctx, kField_wdmInputFreeSizeType) == 1;
}

// Zero-based, and returned by reference so that callers can assign it. It dereferences workArea
// unchecked; the two module entry points at the end test workArea before anything here runs.
int& CurrentSlot(SettingsContext* ctx) { return ctx->workArea->dialogs.freeSizeSlot; }

// Commands 200 and 201: the input dialog's controls edit the paper or the
// print size. Only the input dialog's own rows: other pages reuse these ids.
void BindInputControls(SettingsContext* ctx, bool paper) {
  const PageRecord* page = FindPageById(ctx, kDialog_DIALOG_FREESIZE_INPUT);
  if (!page) return;
  // A control the page does not have is skipped. The binding stays in the control record until the
  // other command replaces it, so 200 or 201 has to run when the kind of size being entered
  // changes.
  for (const SizeBinding& b : kSizeBindings)
    if (ControlRecord* control = FindControlByControlId(ctx, page, b.controlId))
      control->field.entry = FindFieldDescriptor(ctx, paper ? b.paperField : b.printField);
}

// Command 202.
void PutLengthBeforeWidth(SettingsContext* ctx) {
  for (size_t i = 0; i < std::size(kLengthWidthPairs); ++i) {
    const auto [length, width] = kLengthWidthPairs[i];
    // Both values are read before either is written, so the swap loses nothing. For example length
    // 2100 and width 2970 become length 2970 and width 2100; equal values, or a length already
    // larger, are left alone.
    const int32_t l = Signed(ctx, length), w = Signed(ctx, width);
    if (l >= w) continue;
    SetOptionValue(ctx, length, uint32_t(w));
    SetOptionValue(ctx, width, uint32_t(l));
    // Only the first pair belongs to a stored slot. Without this capture the slot would keep the
    // unswapped values, and selecting it again would bring them back.
    if (i == 0) CaptureFreeSizeSlot(ctx, CurrentSlot(ctx));
  }
  // The inch fields are separate values and do not follow the swap of the dot fields, so they are
  // ordered on their own, and only while they are the ones being edited.
  if (!IsInchPaperEntry(ctx)) return;
  const int32_t l = Signed(ctx, kField_zdmPaperINCHLength), w = Signed(ctx, kField_zdmPaperINCHWidth);
  if (l >= w) return;
  SetOptionValue(ctx, kField_zdmPaperINCHLength, uint32_t(w));
  SetOptionValue(ctx, kField_zdmPaperINCHWidth, uint32_t(l));
}

// The limits of a value held to the edit's range: at most the maximum, then
// at least the minimum. Unlimited without an active edit.
int32_t LimitToEditRange(SettingsContext* ctx, bool isLength, int32_t value, bool inDots) {
  // The input dialog's page is looked up by id because the unit dialog calls this too, while its
  // own page is the open one.
  const PageRecord* page = FindPageById(ctx, kDialog_DIALOG_FREESIZE_INPUT);
  const ControlRecord* edit = FindActiveFreeSizeEditControl(ctx, page, isLength ? 1 : 0);
  int32_t minimum = 0, maximum = 0;
  if (!edit || !GetFreeSizeEditRange(ctx, page, edit, &minimum, &maximum)) return value;
  // GetFreeSizeEditRange answers in display units. When the value is in dots the limits are
  // converted to dots first, since comparing across units would limit it to a wrong size.
  if (inDots) {
    minimum = SetLengthFromDisplayUnits(ctx, 0, minimum);
    maximum = SetLengthFromDisplayUnits(ctx, 0, maximum);
  }
  // With limits 100 and 500, 620 becomes 500 and 40 becomes 100. If the limits ever cross, the
  // minimum wins; std::clamp would be undefined for such a pair.
  return std::max(std::min(value, maximum), minimum);
}

// Metric free size to the inch fields, after the unit became inch.
int32_t InchFromDots(SettingsContext* ctx, int32_t dots, bool isLength) {
  // A size equal to the option's reference value is converted directly and is not held to the edit
  // range, so the reference size survives even where it lies outside the limits.
  if (IsFreeSizeAtReferenceValue(ctx, dots, isLength)) return GetLengthInDisplayUnits(ctx, 0, dots);
  // Negative dots are raised to 0 before the unsigned cast, which would otherwise turn them into a
  // huge length. The path is dots, tenths of a millimetre, hundredths of an inch: 2540 tenths are
  // 10 inches, thus 1000.
  const uint32_t tenthsMm = DotsToDisplayUnits(kUnitTenthsMm, uint32_t(std::max(dots, 0)), kBaseDpi);
  return LimitToEditRange(ctx, isLength, int32_t(TenthsMmToHundredthsInch(tenthsMm)), false);
}

// The inch fields to the metric free size, after the unit became metric.
int32_t DotsFromInch(SettingsContext* ctx, int32_t dots, int32_t hundredthsInch, bool isLength) {
  // The test is on the dots still held from before, not on the inch value. If they are at the
  // reference value they are returned unchanged and the inch value is ignored, which avoids a
  // rounding drift on the way to inches and back.
  if (IsFreeSizeAtReferenceValue(ctx, dots, isLength)) return dots;
  // 1000 hundredths of an inch are 2540 tenths of a millimetre. That number is then handed on as
  // display units, so this step relies on the metric unit being in force already.
  const uint32_t tenthsMm = InchToMetricRoundUp(uint32_t(std::max(hundredthsInch, 0)));
  return LimitToEditRange(ctx, isLength, SetLengthFromDisplayUnits(ctx, 0, int32_t(tenthsMm)), true);
}

// The display-unit dialog's OK: the free size converted to the new unit.
void ConfirmDisplayUnit(SettingsContext* ctx) {
  const uint64_t unit = GetOptionValue(ctx, kField_zdmDspUnit);
  // The dialog edits one unit field and the other holds the unit last applied. When they agree
  // nothing is converted, so pressing OK repeatedly cannot round the size again and again.
  if (GetOptionValue(ctx, kField_wdmDspUnit) == unit) return;
  // Stored before the size is looked at, so the new unit is remembered even when the entry type is
  // not 1 and no size is converted.
  SetOptionValue(ctx, kField_wdmDspUnit, unit);
  if (GetOptionValue(ctx, kField_wdmInputFreeSizeType) != 1) return;
  if (IsInchFreeSizeSelected(ctx)) {
    // Towards inches the dot fields are the source and stay as they are; only the inch fields are
    // written.
    SetOptionValue(ctx, kField_zdmPaperINCHLength,
                   uint32_t(InchFromDots(ctx, Signed(ctx, kField_zdmPaperFreeSizeLength), true)));
    SetOptionValue(ctx, kField_zdmPaperINCHWidth,
                   uint32_t(InchFromDots(ctx, Signed(ctx, kField_zdmPaperFreeSizeWidth), false)));
  } else if (IsMetricFreeSizeSelected(ctx)) {
    // Towards metric the inch fields are the source. The old dots are passed along only for the
    // reference-value test. When neither an inch nor a metric free size is selected, both forms
    // stay unchanged.
    SetOptionValue(ctx, kField_zdmPaperFreeSizeLength,
                   uint32_t(DotsFromInch(ctx, Signed(ctx, kField_zdmPaperFreeSizeLength),
                                         Signed(ctx, kField_zdmPaperINCHLength), true)));
    SetOptionValue(ctx, kField_zdmPaperFreeSizeWidth,
                   uint32_t(DotsFromInch(ctx, Signed(ctx, kField_zdmPaperFreeSizeWidth),
                                         Signed(ctx, kField_zdmPaperINCHWidth), false)));
  }
}

// ---- The slot dialog ----

HWND SlotListWindow(SettingsContext* ctx, PageRecord* page) {
  ControlRecord* list = FindControlByControlId(ctx, page, kControl_FREESIZE_CHOICE_ENTRY);
  // Null both when the page has no such list and when its window does not exist, so callers test
  // the result before sending to it.
  return list ? list->window : nullptr;
}

// Builds the WM_COMMAND parameters a real list notification would carry, control id in the low
// word and notification in the high word, so that the common handling can be run for a selection
// set by code.
void RunListCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list, WORD notification) {
  DispatchControlCommand(ctx, page, list, MAKEWPARAM(kControl_FREESIZE_CHOICE_ENTRY, notification), LPARAM(list->window));
}

// The slot becomes current and its values go into the edit fields.
void MakeCurrent(SettingsContext* ctx, int slot) {
  // The index and the edit fields must change together. If only one did, the next capture would
  // write one slot's values into another.
  CurrentSlot(ctx) = slot;
  SelectFreeSizeSlot(ctx, slot);
}

// After an edit or a spin: the current slot's row selected, the edit fields
// stored into it and its row redrawn.
void StoreIntoCurrentSlot(SettingsContext* ctx, PageRecord* page) {
  HWND list = SlotListWindow(ctx, page);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not run SlotListCommand again. A missing
  // list only skips the display steps; the slot is stored either way.
  if (list) SendMessageW(list, LB_SETCURSEL, WPARAM(CurrentSlot(ctx)), 0);
  CaptureFreeSizeSlot(ctx, CurrentSlot(ctx));
  if (list) InvalidateRect(list, nullptr, TRUE);
}

int InitSlotList(SettingsContext* ctx, PageRecord* page, ControlRecord* list) {
  HWND window = list->window;
  const int slots = GetFreeSizeSlotCount(ctx);
  // The rows are rebuilt only when their number differs from the slot count, so a repeated
  // initialisation does not append a second set.
  if (window && int(SendMessageW(window, LB_GETCOUNT, 0, 0)) != slots) {
    SendMessageW(window, LB_RESETCONTENT, 0, 0);
    for (int n = 0; n < slots; ++n) {
      WCHAR title[kTitleChars] = {};
      LoadResourceString(ctx, kString_CustomSize1 + UINT(n), title, kTitleChars, 1);
      const LRESULT at = SendMessageW(window, LB_ADDSTRING, 0, LPARAM(title));
      // The item data is the title's string id, not the slot number. DrawSlotRow loads the title
      // from it and subtracts kString_CustomSize1 to get the slot, so the title strings need
      // consecutive ids in slot order.
      SendMessageW(window, LB_SETITEMDATA, WPARAM(at), LPARAM(kString_CustomSize1 + UINT(n)));
    }
  }
  CurrentSlot(ctx) = 0;
  if (window) SendMessageW(window, LB_SETCURSEL, 0, 0);
  SelectFreeSizeSlot(ctx, 0);
  // Setting the selection by message raises no notification, so the common handling is told of
  // slot 0 explicitly, after the edit fields have received its values.
  RunListCommand(ctx, page, list, LBN_SELCHANGE);
  return 1;
}

// One slot row: its decorated title at the left edge, the current slot
// highlighted, everything grey while the list is disabled.
int DrawSlotRow(SettingsContext* ctx, ControlRecord* list, const DRAWITEMSTRUCT* item) {
  // Only full draws and selection changes are painted here. Item data 0 means that no title id has
  // been attached to the row yet, since the id is set after the row is added.
  if (!item || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) || item->itemData == 0) return 0;
  const bool disabled = list->window && !IsWindowEnabled(list->window);
  // The highlight follows the current slot and not the list's own selection state. That is why
  // code that changes the slot also invalidates the list: the old row has to lose its highlight.
  // Item data kString_CustomSize1 + 4, for instance, is slot 4.
  const bool current = int(item->itemData) - int(kString_CustomSize1) == CurrentSlot(ctx);
  const int background = disabled ? COLOR_BTNFACE : current ? COLOR_HIGHLIGHT
                                                            : COLOR_WINDOW;
  const int foreground = disabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT
                                                             : COLOR_MENUTEXT;
  HDC dc = item->hDC;
  RECT row = item->rcItem;
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(background));
  SetTextColor(dc, GetSysColor(foreground));
  FillRect(dc, &row, GetSysColorBrush(background));
  WCHAR title[kTitleChars] = {};
  LoadResourceString(ctx, UINT(item->itemData), title, kTitleChars, 1);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Centres the text vertically: in a row 20 high with text 16 high it starts 2 below the top.
  // Text wider than the row is cut off by ETO_CLIPPED.
  const int y = row.top + (row.bottom - row.top - metrics.tmHeight) / 2;
  ExtTextOutW(dc, row.left, y, ETO_CLIPPED, &row, title, UINT(lstrlenW(title)), nullptr);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  // DrawFocusRect inverts pixels, so it comes last, on the freshly filled row; drawn twice over
  // the same pixels it would vanish.
  if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &row);
  return 1;
}

int SlotListCommand(SettingsContext* ctx, PageRecord* page, ControlRecord* list, WPARAM wParam) {
  HWND window = list->window;
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: {
      // A name the settings files cannot keep is refused before its slot is
      // left: the slot stays current for the name to be corrected.
      ControlRecord* name = FindControlByControlId(ctx, page, kControl_FREESIZE_EDIT_NAME);
      if (name && RefuseUnkeptEditText(ctx, GetPageWindow(page), name->window, true)) {
        // The list has already moved its selection when the notification arrives, so the old row
        // is selected again to match the slot that stays current.
        if (window) SendMessageW(window, LB_SETCURSEL, WPARAM(CurrentSlot(ctx)), 0);
        return 1;
      }
      RunListCommand(ctx, page, list, LBN_SELCHANGE);
      // The slot being left is captured before the new one is loaded, because both pass through
      // the same edit fields. Going from slot 2 to slot 5 stores the fields into 2, then fills
      // them from 5; the reverse order would overwrite slot 2 with the values of 5.
      CaptureFreeSizeSlot(ctx, CurrentSlot(ctx));
      const int selected = window ? int(SendMessageW(window, LB_GETCURSEL, 0, 0)) : LB_ERR;
      // LB_ERR is -1 and fails this test, so without a selection the old slot is stored and
      // remains current.
      if (selected >= 0 && selected < GetFreeSizeSlotCount(ctx)) {
        MakeCurrent(ctx, selected);
        // Run a second time because the edit fields now hold the new slot; the first run saw the
        // values of the old one.
        RunListCommand(ctx, page, list, LBN_SELCHANGE);
        if (window) InvalidateRect(window, nullptr, TRUE);
        RefreshPage(ctx, page, 0);
      }
      return 1;
    }
    case LBN_SETFOCUS:
      if (window && CurrentSlot(ctx) >= 0 && CurrentSlot(ctx) < GetFreeSizeSlotCount(ctx)) {
        // Brings the list's selection back to the current slot when focus arrives, in case the two
        // have come apart.
        SendMessageW(window, LB_SETCURSEL, WPARAM(CurrentSlot(ctx)), 0);
        HWND dialog = GetPageWindow(page);
        SendMessageW(dialog, WM_LBUTTONDOWN, 0, 0);
        SendMessageW(dialog, WM_LBUTTONUP, 0, 0);
      }
      return 1;
    case LBN_KILLFOCUS: return 1;
    default: return 0;
  }
}

// The default button: every slot back to the model's default.
int ResetAllSlots(SettingsContext* ctx, PageRecord* page, ControlRecord* button, WPARAM wParam, LPARAM lParam) {
  LoadFreeSizeSlots(ctx);
  // The button's common handling acts on the edit fields, which hold one slot at a time. Each slot
  // is therefore loaded, reset and captured in turn; capturing before the dispatch would store the
  // old values again.
  for (int n = 0; n < GetFreeSizeSlotCount(ctx); ++n) {
    SelectFreeSizeSlot(ctx, n);
    DispatchControlCommand(ctx, page, button, wParam, lParam);
    CurrentSlot(ctx) = n;
    CaptureFreeSizeSlot(ctx, n);
  }
  HWND list = SlotListWindow(ctx, page);
  if (list) SendMessageW(list, LB_SETCURSEL, 0, 0);
  // The loop leaves the last slot current with its values in the edit fields, so slot 0 is loaded
  // again to match the row just selected.
  MakeCurrent(ctx, 0);
  if (list) InvalidateRect(list, nullptr, TRUE);
  RefreshPage(ctx, page, 0);
  return 1;
}

// Other edit notifications, such as gaining focus, change no value and are left to the common
// handling.
bool IsEditNotification(WPARAM wParam) { return HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == EN_CHANGE; }

bool IsOwnScroll(const ControlRecord* control, UINT message, LPARAM lParam) {
  // A scroll message names the sending control in lParam, which is null for a window's own scroll
  // bar. Testing control->window first keeps a control without a window from matching that null.
  return message == WM_VSCROLL && control->window && reinterpret_cast<HWND>(lParam) == control->window;
}

// Returns 1 when the message is finished here and 0 to leave it to the control's common handling.
// Branches that dispatch to that handling themselves return 1, so that it does not run twice.
int SlotDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  const uint16_t id = control->controlId;
  if (message == WM_COMMAND && LOWORD(wParam) != id) return 0;
  if (id == kControl_FREESIZE_CHOICE_ENTRY) {
    switch (message) {
      case WM_INITDIALOG: return InitSlotList(ctx, page, control);
      case WM_DRAWITEM: return DrawSlotRow(ctx, control, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      case WM_COMMAND: return SlotListCommand(ctx, page, control, wParam);
      default: return 0;
    }
  }
  if (id == kSlotTrayCombo && message == WM_COMMAND) {
    HWND list = SlotListWindow(ctx, page);
    // A missing list and an empty selection both give LB_ERR, and then nothing is captured. The
    // combo's own handling still follows, because the result is 0.
    const int selected = list ? int(SendMessageW(list, LB_GETCURSEL, 0, 0)) : LB_ERR;
    if (selected >= 0) CaptureFreeSizeSlot(ctx, selected);
    return 0;
  }
  if (IsOneOf(id, kSlotEdits) && message == WM_COMMAND) {
    if (!IsEditNotification(wParam)) return 0;
    // The common handling moves the typed text into the option field, so it has to run before the
    // slot is captured; otherwise the slot would receive the previous value.
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    StoreIntoCurrentSlot(ctx, page);
    return 1;
  }
  if (IsOneOf(id, kSlotSpins) && IsOwnScroll(control, message, lParam)) {
    DispatchControlMessage(ctx, page, control, message, wParam, lParam);
    StoreIntoCurrentSlot(ctx, page);
    return 1;
  }
  if (id == kSlotDefaultButton && message == WM_COMMAND) return ResetAllSlots(ctx, page, control, wParam, lParam);
  return 0;
}

// ---- The input dialog ----

// The input dialog opens on the size held in dots. In inch entry its inch
// fields, which the edits show and the DEVMODE takes, start from that size:
// left at what they held, an OK without typing would give a sheet of no
// width.
void StartInputDialog(SettingsContext* ctx) {
  if (!IsInchPaperEntry(ctx)) return;
  // Converted without limiting, unlike the values ConfirmDisplayUnit writes: the inch fields start
  // from exactly the size held in dots.
  SetOptionValue(ctx, kField_zdmPaperINCHLength,
                 uint32_t(GetLengthInDisplayUnits(ctx, 0, Signed(ctx, kField_zdmPaperFreeSizeLength))));
  SetOptionValue(ctx, kField_zdmPaperINCHWidth,
                 uint32_t(GetLengthInDisplayUnits(ctx, 0, Signed(ctx, kField_zdmPaperFreeSizeWidth))));
}

int InputDialogMessage(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  const uint16_t id = control->controlId;
  if (message == WM_COMMAND && LOWORD(wParam) != id) return 0;
  if (IsOneOf(id, kInputEdits) && message == WM_COMMAND) {
    if (!IsEditNotification(wParam)) return 0;
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    return 1;
  }
  if (IsOneOf(id, kInputSpins) && IsOwnScroll(control, message, lParam)) {
    DispatchControlMessage(ctx, page, control, message, wParam, lParam);
    return 1;
  }
  if (IsOneOf(id, kInputInchControls) && message == WM_COMMAND && IsInchPaperEntry(ctx)) {
    DispatchControlCommand(ctx, page, control, wParam, lParam);
    // Runs after the dispatch, so that the inch size is matched against the newly chosen tray or
    // orientation and not the previous one.
    SyncCustomPaperInchSize(ctx);
    return 1;
  }
  return 0;
}

}  // namespace

bool IsFreeSizeAtReferenceValue(SettingsContext* ctx, int32_t dots, int isLength) {
  const PageRecord* page = FindPageById(ctx, kDialog_DIALOG_FREESIZE_INPUT);
  const ControlRecord* edit = FindActiveFreeSizeEditControl(ctx, page, isLength);
  if (!edit || !edit->optionNode) return false;
  const OptionNode node = LoadRecord<OptionNode>(edit->optionNode);
  // Only a numeric option's value data is a RangeValue, so the type is tested before the record is
  // read. Every missing piece gives false, and the callers then convert and limit the size
  // normally.
  if (BaseUiType(node.type) != kUiNumeric || !node.valueData) return false;
  return LoadRecord<RangeValue>(node.valueData).defaultValue == dots;
}

int GetFreeSizeEditRange(SettingsContext* ctx, const PageRecord* page, const ControlRecord* edit, int32_t* minimum,
                         int32_t* maximum) {
  if (!ctx || !page || !edit) return 0;
  const bool isLength = IsOneOf(edit->controlId, kLengthControls);
  // Both fields stay 0 on any other page, which skips the size-limit lookup and leaves the
  // option's own range.
  uint16_t trayField = 0, orientationField = 0;
  if (page->pageId == kDialog_DIALOG_FREESIZE) {
    trayField = kField_wdmFreeSizeTray;
    orientationField = kField_wdmFreeSizeOrient;
  } else if (page->pageId == kDialog_DIALOG_FREESIZE_INPUT) {
    const bool paper = GetOptionValue(ctx, kField_wdmInputFreeSizeType) == 1;
    trayField = paper ? kField_zdmPaperFreeSizeTray : kField_zdmPrintFreeSizeTray;
    orientationField = paper ? kField_zdmPaperFreeSizeOrient : kField_zdmPrintFreeSizeOrient;
  }
  int32_t low = 0, high = 0;
  // The lookup takes the maximum's address before the minimum's. A result of 0 means that no limit
  // row applies, and the option's range is used instead.
  if (trayField && GetCustomPaperSizeLimits(ctx, uint32_t(GetOptionValue(ctx, trayField)),
                                            uint32_t(GetOptionValue(ctx, orientationField)), &high, &low,
                                            isLength ? 1 : 0)) {
    low = GetLengthInDisplayUnits(ctx, 0, low);
    high = GetLengthInDisplayUnits(ctx, 0, high);
  } else {
    if (!edit->optionNode) return 0;
    const OptionNode node = LoadRecord<OptionNode>(edit->optionNode);
    if (BaseUiType(node.type) != kUiNumeric || !node.valueData) return 0;
    const RangeValue range = LoadRecord<RangeValue>(node.valueData);
    // Whole display units inside the option's range.
    low = GetLengthInDisplayUnits(ctx, 0, range.minimum);
    high = GetLengthInDisplayUnits(ctx, 0, range.maximum);
    // The conversion may have rounded the maximum up. If 1003 dots became 251 units and 251 units
    // gave 1004 dots, 250 would be the largest unit allowed.
    if (SetLengthFromDisplayUnits(ctx, 0, high) > range.maximum) --high;
  }
  // Either output may be null when the caller wants only one limit.
  if (minimum) *minimum = low;
  if (maximum) *maximum = high;
  return 1;
}

int CustomPaperModuleCommand(SettingsContext* ctx, uint16_t code, void*) {
  if (!ctx || !ctx->workArea) return 0;
  switch (code) {
    case kBindPaper: BindInputControls(ctx, true); return 1;
    case kBindPrint: BindInputControls(ctx, false); return 1;
    case kLengthBeforeWidth: PutLengthBeforeWidth(ctx); return 1;
    case kPaperTray: GetUserSizeTray(ctx, Signed(ctx, kField_dmPaperSize), 1); return 1;
    case kOutputTray: GetUserSizeTray(ctx, Signed(ctx, kField_zdmOutPaperSize), 1); return 1;
    case kStoreSlot: CaptureFreeSizeSlot(ctx, CurrentSlot(ctx)); return 1;
    default: return 0;
  }
}

int CustomPaperModuleMessageProc(SettingsContext* ctx, void* pageRecord, void* controlRecord, UINT message,
                                 WPARAM wParam, LPARAM lParam, void*) {
  auto* page = static_cast<PageRecord*>(pageRecord);
  auto* control = static_cast<ControlRecord*>(controlRecord);
  if (!ctx || !ctx->workArea || !page) return 0;
  // A null control means that the message concerns the dialog as a whole; the slot and input
  // handlers need a control record and are skipped then.
  switch (page->pageId) {
    case kDialog_DIALOG_UNIT:
      // Not handled: the dialog closes as usual.
      if (!control && message == WM_COMMAND && LOWORD(wParam) == IDOK) ConfirmDisplayUnit(ctx);
      return 0;
    case kDialog_DIALOG_FREESIZE: return control ? SlotDialogMessage(ctx, page, control, message, wParam, lParam) : 0;
    case kDialog_DIALOG_FREESIZE_INPUT:
      if (!control && message == WM_INITDIALOG && GetOptionValue(ctx, kField_wdmInputFreeSizeType) == 1)
        StartInputDialog(ctx);
      return control ? InputDialogMessage(ctx, page, control, message, wParam, lParam) : 0;
    default: return 0;
  }
}
