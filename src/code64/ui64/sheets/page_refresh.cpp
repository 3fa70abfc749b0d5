// Page refresh: the preset choice kept honest, the controls' hidden and
// disabled state from the constraints, the information icons beside controls
// disabled for a stated reason, the controls' values, and the focus moved off
// a control that was just disabled.
#include "ui64/sheets/page_refresh.h"
#include <windows.h>
#include <commctrl.h>
#include <iterator>
#include "persistence/ini/ini_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/child_rect.h"
#include "ui64/controls/control_dispatch.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/services/constraint_state.h"
#include "ui64/services/control_lookups.h"
#include "ui64/sheets/model_refresh.h"

namespace {

constexpr uint32_t kReattachFlagBits = 0x11F0000;
constexpr uint32_t kUpdateWhileHidden = 0x80000000;
constexpr uint16_t kCancelButton = 2;
constexpr uint32_t kLastPresetChoice = 134;
constexpr uint64_t kCopiesEntryIndex = 11;  // dmCopies, the twelfth entry
constexpr uint32_t kControlStateFeature = 10;

// The information icon.
constexpr int kIconSize = 20;
constexpr DWORD kIconStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | SS_BITMAP;
constexpr unsigned kInfoPicture = 7006;
constexpr DWORD kPictureIntoWindow = 1;

// The window procedure the icons replaced (one for all of them) and the icon
// that last took the focus; both live on the dialog thread only.
WNDPROC g_iconBaseProc = nullptr;
HWND g_focusedIcon = nullptr;

FieldEntry* Fields(SettingsContext* ctx) { return static_cast<FieldEntry*>(ctx->fields->rows); }

bool Changed(const FieldEntry* entry) { return entry && (entry->state & kFieldChangeBits); }
bool FieldChanged(SettingsContext* ctx, uint16_t id) { return Changed(FindFieldDescriptor(ctx, id)); }
bool AnyChanged(SettingsContext* ctx, const uint16_t* ids, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (FieldChanged(ctx, ids[i])) return true;
  return false;
}

// The control's field; a row that binding has not reached yet is found
// through its item.
FieldEntry* ControlField(SettingsContext* ctx, const ControlRecord* control) {
  if (control->secondControlId) return control->field.entry;
  return FindFieldBySymbolId(ctx, control->symbolId);
}

void MarkEveryFieldChanged(SettingsContext* ctx) {
  for (uint64_t i = 0; i < ctx->fields->count; ++i) Fields(ctx)[i].state = (Fields(ctx)[i].state & ~kFieldChangeBits) | 1;
}

// The option page shown on its own, not from a page of the sheets.
bool IsDetachedOptionPage(SettingsContext* ctx, const PageRecord* page) {
  if (page->pageId != kDialog_DIALOG_OPTION) return false;
  HWND parent = page->window ? GetParent(page->window) : nullptr;
  return !parent || !FindPageByWindow(ctx, parent);
}

// Changes that leave the chosen preset standing: the preset's own name and
// comment, the mode switch, the log code and the chapter count.
bool CountsAgainstPreset(SettingsContext* ctx, const FieldEntry* entry, const FieldEntry* commentField) {
  static constexpr uint16_t kExempt[] = {kField_wdmPresetName, kField_zdmUIModeChange, kField_zdmLogCode,
                                         kField_wdmChapterNum};
  if (entry == commentField) return false;
  for (uint16_t id : kExempt)
    if (entry->id == id) return false;
  return true;
}

// A setting changed away from the stored preset: the preset choice becomes
// "changed" (118).
void CheckPresetStillMatches(SettingsContext* ctx, const PageRecord* page) {
  if (page->pageId == kDialog_MAINTENANCE || page->pageId == kDialog_DIALOG_SAVE_PRESET) return;
  FieldEntry* preset = nullptr;
  uint32_t choice = GetOptionChoice(ctx, kField_zdmPresetNo, &preset);
  if (choice < kFirstPresetChoice || choice > kLastPresetChoice) return;
  if (GetOptionValue(ctx, kField_zdmPresentUIMode) != 0 || Changed(preset) || IsDetachedOptionPage(ctx, page)) return;
  const FieldEntry* comment = nullptr;
  if (const PageRecord* maintenance = FindPageById(ctx, kDialog_MAINTENANCE))
    if (const ControlRecord* edit = FindControlByControlId(ctx, maintenance, kControl_MAINTENANCE_EDIT_HELP))
      comment = ControlField(ctx, edit);
  for (uint64_t i = 0; i < ctx->fields->count; ++i) {
    const FieldEntry& entry = Fields(ctx)[i];
    if (!Changed(&entry) || !CountsAgainstPreset(ctx, &entry, comment)) continue;
    SetOptionChoice(ctx, kField_zdmPresetNo, kChangedPresetChoice);
    RefreshPresetCombos(ctx);
    LoadPresetByIndex(ctx, -1);
    return;
  }
}

// The pending-repaint flag, taken and cleared; it counts only when a field
// other than the copies was changed by a plain write.
bool TakePendingRepaint(SettingsContext* ctx) {
  bool pending = ctx->workArea->pendingRepaint != 0;
  ctx->workArea->pendingRepaint = 0;
  if (!pending) return false;
  for (uint64_t i = 0; i < ctx->fields->count; ++i)
    if (i != kCopiesEntryIndex && (Fields(ctx)[i].state & kFieldChangeBits) == 1) return true;
  return false;
}

// Whether an unchanged control must still be looked at: a field its
// illustration or preview shows, or a field of its page's own group changed.
bool DependsOnChangedField(SettingsContext* ctx, const PageRecord* page, const ControlRecord* control) {
  if (auto* adjust = reinterpret_cast<const AdjustmentFieldsRecord*>(
          GetControlExtraRecord(control, kExtraAdjustmentFields)))
    if (AnyChanged(ctx, adjust->fields, std::size(adjust->fields))) return true;
  if (FieldChanged(ctx, kField_zdmFuncSelectWaterMark)) return true;
  if (GetOptionValue(ctx, kField_zdmFuncSelectWaterMark))
    if (auto* preview = reinterpret_cast<const PreviewRecord*>(GetControlExtraRecord(control, kExtraPreview)))
      if (AnyChanged(ctx, preview->fields, std::size(preview->fields))) return true;
  if (GetOptionValue(ctx, kField_zdmFuncSelectCopyProtect)) {
    for (uint16_t id = kField_zdmCopyProtectColor; id <= kField_zdmCopyProtectFuncSelectReverse; ++id)
      if (FieldChanged(ctx, id)) return true;
    for (uint16_t id = kField_zdmCopyProtectTileMask; id <= kField_zdmCopyProtectLinePitch; ++id)
      if (FieldChanged(ctx, id)) return true;
  }
  if (page->pageId == kDialog_DIALOG_FREESIZE || page->pageId == kDialog_DIALOG_FREESIZE_INPUT) {
    static constexpr uint16_t kFreeSize[] = {
        kField_wdmFreeSizeTray, kField_wdmFreeSizeOrient, kField_zdmPaperFreeSizeTray,
        kField_zdmPaperFreeSizeOrient, kField_zdmPrintFreeSizeTray, kField_zdmPrintFreeSizeOrient,
        kField_wdmFreeSizeOrient2, kField_wdmFreeSizeOrient3, kField_wdmPaperFreeSizeOrient2,
        kField_wdmPaperFreeSizeOrient3, kField_wdmPrintFreeSizeOrient2, kField_wdmPrintFreeSizeOrient3};
    if (AnyChanged(ctx, kFreeSize, std::size(kFreeSize))) return true;
  }
  if (page->pageId == kDialog_DIALOG_DENSITY) {
    static constexpr uint16_t kDensity[] = {kField_zdmTonerSaveDensityText, kField_zdmTonerSaveDensityLine,
                                            kField_zdmTonerSaveDensityImage};
    if (AnyChanged(ctx, kDensity, std::size(kDensity))) return true;
  }
  if (page->pageId == kDialog_DIALOG_LIMITATION && IsFeatureLevelSupported(ctx, kFeatureLevelLocks, nullptr) &&
      FieldChanged(ctx, kField_zdmLock000InfoBitNupKindAll))
    return true;
  if (control->controlId == kControl_EDIT_BUTTON_STAMP_DEL) return true;
  RECT update{};
  return GetUpdateRect(control->window, &update, FALSE) != FALSE;
}

// Re-initialises the control when the pending update flags name it, or when
// its constraint state moved and it is a list that follows constraints.
// False when the control needs no further look.
bool Reinitialise(SettingsContext* ctx, PageRecord* page, ControlRecord* control, int all) {
  DWORD pending = GetUpdateFlags(ctx) & control->flagWord & kReattachFlagBits;
  if (pending) {
    AttachControl(ctx, page, control);
    ClearUpdateFlags(ctx, pending);
    return true;
  }
  if (NeedsHiddenStateRefresh(ctx, page, control) || NeedsDisabledStateRefresh(ctx, control)) {
    if (control->controlType >= kControlType_ListBox && control->controlType <= kControlType_CheckList &&
        !(control->flagWord & kControlNoConstraintReinit) && !(control->runtimeFlags & kControlSkipListReinit))
      AttachControl(ctx, page, control);
    return true;
  }
  if (all || Changed(ControlField(ctx, control))) return true;
  return DependsOnChangedField(ctx, page, control);
}

// The buttons that end a modal dialog. A template that serves both as a page
// of a sheet and as a dialog of its own holds them for the dialog; on the
// page the sheet's own buttons do their work, and one of them pressed there
// would end the page as a dialog and leave it empty.
bool ClosesItsDialog(const ControlRecord* control) {
  return control->controlType == kControlType_OwnerDrawnButton &&
         (control->controlId == IDOK || control->controlId == IDCANCEL || control->controlId == IDHELP);
}

// A page of a sheet shown in its sheet, not opened as a dialog of its own.
bool IsSheetPageWindow(const PageRecord* page) {
  return (page->flags & (kDocumentPageFlag | kDevicePageFlag)) && !page->openAsDialog;
}

// Hidden bits from the option, the selected tab and the option dialog shown
// on its own.
uint16_t HiddenBits(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  uint16_t hidden = control->optionNode
                        ? uint16_t(IsOptionChoiceDisabled(ctx, control->optionNode, control->controlId) & 3)
                        : 0;
  if (!hidden) {
    for (int i = 0; i < page->controlCount; ++i) {
      const ControlRecord& tab = page->controls[i];
      if (tab.controlType != kControlType_TabControl) continue;
      auto* tabs = reinterpret_cast<const TabPagesRecord*>(GetControlExtraRecord(&tab, kExtraTabPages));
      int selected = tab.window ? int(SendMessageW(tab.window, TCM_GETCURSEL, 0, 0)) : 0;
      for (int t = 0; tabs && t < tabs->tabCount; ++t) {
        if (t == selected) continue;
        for (int c = 0; c < tabs->tabs[t].controlCount; ++c)
          if (tabs->tabs[t].controlIds[c] == control->controlId) hidden = 1;
      }
      break;
    }
  }
  if (IsBuildFeatureEnabled(kControlStateFeature) && IsFeatureLevelSupported(ctx, 4, nullptr)) {
    PageCommandEvent event{page, control, 0};
    BroadcastModuleEvent(ctx, kModuleEventControlRefresh, &event);
  }
  if (ctx->workArea->subDialogOpen == 1 && page->pageId == kDialog_DIALOG_OPTION && control->controlId == kCancelButton)
    hidden = 1;
  return hidden;
}

bool IsInfoIconOf(HWND child, const ControlRecord* control) {
  return child != control->window &&
         reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(child, GWLP_USERDATA)) == control;
}

