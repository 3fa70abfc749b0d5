// The small control types: texts that show a value, the icon control, check
// boxes, radio buttons, the owner-drawn push buttons, and the auto-repeat
// buttons that step several sliders at once.
#include "ui64/controls/value_text_controls.h"
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include "description/block/description_block.h"
#include "description/option_model/option_model_access.h"
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_drawing.h"
#include "ui64/controls/control_pending_ids.h"
#include "ui64/controls/control_window_procedure.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/restore_default_fields.h"
#include "ui64/controls/value_application.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/message_format.h"
#include "ui64/services/picture_loading.h"
#include "ui64/sheets/page_procedure.h"

namespace {

// Paints and fills the simple controls of a page and turns the user's clicks on them into field
// values. The update handlers read the field's choice and set a text, an icon or a check mark from
// it. The command and activate handlers go the other way and pass the new choice to
// SetControlValue, which judges it by the option's rules. The owner-drawn buttons hold no choice:
// a click runs the option's follow-up or its dialog, and painting lays pictures over a drawn face.
// Label ids and format strings pass through buffers in ctx->workArea that other calls reuse, so
// each is used up or copied before the next load or clear.
constexpr int kLabelChars = 256;
constexpr DWORD kTwoLinePictureFlags = 0x51;
constexpr DWORD kButtonPictureFlags = 1;
constexpr int kLineGap = 7;
constexpr int kSeparatorRise = 4;

// Calls `visit` with the choice id of every offered value of the control's
// option that is not disabled, in order, until a value with choice id 0.
template <class Visit>
void ForEachAvailableValue(SettingsContext* ctx, const ControlRecord* control, Visit visit) {
  const OptionNode* node = control->optionNode;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    if (GetValueChoiceId(node, v, nullptr) == 0) return;
    // An id of 0 here skips the value, whereas a 0 in the test above ends the whole walk. A
    // visitor returns false to stop early, as UpdateIconControl does after its one icon.
    if (const uint16_t choice = GetAvailableChoiceId(ctx, node, v))
      if (!visit(choice)) return;
  }
}

// Null for a control without such a record; the painting tells the two kinds of button apart by
// this.
const TwoLineCaptionRecord* TwoLineCaption(const ControlRecord* control) {
  return reinterpret_cast<const TwoLineCaptionRecord*>(GetControlExtraRecord(control, kExtraTwoLineCaption));
}

std::u16string ResourceText(SettingsContext* ctx, UINT id) {
  WCHAR text[kLabelChars] = {};
  LoadResourceString(ctx, id, text, kLabelChars, 0);
  return text;
}

// The caption beside a button's value picture: its label string, nothing for
// 0xFFFF, "..." without one.
std::u16string PictureLabel(SettingsContext* ctx, const ControlRecord* control) {
  // The id is handed over in the work area, so it must be copied out between the select and the
  // clear.
  SelectGroupLabelStringId(ctx, control);
  const uint16_t id = ctx->workArea->groupLabelStringId;
  ClearGroupLabelStringId(ctx);
  if (id == kNoGroupLabel) return u"";
  return id ? ResourceText(ctx, id) : u"...";
}

void Offset(RECT& r, int by) { r.left += by, r.top += by, r.right += by, r.bottom += by; }

// Both lines of a two-line caption from r.top down; r.top ends below the
// first line.
void DrawTwoLines(HDC dc, RECT& r, const std::u16string& first, const std::u16string& second, int firstHeight) {
  DrawTextW(dc, first.c_str(), -1, &r, DT_WORDBREAK);
  r.top += firstHeight + kLineGap;
  DrawTextW(dc, second.c_str(), -1, &r, DT_WORDBREAK);
}

// Expects r as DrawTwoLines leaves it, its top at the second line. With that top at 31 the line
// runs at y = 27, inside the gap that begins at 24. It is drawn with the pen selected in the DC.
void DrawSeparator(HDC dc, const RECT& r) {
  MoveToEx(dc, r.left, r.top - kSeparatorRise, nullptr);
  LineTo(dc, r.right, r.top - kSeparatorRise);
}

