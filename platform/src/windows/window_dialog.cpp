// Dialogs from templates, modal and modeless, with the default handling of
// a dialog procedure that returns FALSE.
#include <algorithm>
#include <cstring>
#include "process/last_error.h"
#include "prsht.h"
#include "window_paint.h"
#include "window_table.h"
#include "winmodule.h"

namespace zolp {

namespace {

// Reads the template's parts with bounds from the resource's size.
class TemplateReader {
 public:
  // The reader keeps the caller's pointer and copies nothing, so the template must outlive it.
  TemplateReader(const BYTE* base, size_t size) : base_(base), size_(size) {}
  // Reads go through memcpy because the parts of a template need not lie at an address aligned for
  // their type. A read past the end copies nothing and leaves the position where it was.
  bool Fixed(void* out, size_t n) {
    if (at_ + n > size_) return false;
    std::memcpy(out, base_ + at_, n);
    at_ += n;
    return true;
  }
  bool Word(WORD& w) { return Fixed(&w, 2); }
  // A string, or 0xFFFF with an ordinal, or an empty 0.
  bool NameOrOrdinal(std::u16string& text, WORD& ordinal) {
    // The first word decides the form: 0 gives an empty text and ordinal 0, 0xFFFF means the next
    // word is the ordinal, and anything else is already the first character. Both outputs are
    // cleared beforehand, so at most one of them is set.
    WORD first = 0;
    ordinal = 0;
    text.clear();
    if (!Word(first)) return false;
    if (first == 0xFFFF) return Word(ordinal);
    // The bound is checked for each character, so a string without its closing 0 ends in a failure
    // at the end of the data.
    while (first) {
      text.push_back(char16_t(first));
      if (!Word(first)) return false;
    }
    return true;
  }
  // Rounds the offset up to a multiple of 4: 18 becomes 20, and 20 stays 20. The offset is counted
  // from the start of the template, not from address 0.
  void AlignDword() { at_ = (at_ + 3) & ~size_t(3); }
  bool Skip(size_t n) {
    if (at_ + n > size_) return false;
    at_ += n;
    return true;
  }

 private:
  const BYTE* base_;
  size_t size_;
  // Offset of the next read from base_. AlignDword can move it past size_; the next read of one
  // byte or more then fails.
  size_t at_ = 0;
};

// One control of the template, collected before any window is created. An empty className means
// the class is given by classAtom.
struct ItemSpec {
  DLGITEMTEMPLATE head{};
  std::u16string className, title;
  WORD classAtom = 0, titleId = 0;
};

// The fixed head, menu, class, caption and font of a template.
bool ReadHead(TemplateReader& r, DLGTEMPLATE& head, std::u16string& title, WORD& pointSize) {
  std::u16string menu, className, face;
  WORD menuId = 0, classId = 0;
  // The size that holds for a template without DS_SETFONT, which carries no font part to read.
  pointSize = 8;
  // The parts have no offsets of their own, each starts where the one before it ends, so this
  // order is the layout. The menu and class are read just to get past them.
  bool ok = r.Fixed(&head, sizeof head) && r.NameOrOrdinal(menu, menuId) && r.NameOrOrdinal(className, classId) &&
            r.NameOrOrdinal(title, classId);
  if (ok && (head.style & DS_SETFONT)) {
    WORD ignored = 0;
    ok = r.Word(pointSize) && r.NameOrOrdinal(face, ignored);
  }
  return ok;
}

// Dialog units of the font: a character cell of the point size at 96 dpi.
void DialogBase(WORD pointSize, int& baseX, int& baseY) {
  // For 8 points this is 8 * 480 / 288, rounded to 13, and the width is 13 * 6 / 13 = 6. A dialog
  // 200 units wide is then 200 * 6 / 4 = 300 pixels. The lower bounds of 8 and 4 keep a tiny or
  // zero point size from collapsing the layout.
  baseY = std::max(8, MulDiv(pointSize, 96 * 5, 72 * 4));
  baseX = std::max(4, baseY * 6 / 13);
}

}  // namespace

// Measures a dialog without creating it, with the same head reader and base units as
// CreateDialogFromTemplate, so both arrive at the same size. After a false return the pixel size
// is untouched, but the caption may have been changed.
bool ReadDialogTemplateFacts(const DLGTEMPLATE* dialogTemplate, size_t size, DialogTemplateFacts& facts) {
  if (!dialogTemplate) return false;
  TemplateReader r(reinterpret_cast<const BYTE*>(dialogTemplate), size);
  DLGTEMPLATE head{};
  WORD pointSize = 8;
  if (!ReadHead(r, head, facts.caption, pointSize)) return false;
  int baseX = 0, baseY = 0;
  DialogBase(pointSize, baseX, baseY);
  facts.pixels = {MulDiv(head.cx, baseX, 4), MulDiv(head.cy, baseY, 8)};
  return true;
}

// The pointer leads into the loaded resource, so the caller does not free it. When the resource is
// not found, *size keeps the caller's value.
const DLGTEMPLATE* LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, size_t* size) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  if (!found) return nullptr;
  HGLOBAL data = LoadResource(instance, found);
  auto* tpl = static_cast<const DLGTEMPLATE*>(LockResource(data));
  *size = SizeofResource(instance, found);
  return tpl;
}