// The first information icon of the control among the page's children.
HWND FindInfoIcon(HWND pageWindow, const ControlRecord* control) {
  for (HWND child = GetWindow(pageWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsInfoIconOf(child, control)) return child;
  return nullptr;
}

void CreateInfoIcon(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  RECT r{};
  GetWindowRect(control->window, &r);
  POINT at{r.left - kIconSize, r.bottom - r.top > kIconSize ? r.top : r.bottom - kIconSize};
  ScreenToClient(page->window, &at);
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  HWND icon = CreateWindowExW(0, u"STATIC", nullptr, kIconStyle, at.x, at.y, kIconSize, kIconSize, page->window,
                              nullptr, GetResourceModule(ctx), nullptr);
  if (!icon) return;
  SetWindowPos(icon, control->window, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  WNDPROC replaced = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InfoIconProc)));
  if (!g_iconBaseProc) g_iconBaseProc = replaced;
  SetWindowLongPtrW(icon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
}

void DestroyInfoIcon(PageRecord* page, const ControlRecord* control) {
  if (HWND icon = FindInfoIcon(page->window, control)) DestroyWindow(icon);
}

// The environment in which a user without permission reached the sheets from
// the spooler: information texts are not offered there at all.
bool InformationWithheld(SettingsContext* ctx) {
  uint64_t os = GetOptionValue(ctx, kField_zdmOSKind);
  return (os == 1 || os == 2) && GetOptionValue(ctx, kField_zdmNoPermission) == 1 &&
         GetOptionValue(ctx, kField_zdmCallSrc) == 1;
}

