// The "Edit" class, single and multi-line: the text with its selection and
// caret, a limit for what the user enters, a password character, read-only
// state, typed characters, the clipboard commands, and the notifications
// EN_UPDATE and EN_CHANGE (before and after a change is shown), EN_MAXTEXT,
// EN_SETFOCUS and EN_KILLFOCUS. A multi-line edit wraps its text at word
// breaks and shows it from its first visible line; with WS_VSCROLL it draws
// a scroll bar while the lines do not fit and scrolls by the bar, the
// wheel, EM_LINESCROLL and EM_SCROLL (a read-only one also by the keys).
#include <algorithm>
#include <cstring>
#include "control_list_scroll.h"
#include "windows/clipboard_text.h"
#include "windows/window_input.h"
#include "windows/window_paint.h"
#include "windows/window_table.h"

namespace zolp {

namespace {

constexpr size_t kDefaultLimit = 32767;
constexpr size_t kLargestLimit = 0x7FFFFFFE;

struct EditState {
  size_t limit = kDefaultLimit;
  WCHAR passwordChar = 0;
  size_t anchor = 0, caret = 0;  // the selection runs between them
  bool modified = false;
  bool focused = false;
  bool tracking = false;  // selecting with the mouse
  int firstLine = 0;      // of a multi-line edit
  ListBarMouse bar;
};

bool IsMultiLine(const Window& w) { return (w.style & ES_MULTILINE) != 0; }

size_t Low(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t High(const EditState& s) { return std::max(s.anchor, s.caret); }

// What the edit shows: password characters in place of the text.
std::u16string Shown(const Window& w, const EditState& s) {
  if (s.passwordChar && !IsMultiLine(w)) return std::u16string(w.text.size(), char16_t(s.passwordChar));
  return w.text;
}

// Replaces the selection with `insert` as far as the limit allows (the rest
// is refused with EN_MAXTEXT); a single-line edit takes the first line only.
void ReplaceSelection(HWND hwnd, Window& w, EditState& s, std::u16string insert) {
  if (!IsMultiLine(w)) insert = insert.substr(0, insert.find_first_of(u"\r\n"));
  size_t lo = std::min(Low(s), w.text.size()), hi = std::min(High(s), w.text.size());
  size_t kept = w.text.size() - (hi - lo);
  size_t room = s.limit > kept ? s.limit - kept : 0;
  bool refused = insert.size() > room;
  if (refused) insert.resize(room);
  if (insert.empty() && lo == hi) {
    if (refused) NotifyCommand(hwnd, EN_MAXTEXT);
    return;
  }
  w.text = w.text.substr(0, lo) + insert + w.text.substr(hi);
  s.anchor = s.caret = lo + insert.size();
  s.modified = true;
  NotifyCommand(hwnd, EN_UPDATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyCommand(hwnd, EN_CHANGE);
  if (refused && IsWindow(hwnd)) NotifyCommand(hwnd, EN_MAXTEXT);
}

// Where the text starts inside the edit: within a sunken border when there
// is one, one pixel in otherwise.
RECT TextArea(HWND hwnd, const Window& w) {
  RECT r;
  GetClientRect(hwnd, &r);
  int inset = (w.style & WS_BORDER) || (w.exStyle & WS_EX_CLIENTEDGE) ? 3 : 1;
  return {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}

// A multi-line edit's lines as its area wraps them: how many, and how high
// one is.
struct Lines {
  int count = 0, height = 13;
};

constexpr UINT kWrap = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

Lines WrapLines(HWND hwnd, const Window& w, int width) {
  Lines l;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return l;
  HGDIOBJ old = w.font ? SelectObject(hdc, w.font) : nullptr;
  TEXTMETRICW tm{};
  if (GetTextMetricsW(hdc, &tm) && tm.tmHeight > 0) l.height = tm.tmHeight;
  if (!w.text.empty()) {
    RECT r{0, 0, std::max(width, 1), 0};
    DrawTextW(hdc, w.text.c_str(), int(w.text.size()), &r, kWrap | DT_CALCRECT);
    l.count = std::max(1, int((r.bottom - r.top + l.height - 1) / l.height));
  }
  if (old) SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  return l;
}

// The strip of the bar: inside the border, along the right edge.
RECT BarStrip(HWND hwnd, const Window& w) {
  RECT r{};
  GetClientRect(hwnd, &r);
  int inset = (w.style & WS_BORDER) || (w.exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
  return ListBarStrip({r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, true);
}

// How a multi-line edit shows its text now: where the lines go (the text
// area less the bar), how they wrap there, and whether the bar shows (the
// edit asks for one and the lines do not fit). Wrapping measures the whole
// text, so it is done once for the text area and once more only when a bar
// narrows it.
struct View {
  RECT area{};
  Lines lines;
  bool bar = false;
};

View ViewOf(HWND hwnd, const Window& w) {
  View v;
  v.area = TextArea(hwnd, w);
  v.lines = WrapLines(hwnd, w, int(v.area.right - v.area.left));
  v.bar = IsMultiLine(w) && (w.style & WS_VSCROLL) && v.lines.count * v.lines.height > v.area.bottom - v.area.top;
  if (v.bar) {
    v.area.right = std::max(v.area.left, BarStrip(hwnd, w).left - 1);
    v.lines = WrapLines(hwnd, w, int(v.area.right - v.area.left));
  }
  return v;
}

ListScroll ScrollOf(HWND hwnd, const Window& w, const EditState& s, const View& v) {
  ListScroll scroll;
  if (v.bar) scroll.bar = BarStrip(hwnd, w);
  scroll.first = s.firstLine;
  scroll.shown = std::max(1, int(v.area.bottom - v.area.top) / v.lines.height);
  scroll.count = v.lines.count;
  return scroll;
}

ListScroll ScrollOf(HWND hwnd, const Window& w, const EditState& s) { return ScrollOf(hwnd, w, s, ViewOf(hwnd, w)); }

// Scrolls a multi-line edit to a first line, no further than its last line
// at the bottom needs.
void ScrollTo(HWND hwnd, const Window& w, EditState& s, int first) {
  if (!IsMultiLine(w)) return;
  int to = std::clamp(first, 0, LastFirst(ScrollOf(hwnd, w, s)));
  if (to == s.firstLine) return;
  s.firstLine = to;
  InvalidateRect(hwnd, nullptr, TRUE);
}

int TextWidth(HDC hdc, const std::u16string& text, size_t count) {
  SIZE size{};
  if (count) GetTextExtentPoint32W(hdc, text.c_str(), int(count), &size);
  return size.cx;
}

// The left edge of a single line's text in the area, by the alignment.
int LineStart(HDC hdc, const Window& w, const std::u16string& shown, const RECT& area) {
  int width = TextWidth(hdc, shown, shown.size());
  if (w.style & ES_CENTER) return area.left + (area.right - area.left - width) / 2;
  if (w.style & ES_RIGHT) return area.right - width;
  return area.left;
}

// The text position nearest to a point of a single-line edit; multi-line
// edits take the end.
size_t PositionAt(HWND hwnd, const Window& w, const EditState& s, int x) {
  if (IsMultiLine(w)) return w.text.size();
  std::u16string shown = Shown(w, s);
  HDC hdc = GetDC(hwnd);
  if (!hdc) return w.text.size();
  HGDIOBJ old = w.font ? SelectObject(hdc, w.font) : nullptr;
  int left = LineStart(hdc, w, shown, TextArea(hwnd, w));
  size_t best = 0;
  int bestDistance = std::abs(x - left);
  for (size_t i = 1; i <= shown.size(); ++i) {
    int d = std::abs(x - (left + TextWidth(hdc, shown, i)));
    if (d < bestDistance) best = i, bestDistance = d;
  }
  if (old) SelectObject(hdc, old);
  ReleaseDC(hwnd, hdc);
  return best;
}

void Paint(HWND hwnd, const Window& w, const EditState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (!hdc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  // Read-only and disabled edits take the colours of statics.
  bool grey = (w.style & (ES_READONLY | WS_DISABLED)) != 0;
  HBRUSH brush = reinterpret_cast<HBRUSH>(
      SendMessageW(w.parent, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, WPARAM(hdc), LPARAM(hwnd)));
  if (brush) FillRect(hdc, &r, brush);
  else FillSysColour(hdc, r, grey ? COLOR_BTNFACE : COLOR_WINDOW);
  if ((w.style & WS_BORDER) || (w.exStyle & WS_EX_CLIENTEDGE)) {
    DrawTwoLineEdge(hdc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    DrawTwoLineEdge(hdc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  RECT area = TextArea(hwnd, w);
  HGDIOBJ oldFont = w.font ? SelectObject(hdc, w.font) : nullptr;
  if (!brush) SetTextColor(hdc, GetSysColor((w.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  SetBkMode(hdc, TRANSPARENT);
  std::u16string shown = Shown(w, s);
  if (IsMultiLine(w)) {
    View view = ViewOf(hwnd, w);
    ListScroll scroll = ScrollOf(hwnd, w, s, view);
    RECT lines = view.area;
    int saved = SaveDC(hdc);
    IntersectClipRect(hdc, lines.left, lines.top, lines.right, lines.bottom);
    lines.top -= s.firstLine * view.lines.height;
    DrawTextW(hdc, shown.c_str(), int(shown.size()), &lines, kWrap);
    RestoreDC(hdc, saved);
    PaintListBar(hdc, scroll, IsWindowEnabled(hwnd));
  } else {
    int left = LineStart(hdc, w, shown, area);
    RECT line{left, area.top, area.right, area.bottom};
    DrawTextW(hdc, shown.c_str(), int(shown.size()), &line, DT_SINGLELINE | DT_NOPREFIX);
    SIZE cell{};
    GetTextExtentPoint32W(hdc, u"Ag", 2, &cell);
    size_t lo = std::min(Low(s), shown.size()), hi = std::min(High(s), shown.size());
    if (lo < hi && (s.focused || (w.style & ES_NOHIDESEL))) {
      RECT sel{left + TextWidth(hdc, shown, lo), area.top, left + TextWidth(hdc, shown, hi), area.top + cell.cy};
      FillSysColour(hdc, sel, COLOR_HIGHLIGHT);
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      DrawTextW(hdc, shown.c_str() + lo, int(hi - lo), &sel, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    } else if (s.focused) {
      int x = left + TextWidth(hdc, shown, std::min(s.caret, shown.size()));
      FillSysColour(hdc, {x, area.top, x + 1, area.top + cell.cy}, COLOR_WINDOWTEXT);
    }
  }
  if (oldFont) SelectObject(hdc, oldFont);
  EndPaint(hwnd, &ps);
}

// A character the user typed.
void TypeCharacter(HWND hwnd, Window& w, EditState& s, WCHAR c) {
  switch (c) {
    case 0x03: SendMessageW(hwnd, WM_COPY, 0, 0); return;   // Ctrl+C
    case 0x16: SendMessageW(hwnd, WM_PASTE, 0, 0); return;  // Ctrl+V
    case 0x18: SendMessageW(hwnd, WM_CUT, 0, 0); return;    // Ctrl+X
    default: break;
  }
  if (w.style & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if (c == 0x08) {
    if (Low(s) == High(s)) {
      if (s.caret == 0) return;
      s.anchor = s.caret - 1;
      // A line break goes as a whole.
      if (s.anchor > 0 && w.text[s.anchor] == u'\n' && w.text[s.anchor - 1] == u'\r') --s.anchor;
    }
    ReplaceSelection(hwnd, w, s, u"");
    return;
  }
  if (c == u'\r' || c == u'\t') {
    if (IsMultiLine(w)) ReplaceSelection(hwnd, w, s, c == u'\r' ? u"\r\n" : u"\t");
    return;
  }
  if (c < 0x20) return;
  if ((w.style & ES_NUMBER) && (c < u'0' || c > u'9')) {
    MessageBeep(0);
    return;
  }
  if ((w.style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = WCHAR(c - u'a' + u'A');
  if ((w.style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = WCHAR(c - u'A' + u'a');
  ReplaceSelection(hwnd, w, s, std::u16string(1, char16_t(c)));
}

// Keys that move the caret or delete; Shift extends the selection. Ctrl+A
// selects the whole text as the key goes down, before any character filter of
// the edit's owner sees its character.
void PressKey(HWND hwnd, Window& w, EditState& s, UINT vk) {
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  size_t to = s.caret;
  if (vk == 'A' && (GetKeyState(VK_CONTROL) & 0x8000)) {
    s.anchor = 0;
    s.caret = w.text.size();
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  if (IsMultiLine(w) && (w.style & ES_READONLY)) {
    // Nothing to edit: the keys move the view.
    static const struct {
      UINT key;
      WORD code;
    } views[] = {{VK_UP, SB_LINEUP}, {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP}, {VK_END, SB_BOTTOM}};
    for (const auto& v : views)
      if (v.key == vk) ScrollTo(hwnd, w, s, ScrollTarget(ScrollOf(hwnd, w, s), v.code, 0));
  }
  switch (vk) {
    case VK_DELETE:
      if (w.style & ES_READONLY) return;
      if (Low(s) == High(s)) {
        if (s.caret >= w.text.size()) return;
        s.anchor = s.caret + (w.text.compare(s.caret, 2, u"\r\n") == 0 ? 2 : 1);
      }
      ReplaceSelection(hwnd, w, s, u"");
      return;
    case VK_LEFT: to = !shift && Low(s) != High(s) ? Low(s) : (s.caret ? s.caret - 1 : 0); break;
    case VK_RIGHT:
      to = !shift && Low(s) != High(s) ? High(s) : std::min(s.caret + 1, w.text.size());
      break;
    case VK_HOME: to = 0; break;
    case VK_END: to = w.text.size(); break;
    default: return;
  }
  s.caret = to;
  if (!shift) s.anchor = to;
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

std::u16string EditShownText(HWND edit) {
  auto w = PeekWindowRecord(edit);
  auto* s = ControlData<EditState>(edit);
  return w && s ? Shown(*w, *s) : std::u16string();
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return 0;
  auto* s = ControlData<EditState>(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      if (w->style & ES_PASSWORD) s->passwordChar = u'*';
      break;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multi-line edit with ES_WANTRETURN takes Enter from the dialog.
      auto* m = reinterpret_cast<const MSG*>(lParam);
      if (IsMultiLine(*w) && (w->style & ES_WANTRETURN) && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT:
      // Text set by the program is not limited, clears the selection and
      // the modified flag; a multi-line edit does not report EN_CHANGE.
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      s->anchor = s->caret = 0;
      s->firstLine = 0;
      s->modified = false;
      NotifyCommand(hwnd, EN_UPDATE);
      InvalidateRect(hwnd, nullptr, TRUE);
      if (!IsMultiLine(*w) && IsWindow(hwnd)) NotifyCommand(hwnd, EN_CHANGE);
      return TRUE;
    case EM_GETSEL: {
      DWORD lo = DWORD(Low(*s)), hi = DWORD(High(*s));
      if (wParam) std::memcpy(reinterpret_cast<void*>(wParam), &lo, sizeof lo);
      if (lParam) std::memcpy(reinterpret_cast<void*>(lParam), &hi, sizeof hi);
      return lo > 0xFFFF || hi > 0xFFFF ? -1 : LRESULT(MAKELONG(lo, hi));
    }
    case EM_SETSEL: {
      auto start = INT_PTR(wParam), end = INT_PTR(lParam);
      size_t n = w->text.size();
      if (start == -1) {
        s->anchor = s->caret;
      } else {
        s->anchor = start < 0 ? n : std::min(size_t(start), n);
        s->caret = end < 0 ? n : std::min(size_t(end), n);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(hwnd, *w, *s, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      return 0;
    case EM_LIMITTEXT: s->limit = wParam ? std::min<size_t>(wParam, kLargestLimit) : kLargestLimit; return 0;
    case EM_GETLIMITTEXT: return LRESULT(s->limit);
    case EM_SETPASSWORDCHAR:
      if (IsMultiLine(*w)) return 0;
      s->passwordChar = WCHAR(wParam);
      if (wParam) w->style |= ES_PASSWORD;
      else w->style &= ~DWORD(ES_PASSWORD);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return s->passwordChar;
    case EM_SETREADONLY:
      if (wParam) w->style |= ES_READONLY;
      else w->style &= ~DWORD(ES_READONLY);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT:
      return IsMultiLine(*w) ? LRESULT(std::count(w->text.begin(), w->text.end(), u'\n') + 1) : 1;
    case EM_GETFIRSTVISIBLELINE: return IsMultiLine(*w) ? s->firstLine : 0;
    case EM_LINESCROLL:
      if (!IsMultiLine(*w)) return FALSE;
      ScrollTo(hwnd, *w, *s, s->firstLine + int(lParam));
      return TRUE;
    case EM_SCROLL:
    case WM_VSCROLL: {
      if (!IsMultiLine(*w)) return msg == EM_SCROLL ? FALSE : 0;
      int before = s->firstLine;
      ScrollTo(hwnd, *w, *s, ScrollTarget(ScrollOf(hwnd, *w, *s), LOWORD(wParam), int(HIWORD(wParam))));
      // EM_SCROLL answers TRUE in the high word and the lines moved in the low.
      return msg == EM_SCROLL ? LRESULT(MAKELONG(WORD(s->firstLine - before), TRUE)) : 0;
    }
    case WM_MOUSEWHEEL:
      if (!IsMultiLine(*w)) break;
      ScrollTo(hwnd, *w, *s, WheelTarget(ScrollOf(hwnd, *w, *s), GET_WHEEL_DELTA_WPARAM(wParam)));
      return 0;
    case WM_DESTROY: s->bar.released = true; break;
    case WM_CHAR: TypeCharacter(hwnd, *w, *s, WCHAR(wParam)); return 0;
    case WM_KEYDOWN: PressKey(hwnd, *w, *s, UINT(wParam)); return 0;
    case WM_COPY:
    case WM_CUT:
      // A password is never handed out.
      if (s->passwordChar || Low(*s) >= High(*s)) return 0;
      if (msg == WM_CUT && (w->style & ES_READONLY)) return 0;
      PutClipboardText(hwnd, w->text.substr(Low(*s), High(*s) - Low(*s)));
      if (msg == WM_CUT) ReplaceSelection(hwnd, *w, *s, u"");
      return 0;
    case WM_PASTE: {
      std::u16string text;
      if (!(w->style & ES_READONLY) && TakeClipboardText(hwnd, text)) ReplaceSelection(hwnd, *w, *s, text);
      return 0;
    }
    case WM_CLEAR:
      if (!(w->style & ES_READONLY) && Low(*s) < High(*s)) ReplaceSelection(hwnd, *w, *s, u"");
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      s->tracking = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (IsMultiLine(*w) && PressListBar(hwnd, ScrollOf(hwnd, *w, *s), MousePoint(lParam), s->bar)) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The control that had the focus may keep it (its check showed a
      // message, which took the mouse): then the press places no caret.
      if (!IsWindow(hwnd) || GetFocus() != hwnd) return 0;
      s->caret = PositionAt(hwnd, *w, *s, SHORT(LOWORD(lParam)));
      if (!(wParam & MK_SHIFT)) s->anchor = s->caret;
      s->tracking = true;
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (s->bar.held) MoveListThumb(hwnd, ScrollOf(hwnd, *w, *s), MousePoint(lParam), s->bar);
      if (s->tracking) {
        s->caret = PositionAt(hwnd, *w, *s, SHORT(LOWORD(lParam)));
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      s->bar.released = true;
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The word under the pointer.
      size_t at = std::min(PositionAt(hwnd, *w, *s, SHORT(LOWORD(lParam))), w->text.size());
      auto isWord = [](char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; };
      size_t lo = at, hi = at;
      while (lo > 0 && isWord(w->text[lo - 1])) --lo;
      while (hi < w->text.size() && isWord(w->text[hi])) ++hi;
      s->anchor = lo, s->caret = hi;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (HWND(lParam) != hwnd) s->tracking = false;
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: Paint(hwnd, *w, *s); return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zolp

namespace zolp {

bool EditScroll(HWND edit, ListScroll* out) {
  auto w = PeekWindowRecord(edit);
  if (!w || FoldClassName(w->className) != u"edit" || !IsMultiLine(*w)) return false;
  EditState* s = ControlData<EditState>(edit);
  if (!s) return false;
  *out = ScrollOf(edit, *w, *s);
  return true;
}

}  // namespace zolp