void DrawTwoLineButton(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT& item,
                       const TwoLineCaptionRecord& caption, int pressed, int focused) {
  HDC dc = item.hDC;
  // DrawButtonFace gets a copy, so the layout below can still start from the untouched item
  // rectangle.
  RECT face = item.rcItem;
  DrawButtonFace(ctx, page, control, nullptr, dc, &face, kButtonFace3D, pressed, focused);
  HGDIOBJ oldFont = SelectObject(dc, HFONT(SendMessageW(control->window, WM_GETFONT, 0, 0)));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // A button of 200 x 40 pixels at the origin leaves the text x = 40 to 192 and y = 8 to 32.
  const RECT& box = item.rcItem;
  // A square on the left stays free for the value picture.
  RECT r{box.left + (box.bottom - box.top), box.top + kButtonCaptionMargin, box.right - kButtonCaptionMargin,
         box.bottom - kButtonCaptionMargin};
  const std::u16string first = ResourceText(ctx, caption.firstStringId);
  const std::u16string second = ResourceText(ctx, caption.secondStringId);
  SIZE size{};
  MeasureText(dc, first.c_str(), &size);
  const int h = size.cy;
  if (IsWindowEnabled(control->window)) {
    DrawTwoLines(dc, r, first, second, h);
    if (caption.separator) DrawSeparator(dc, r);
  } else {
    // Engraved: a white copy one pixel down and right under grey text.
    const COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
    Offset(r, 1);
    DrawTwoLines(dc, r, first, second, h);
    // Undoes the advance made by DrawTwoLines, so that the grey pass starts on the same first
    // line. A top of 8 goes to 9, then 32, back to 9, and to 8 after the offset below.
    r.top -= h + kLineGap;
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    Offset(r, -1);
    DrawTwoLines(dc, r, first, second, h);
    SetTextColor(dc, oldColour);
    if (caption.separator) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      DrawSeparator(dc, r);
      // The pen has to leave the DC before it is deleted, since GDI does not free an object that
      // is still selected.
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
  }
  // The DC belongs to the sender of the draw message, so its mode and font go back as they were.
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

}  // namespace

ZOLP_UPDATE_HANDLER(UpdateValueText) {
  (void)page;
  if (!control->window) return;
  // The format string occupies the shared text buffer, so the result needs a buffer of its own.
  // When the allocation fails, the window keeps its old text.
  std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[kTextBufferChars]);
  if (!buffer) return;
  const int32_t choice = int32_t(GetFieldChoice(ctx, control->field.entry));
  // Every offered value with a format string sets the text in turn: the last
  // one decides. The strings come from the model's resource library, so only
  // number conversions take the choice; anything else is shown as written.
  ForEachAvailableValue(ctx, control, [&](uint16_t value) {
    WCHAR* format = ctx->workArea->textBuffer;
    // Emptied before each load, so a value without a string cannot reuse the format of the value
    // before it.
    format[0] = 0;
    LoadResourceString(ctx, value, format, kTextBufferChars, 1);
    if (format[0]) {
      FormatMessageTemplate(format, nullptr, std::span<const int32_t>(&choice, 1), buffer.get(), kTextBufferChars);
      SetWindowTextW(control->window, buffer.get());
    }
    return true;
  });
}

ZOLP_UPDATE_HANDLER(UpdateIconControl) {
  (void)page;
  if (!control->optionNode || !control->window) return;
  const bool pickOne = (LoadRecord<OptionNode>(control->optionNode).type & 0xFF) == kUiPickOne;
  // 0 stands for no particular choice: a pick-one option then shows its first available value.
  // This also holds for a control with a linked id, whose field is not consulted.
  const uint32_t selected = pickOne && !control->linkedId ? GetFieldChoice(ctx, control->field.entry) : 0;
  // With the values 101, 102 and 103 and 102 chosen, 101 is passed over, 102 is drawn and the walk
  // ends. A chosen value that is not available draws nothing. Options of other types draw all
  // their available values in turn.
  ForEachAvailableValue(ctx, control, [&](uint16_t value) {
    if (selected && value != selected) return true;
    DrawIconOnWindow(ctx, control->window, value);
    return !pickOne;
  });
}