// Works in two passes: the whole template is parsed first, then the dialog and its controls are
// created and WM_INITDIALOG is sent. A damaged template therefore fails before a window exists.
// The modal loop is not run here; RunModalDialog does that with the returned window.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, size_t size, HWND parent,
                              DLGPROC proc, LPARAM param, DialogMode mode) {
  if (!dialogTemplate) return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
  TemplateReader r(reinterpret_cast<const BYTE*>(dialogTemplate), size);
  DLGTEMPLATE head{};
  std::u16string title;
  WORD pointSize = 8;
  bool ok = ReadHead(r, head, title, pointSize);
  std::vector<ItemSpec> items;
  for (WORD i = 0; ok && i < head.cdit; ++i) {
    ItemSpec item;
    WORD extra = 0;
    // Each item starts on a 4-byte boundary, while the strings before it can end on any even
    // offset.
    r.AlignDword();
    // The creation data after the title is skipped by its length; the controls below are created
    // with a null parameter.
    ok = r.Fixed(&item.head, sizeof item.head) && r.NameOrOrdinal(item.className, item.classAtom) &&
         r.NameOrOrdinal(item.title, item.titleId) && r.Word(extra) && r.Skip(extra);
    if (ok) items.push_back(std::move(item));
  }
  if (!ok) return Fail<HWND>(ERROR_RESOURCE_DATA_NOT_FOUND, nullptr);

  int baseX = 0, baseY = 0;
  DialogBase(pointSize, baseX, baseY);
  auto px = [&](int v, bool horizontal) { return horizontal ? MulDiv(v, baseX, 4) : MulDiv(v, baseY, 8); };
  // The dialog starts hidden so that it does not appear half built. A modeless one is shown at the
  // end if its template asked for it, a modal one by RunModalDialog.
  DWORD style = head.style & ~DWORD(WS_VISIBLE);
  if (mode == DialogMode::Modal) style &= ~DWORD(WS_CHILD);
  // WS_CAPTION includes the border bits, so a child dialog loses its plain border along with the
  // title bar.
  if (mode == DialogMode::Child) style = (style | WS_CHILD) & ~DWORD(WS_POPUP | WS_CAPTION);
  // A dialog inside another one is part of its parent's tab order.
  DWORD exStyle = head.dwExtendedStyle;
  if (mode == DialogMode::Child || (style & DS_CONTROL)) exStyle |= WS_EX_CONTROLPARENT;
  HWND dialog = CreateWindowExW(exStyle, u"#32770", title.c_str(), style, px(head.x, true),
                                px(head.y, false), px(head.cx, true), px(head.cy, false),
                                parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  auto w = PeekWindowRecord(dialog);
  w->baseX = baseX;
  w->baseY = baseY;
  // Slot 1 holds the dialog procedure and slot 0 the result it leaves for a message, which is how
  // DialogClassProc reads them. The slot must be filled before WM_INITDIALOG is sent below.
  w->dialogSlots[1] = LONG_PTR(proc);
  for (const ItemSpec& item : items) {
    std::u16string cls = item.className;
    if (cls.empty()) cls = ClassNameOfAtom(item.classAtom);
    const DLGITEMTEMPLATE& h = item.head;
    HWND child = CreateWindowExW(h.dwExtendedStyle, cls.c_str(), item.title.c_str(), h.style | WS_CHILD,
                                 px(h.x, true), px(h.y, false), px(h.cx, true), px(h.cy, false), dialog,
                                 reinterpret_cast<HMENU>(UINT_PTR(h.id)), instance, nullptr);
    // A dialog with a control missing is not handed out: one failed control takes down the dialog
    // and the controls made so far.
    if (!child) {
      DestroyWindow(dialog);
      return nullptr;
    }
    if (cls == u"Button" && (h.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) w->defaultButton = child;
  }
  // The candidate for the first focus is the first enabled tab stop in child order. It stays null
  // when there is none, and the focus is then not moved.
  HWND first = nullptr;
  for (HWND c : w->children) {
    auto cw = PeekWindowRecord(c);
    if (cw && (cw->style & WS_TABSTOP) && !(cw->style & WS_DISABLED)) {
      first = c;
      break;
    }
  }
  // The procedure may destroy the control or the whole dialog while it handles WM_INITDIALOG,
  // hence the IsWindow checks here and in the two lines after.
  if (SendMessageW(dialog, WM_INITDIALOG, WPARAM(first), param) && first && IsWindow(first)) SetFocus(first);
  if (IsWindow(dialog) && (head.style & WS_VISIBLE) && mode == DialogMode::Modeless) ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : nullptr;
}

// The dialog procedure sees a message first, and the default handling follows when it returns 0.
// Its return value mostly says just "handled", and the real result is taken from slot 0. For the
// messages listed in the inner switch the return value is itself the result, such as the brush of
// a WM_CTLCOLOR message.
LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return 0;
  auto proc = reinterpret_cast<DLGPROC>(w->dialogSlots[1]);
  if (proc) {
    INT_PTR handled = proc(hwnd, msg, wParam, lParam);
    if (handled) {
      switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORSCROLLBAR: return handled;
        default: {
          // The record is looked up anew because the procedure may have destroyed the window while
          // handling the message.
          auto again = PeekWindowRecord(hwnd);
          return again ? again->dialogSlots[0] : 0;
        }
      }
    }
    // Without this check the default handling would go on working with a window that the procedure
    // has just destroyed.
    if (!IsWindow(hwnd)) return 0;
  }
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    // Closing counts as pressing Cancel. The dialog is not destroyed here; whether it ends is left
    // to the procedure's WM_COMMAND handling.
    case WM_CLOSE:
      SendMessageW(hwnd, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    // The low word is the button's id and the high word DC_HASDEFID. A default button destroyed in
    // the meantime counts as none.
    case DM_GETDEFID:
      return w->defaultButton && IsWindow(w->defaultButton) ? MAKELONG(GetDlgCtrlID(w->defaultButton), DC_HASDEFID)
                                                            : 0;
    case DM_SETDEFID: {
      // The new default button takes the default look from any other.
      HWND b = GetDlgItem(hwnd, int(wParam));
      w->defaultButton = b;
      // The loop runs over a copy of the child list, since BM_SETSTYLE runs window code that could
      // change the list. Only plain and default push buttons are restyled, so check boxes and
      // other button types keep their style.
      for (HWND c : std::vector<HWND>(w->children)) {
        auto cw = PeekWindowRecord(c);
        if (!cw || cw->proc != ButtonProc) continue;
        UINT type = cw->style & BS_TYPEMASK;
        if (c != b && type == BS_DEFPUSHBUTTON) SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (c == b && type == BS_PUSHBUTTON) SendMessageW(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI LRESULT WINAPI DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DialogClassProc(hwnd, msg, wParam, lParam);
}

WINBASEAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                                  DLGPROC proc, LPARAM param) {
  // A template in memory carries no size: read it with a generous bound.
  return CreateDialogFromTemplate(instance, dialogTemplate, 1 << 20, parent, proc, param, DialogMode::Modeless);
}

WINBASEAPI HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                          LPARAM param) {
  size_t size = 0;
  const DLGTEMPLATE* tpl = LoadDialogTemplate(instance, templateName, &size);
  if (!tpl) return nullptr;
  HWND dialog = CreateDialogFromTemplate(instance, tpl, size, parent, proc, param, DialogMode::Modeless);
  // The id is recorded after creation, so it is not yet there while WM_INITDIALOG runs. A template
  // named by a string gets no id.
  if (auto w = PeekWindowRecord(dialog); w && IS_INTRESOURCE(templateName)) w->templateId = int(uintptr_t(templateName));
  return dialog;
}

namespace {

// Runs a created dialog until it ends, then destroys it and returns its result, or -1 if creation
// failed. focusBefore has to be taken before the dialog is created, because creation can already
// move the focus.
INT_PTR RunModalDialog(HWND dialog, HWND parent, HWND focusBefore) {
  if (!dialog) return -1;
  HWND owner = parent ? TopLevelOf(parent) : nullptr;
  // Remembered so that an owner already disabled, for example by an outer modal dialog, is not
  // enabled too early when this one ends.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  auto w = PeekWindowRecord(dialog);
  // EndDialog may have been called during WM_INITDIALOG; the loop is then not entered. A false
  // return from RunModalLevel means the driver is unwinding, and the dialog has to be closed from
  // here.
  if (w && !w->modalEnded && !RunModalLevel(BlockingKind::Dialog, dialog, w->modalEnded) && !w->modalEnded) {
    // Unwinding: the dialog's own cancel first, then it ends regardless.
    SendMessageW(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
    if (IsWindow(dialog) && !w->modalEnded) EndDialog(dialog, IDCANCEL);
  }
  INT_PTR result = w ? w->modalResult : -1;
  // The owner is enabled before the dialog goes away, so that activation can return to it and does
  // not pass to some other window.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  GiveFocusBack(focusBefore);
  return result;
}

}  // namespace

WINBASEAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                                  DLGPROC proc, LPARAM param) {
  HWND focus = GetFocus();
  HWND dialog = CreateDialogFromTemplate(instance, dialogTemplate, 1 << 20, parent, proc, param, DialogMode::Modal);
  return RunModalDialog(dialog, parent, focus);
}

WINBASEAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc,
                                          LPARAM param) {
  size_t size = 0;
  const DLGTEMPLATE* tpl = LoadDialogTemplate(instance, templateName, &size);
  // Returns -1, the same value RunModalDialog gives for a dialog that could not be created.
  if (!tpl) return -1;
  HWND focus = GetFocus();
  HWND dialog = CreateDialogFromTemplate(instance, tpl, size, parent, proc, param, DialogMode::Modal);
  if (auto w = PeekWindowRecord(dialog); w && IS_INTRESOURCE(templateName)) w->templateId = int(uintptr_t(templateName));
  return RunModalDialog(dialog, parent, focus);
}

// Only marks the dialog as ended and hides it. The loop in RunModalLevel sees modalEnded on its
// next turn, and RunModalDialog destroys the window, so the dialog procedure that called this can
// still finish with a living window.
WINBASEAPI BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  auto w = FindWindowRecord(dialog);
  if (!w) return FALSE;
  w->modalEnded = true;
  w->modalResult = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// Uses the base units stored when this dialog was created. With a base of 6 by 13, a rectangle
// from 0,0 to 40,16 becomes 0,0 to 60,26. A window that is not a dialog gets FALSE and an
// unchanged rectangle.
WINBASEAPI BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  auto w = FindWindowRecord(dialog);
  if (!w || !w->isDialog || !rect) return FALSE;
  rect->left = MulDiv(rect->left, w->baseX, 4);
  rect->right = MulDiv(rect->right, w->baseX, 4);
  rect->top = MulDiv(rect->top, w->baseY, 8);
  rect->bottom = MulDiv(rect->bottom, w->baseY, 8);
  return TRUE;
}

}  // extern "C"