// The icon after the control's enabled state changed.
void SettleIconAfterChange(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint16_t hidden,
                           uint16_t disabled) {
  if ((!control->infoStringId && !control->altInfoStringId) || hidden) return;
  if (InformationWithheld(ctx)) {
    control->infoStringId = 0;
    control->altInfoStringId = 0;
    control->switchField = 0;
    return;
  }
  bool alternate = IsAlternateInfoMessageActive(ctx, control) != 0;
  if ((disabled && (control->infoStringId || (control->runtimeFlags & kControlAltInfoApplies))) || alternate) {
    if (alternate && FindInfoIcon(page->window, control)) return;
    CreateInfoIcon(ctx, page, control);
  } else {
    DestroyInfoIcon(page, control);
  }
}

// The icon while the enabled state stays as it was.
void SettleIconUnchanged(SettingsContext* ctx, PageRecord* page, ControlRecord* control, uint16_t disabled) {
  if (IsAlternateInfoMessageActive(ctx, control)) {
    if (!FindInfoIcon(page->window, control)) CreateInfoIcon(ctx, page, control);
  } else if (!disabled || (!control->infoStringId && !(control->runtimeFlags & kControlAltInfoApplies))) {
    DestroyInfoIcon(page, control);
  }
}

void SettleState(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  HWND w = control->window;
  if (ClosesItsDialog(control) && IsSheetPageWindow(page)) {
    // Out of sight on the page; its state stays the dialog's.
    if (IsWindowVisible(w)) ShowWindow(w, SW_HIDE);
    return;
  }
  uint16_t hidden = HiddenBits(ctx, page, control);
  // The computed state comes in the disabled bits' place of the state word.
  uint16_t disabled = hidden ? 1 : uint16_t((ComputeControlHiddenState(ctx, page, control) & kControlDisabledBits) >> 2);
  control->state = uint16_t(hidden | (disabled << 2));
  if (bool(IsWindowEnabled(w)) == bool(disabled)) {
    // The option list of the option dialog stays usable while it is disabled.
    if (!(control->controlId == kControl_OPTION_CHOICE_OPTION && disabled)) {
      EnableWindow(w, disabled ? FALSE : TRUE);
      if (control->controlType == kControlType_Spin)
        EnableScrollBar(w, SB_CTL, disabled ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
      if (control->controlType == kControlType_PresetList || control->controlType == kControlType_OwnerDrawnList)
        InvalidateRect(w, nullptr, TRUE);
    }
    SettleIconAfterChange(ctx, page, control, hidden, disabled);
  } else {
    SettleIconUnchanged(ctx, page, control, disabled);
  }
  if (bool(IsWindowVisible(w)) == bool(hidden)) ShowWindow(w, hidden ? SW_HIDE : SW_SHOW);
  if ((!hidden || (control->flagWord & kUpdateWhileHidden)) && !(control->controlType == kControlType_Spin && disabled))
    UpdateControl(ctx, page, control);
}

void InvalidateInfoIcons(PageRecord* page) {
  for (HWND child = GetWindow(page->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    auto* owner = reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(child, GWLP_USERDATA));
    if (owner >= page->controls && owner < page->controls + page->controlCount && owner->window != child)
      InvalidateRect(child, nullptr, TRUE);
  }
}

// The focus leaves a window that was just disabled for the next enabled one.
void PassFocus(HWND start) {
  if (!start) return;
  HWND w = start;
  for (int pass = 0; w && pass < 2;) {
    if (IsWindowEnabled(w)) {
      if (w != start) SetFocus(w);
      return;
    }
    HWND next = GetWindow(w, GW_HWNDNEXT);
    if (!next) {
      next = GetWindow(w, GW_HWNDFIRST);
      ++pass;
    }
    if (next == start) return;
    w = next;
  }
}

}  // namespace