ZOLP_UPDATE_HANDLER(UpdateCheckBox) {
  // A choice other than 0 shows as checked, not just 1.
  CheckDlgButton(GetPageWindow(page), control->controlId, GetControlChoice(ctx, control) ? BST_CHECKED : BST_UNCHECKED);
}

ZOLP_COMMAND_HANDLER(CheckBoxCommand) {
  (void)lParam;
  const bool checked = IsDlgButtonChecked(GetPageWindow(page), LOWORD(wParam)) == BST_CHECKED;
  const uint32_t current = GetControlChoice(ctx, control);
  // Acts only when box and field disagree, so a notification that changes nothing does not run the
  // rules. A current choice above 1 is left alone here.
  if ((!checked && current == 1) || (checked && current == 0)) {
    SetControlValue(ctx, page, control, current == 0 ? 1 : 0);
    return 1;
  }
  return 0;
}

ZOLP_ACTIVATE_HANDLER(ActivateCheckBox) {
  (void)message, (void)wParam, (void)lParam;
  // Toggles by the field and not by the box's state, so a choice above 1 also turns to 0.
  SetControlValue(ctx, page, control, GetControlChoice(ctx, control) == 0 ? 1 : 0);
  return 1;
}

ZOLP_UPDATE_HANDLER(UpdateRadioButton) {
  // A radio button's control id is also the choice id it stands for, compared in 16 bits.
  const bool mine = uint16_t(GetControlChoice(ctx, control)) == control->controlId;
  CheckDlgButton(GetPageWindow(page), control->controlId, mine ? BST_CHECKED : BST_UNCHECKED);
}

ZOLP_COMMAND_HANDLER(RadioButtonCommand) {
  (void)lParam;
  const bool checked = IsDlgButtonChecked(GetPageWindow(page), LOWORD(wParam)) == BST_CHECKED;
  const uint16_t current = uint16_t(GetControlChoice(ctx, control));
  // Both cases apply the button's own id: a button found cleared while its choice is still current
  // has that choice applied again, because a radio button cannot take its choice away.
  if ((!checked && current == control->controlId) || (checked && current != control->controlId)) {
    SetControlValue(ctx, page, control, control->controlId);
    return 1;
  }
  return 0;
}

ZOLP_ACTIVATE_HANDLER(ActivateRadioButton) {
  (void)message, (void)wParam, (void)lParam;
  // Applied without comparing first, so the rules run even when this choice is already set.
  SetControlValue(ctx, page, control, control->controlId);
  return 1;
}

ZOLP_INIT_HANDLER(InitOwnerDrawnButton) {
  (void)page;
  SelectGroupLabelStringId(ctx, control);
  // Without a label id the window keeps the text it has.
  if (const uint16_t id = ctx->workArea->groupLabelStringId; id && control->window)
    SetWindowTextW(control->window, ResourceText(ctx, id).c_str());
  ClearGroupLabelStringId(ctx);
  return 1;
}

ZOLP_INIT_HANDLER(InitTwoLineButton) {
  (void)page;
  if (const TwoLineCaptionRecord* caption = TwoLineCaption(control); caption && control->window) {
    // Only the window text is joined like this; DrawTwoLineButton loads the two strings again for
    // its separate lines.
    const std::u16string text =
        ResourceText(ctx, caption->firstStringId) + u" " + ResourceText(ctx, caption->secondStringId);
    SetWindowTextW(control->window, text.c_str());
  }
  return 1;
}

ZOLP_COMMAND_HANDLER(OwnerDrawnButtonCommand) {
  (void)wParam, (void)lParam;
  // An answer of 0 means that no message was shown, and only then do the option's plain actions
  // and the command run. After a shown message, RunRuleFollowUp has already applied the answer's
  // actions and opened any dialog they name.
  if (control->optionNode && RunRuleFollowUp(ctx, page, control->optionNode) == 0)
    OpenRuleDialog(ctx, page, control->optionNode, control->command);
  // Comes after any dialog above, and also runs for a button without an option.
  RestoreListedDefaultFields(ctx, page, control);
  return 1;
}