void RefreshPage(SettingsContext* ctx, PageRecord* page, int all) {
  if (!ctx || !ctx->workArea || !ctx->fields || !page) return;
  DialogState& d = ctx->workArea->dialogs;
  if (d.layoutPending || d.refreshGuard) return;
  d.refreshGuard = 1;
  HWND focus = GetFocus();

  CheckPresetStillMatches(ctx, page);
  bool repaint = TakePendingRepaint(ctx);
  if (FieldChanged(ctx, kField_dmOrientation)) RefreshNupAndDuplexLists(ctx);
  if (all) MarkEveryFieldChanged(ctx);

  for (int i = 0; i < page->controlCount; ++i) {
    ControlRecord* control = &page->controls[i];
    if (!control->window && page->window) control->window = GetDlgItem(page->window, control->controlId);
    if (!control->window) continue;
    if ((all || repaint) && control->controlType == kControlType_PresetList && !(control->state & kControlHiddenBits))
      InvalidateRect(control->window, nullptr, TRUE);
    if (!Reinitialise(ctx, page, control, all)) continue;
    control->runtimeFlags &= ~kControlSkipListReinit;
    SettleState(ctx, page, control);
  }

  ClearFieldChanges(ctx);
  if (page->window) InvalidateInfoIcons(page);
  PassFocus(focus);
  d.refreshGuard = 0;
}

int AnyFieldChanged(SettingsContext* ctx) {
  if (!ctx || !ctx->fields) return 0;
  for (uint64_t i = 0; i < ctx->fields->count; ++i)
    if (Fields(ctx)[i].state & kFieldChangeBits) return 1;
  return 0;
}

LRESULT CALLBACK InfoIconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<ControlRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  HWND parent = GetParent(window);
  auto* ctx = parent ? reinterpret_cast<SettingsContext*>(GetWindowLongPtrW(parent, DWLP_USER)) : nullptr;
  ContextWorkArea* work = ctx ? ctx->workArea : nullptr;
  switch (message) {
    case WM_NCPAINT: return 0;
    case WM_SETFOCUS:
      g_focusedIcon = window;
      [[fallthrough]];
    case WM_KILLFOCUS: {
      const RECT r = ChildRectIn(parent, window);
      InvalidateRect(parent, &r, TRUE);
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(window, &paint);
      if (ctx) {
        PageRecord* page = FindPageById(ctx, uint16_t(ctx->currentPageId));
        DrawPicture(ctx, page, control, window, nullptr, kInfoPicture, kPictureIntoWindow, 0);
      }
      if (window == g_focusedIcon && GetFocus() == window) {
        RECT r{};
        GetClientRect(window, &r);
        HDC dc = GetDC(window);
        DrawFocusRect(dc, &r);
        ReleaseDC(window, dc);
        g_focusedIcon = nullptr;
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCHITTEST: {
      RECT r{};
      GetWindowRect(window, &r);
      POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
      if (at.x < r.left || at.x >= r.right || at.y < r.top || at.y >= r.bottom) break;
      if (work && work->handCursor && GetCursor() != work->handCursor) {
        work->savedCursor = SetCursor(work->handCursor);
        SetCapture(window);
      }
      return HTCLIENT;
    }
    case WM_MOUSEMOVE: {
      RECT r{};
      GetClientRect(window, &r);
      POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
      if (!PtInRect(&r, at)) {
        ReleaseCapture();
        break;
      }
      return 1;
    }
    case WM_LBUTTONDOWN:
      if (work && work->pressedHandCursor && GetCursor() == work->handCursor) SetCursor(work->pressedHandCursor);
      break;
    case WM_KEYUP:
      if (wParam != VK_SPACE) break;
      [[fallthrough]];
    case WM_LBUTTONUP: {
      if (!ctx || !work || !control) break;
      if (work->pressedHandCursor && GetCursor() == work->pressedHandCursor && work->handCursor)
        SetCursor(work->handCursor);
      bool alternate = IsFeatureLevelSupported(ctx, 2, nullptr) &&
                       ((control->runtimeFlags & kControlAltInfoApplies) || IsAlternateInfoMessageActive(ctx, control));
      WCHAR* text = work->textBuffer;
      text[0] = 0;
      LoadResourceString(ctx, alternate ? control->altInfoStringId : control->infoStringId, text, kTextBufferChars, 0);
      MessageBoxW(control->window, text, GetPrinterSection(ctx), MB_ICONINFORMATION);
      break;
    }
    default: break;
  }
  return g_iconBaseProc ? CallWindowProcW(g_iconBaseProc, window, message, wParam, lParam)
                        : DefWindowProcW(window, message, wParam, lParam);
}