ZOLP_MESSAGE_HANDLER(OwnerDrawnButtonMessage) {
  (void)wParam;
  switch (message) {
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      RECT client{};
      if (!measure || !control->window || !GetClientRect(control->window, &client)) return 0;
      measure->itemWidth = UINT(client.right - client.left);
      measure->itemHeight = UINT(client.bottom - client.top);
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || !control->window) return 0;
      // No drawing action is requested, so the message counts as handled without painting.
      if (item->itemAction == 0) return 1;
      // ODA_FOCUS comes when the focus arrives and when it leaves: the state
      // alone says whether the button has it, and the face is drawn whole.
      const int focused = (item->itemState & ODS_FOCUS) ? 1 : 0;
      const int pressed = (item->itemState & ODS_SELECTED) ? 1 : 0;
      const TwoLineCaptionRecord* caption = TwoLineCaption(control);
      int captionWidth = 0;
      if (caption) {
        DrawTwoLineButton(ctx, page, control, *item, *caption, pressed, focused);
      } else {
        // The label id stays selected while the face is drawn and is cleared before the pictures,
        // because PictureLabel selects and clears it again for itself.
        SelectGroupLabelStringId(ctx, control);
        RECT face = item->rcItem;
        captionWidth = DrawButtonFace(ctx, page, control, control->window, item->hDC, &face, kButtonFace3D,
                                      pressed, focused);
        ClearGroupLabelStringId(ctx);
      }
      const RECT& r = item->rcItem;
      ForEachAvailableValue(ctx, control, [&](uint16_t value) {
        if (caption) {
          // The point given is the middle of the square that DrawTwoLineButton keeps free: 20, 20
          // on a button of 200 x 40 at the origin.
          DrawLayeredPicture(ctx, page, control, item->hDC, &r, r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2,
                             MAKEINTRESOURCEW(value), kTwoLinePictureFlags, 0);
          return true;
        }
        const bool bare = PictureLabel(ctx, control).empty();
        // On a 200 x 40 button a picture without a label starts at 100 - 20 = 80. Beside a caption
        // 60 wide it starts at 100 - 30 - 40 = 30, one button height left of where a centred
        // caption begins.
        const int x = bare ? (r.right - r.left) / 2 - (r.bottom - r.top) / 2
                           : (r.right - r.left) / 2 - captionWidth / 2 - (r.bottom - r.top);
        DrawLayeredPicture(ctx, page, control, item->hDC, &r, x, 2, MAKEINTRESOURCEW(value), kButtonPictureFlags, 0);
        return true;
      });
      return 1;
    }
    default: return 0;
  }
}

LRESULT CALLBACK OwnerDrawnButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetWindowLongPtrW(window, GWLP_USERDATA)) return ControlSubclassProc(window, message, wParam, lParam);
  return 0;
}

int StepSpinGroup(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  const auto* group = reinterpret_cast<const SpinGroupRecord*>(GetControlExtraRecord(control, kExtraSpinGroup));
  // A button without a group, or with an empty one, still reports 1.
  if (!group || !group->entries) return 1;
  for (int i = 0; i < group->entryCount; ++i) {
    const SpinGroupEntry& entry = group->entries[i];
    ControlRecord* target = FindControlByControlId(ctx, page, entry.targetControlId);
    // A target that is not found, or that has no field or option, is passed over and the rest of
    // the group still steps.
    if (!target || !target->field.entry || !target->optionNode) continue;
    const OptionNode node = LoadRecord<OptionNode>(target->optionNode);
    // The value data is read as a range below, which holds only for numeric options.
    if ((node.type & 0xFF) != kUiNumeric || !node.valueData) continue;
    const RangeValue range = LoadRecord<RangeValue>(node.valueData);
    // Added in 64 bits, so a step from near the end of the 32-bit range cannot wrap round before
    // it is limited.
    int64_t value = int64_t(int32_t(GetControlChoice(ctx, target))) + entry.step;
    // In a range of 0 to 100, 98 with a step of 5 becomes 100 and 2 with a step of -5 becomes 0.
    // The minimum is applied last and wins if the two bounds cross.
    value = std::max<int64_t>(std::min<int64_t>(value, range.maximum), range.minimum);
    SetControlChoice(ctx, target, uint32_t(int32_t(value)));
  }
  return 1;
}
