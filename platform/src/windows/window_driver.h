// The test driver of the window system (internal): a script of steps that
// act as a user. Every blocking point (a modal dialog, a property sheet, a
// message box, a message loop on an empty queue) first delivers posted
// messages, paints and due timers, then runs the next step. With no step
// left it records "UI stuck" with the blocking point and the window tree and
// ends every modal level with its cancel answer, so a test fails and never
// hangs; a level that never gets idle, and a message box that no step
// expects, end the same way.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "gdi/png_writer.h"
#include "prsht.h"

namespace zolp::ui {

// Clears the steps, logs, report and clock (windows are left alone).
void ResetDriver();

// A step; `forMessageBox` marks the steps that may run under a message box.
void AddStep(const std::string& description, std::function<void()> action, bool forMessageBox = false);
// Steps as a user takes them, on the innermost modal window (or a dialog
// found by its template id, for ClickIn).
void Click(int controlId);
void ClickIn(int templateId, int controlId);
void PressKey(UINT virtualKey);     // a key without modifiers, see PressKeys
// On the innermost sheet; the step fails while a dialog, message box or file
// dialog is in front of it, as a person cannot reach the sheet then.
void PressSheetButton(int button);  // PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL
void SelectSheetPage(int index);
void AnswerMessageBox(int answer);  // IDOK, IDCANCEL, IDYES, IDNO, ...
void AdvanceClock(unsigned milliseconds);
// Waits, saying so first, until the file (a path of the machine) exists:
// another program's cue to a script that runs beside it; also while a message
// box is shown, before the step that answers it. The step fails when no file
// came within a few minutes.
void AwaitFile(const std::u16string& path);

// Input as a user gives it. It is queued and routed as the system routes
// input when the window's thread takes it: mouse input to the captured
// window or to the window under the point whose WM_NCHITTEST does not pass
// it on (after WM_SETCURSOR), keys and characters to the focus (or to the
// modal window when the focus is elsewhere). Modifier keys held with an
// input show in GetKeyState and in the MK_ flags of mouse messages; a key
// pressed with Alt comes as WM_SYSKEYDOWN, its character as WM_SYSCHAR.
enum HeldKeys : unsigned { kNoKeys = 0,
                           kShift = MK_SHIFT,
                           kCtrl = MK_CONTROL,
                           kAlt = 0x1000 };
enum class MouseClick { Left,
                        Double,
                        Right,
                        RightDouble };
// A click at the centre of a visible control of the modal window, or at a
// point on the screen.
void MouseClickOn(int controlId, MouseClick click = MouseClick::Left, unsigned keys = kNoKeys);
void MouseClickAt(POINT screen, MouseClick click = MouseClick::Left, unsigned keys = kNoKeys);
// The pointer moved over a control's centre or to a point.
void HoverOn(int controlId);
void HoverAt(POINT screen);
// The left button pressed on a visible control's centre and held: waits
// pass with it down, hovers drag (MK_LBUTTON) until ReleaseMouse.
void PressMouseOn(int controlId);
// The mouse wheel turned over a visible control's centre by so many notches
// (positive away from the user, which scrolls up).
void TurnWheelOn(int controlId, int notches);
// A key pressed (WM_KEYDOWN, with modifiers held) and held until
// ReleaseKey (WM_KEYUP) on the focus.
void HoldKey(UINT virtualKey, unsigned keys = kNoKeys);
void ReleaseKey(UINT virtualKey, unsigned keys = kNoKeys);
// Characters typed into the focus (WM_CHAR each).
void TypeText(const std::u16string& text);
// The text put on the clipboard, then Ctrl+V on the focus.
void PasteText(const std::u16string& text);
// A key pressed and released with modifiers held (WM_KEYDOWN, the
// character it makes, WM_KEYUP).
void PressKeys(UINT virtualKey, unsigned keys);
// The same as actions for steps of their own (scrolling, choosing items).
// A visible control of that id in a window or in any of its dialogs.
HWND FindControl(HWND root, int id);
POINT ScreenCentre(HWND window);
void QueueMouse(UINT message, POINT screen, unsigned keys);
void QueueClick(POINT screen, MouseClick click, unsigned keys);
void QueueKey(UINT message, WPARAM key, unsigned keys);
void Check(const std::string& description, std::function<void()> check);
// Steps from text, one a line: "click ID", "click TEMPLATE ID", "key KEY",
// "ok", "apply", "cancel", "page N", "answer ok|cancel|yes|no", "wait MS",
// "mouse CLICK WHERE", "hover WHERE", "wheel ID NOTCHES", "press ID", "key-down KEY", "key-up
// KEY", "type TEXT", "paste TEXT", and the
// choices below. KEY is
// enter, escape, tab, backspace, delete, space, left, right, up, down, home,
// end, pageup, pagedown, f4, a letter or a digit; CLICK is left, double, right or rightdouble;
// both may start with "ctrl+", "shift+" and "alt+" (alt+s: the mnemonic S). WHERE is a control id or "X,Y"
// on the screen. TEXT runs to the end of the line; elsewhere '#' starts a
// comment. False with a message on a bad line ("unknown step" for a verb no
// step has).
bool AddScriptText(const std::string& script, std::string* error);
size_t StepsLeft();
// A step that runs before every step left: a step whose input must be
// delivered before it can go on continues with it.
void ContinueWithStep(const std::string& description, std::function<void()> action);

// Steps that choose as a user does, on a visible control of that id in the
// innermost modal window: they drop, scroll and click with the mouse, so
// the control sends the notifications of a user's choice. A step that
// cannot act records "step failed: ..." in the event log.
void ChooseComboText(int controlId, const std::u16string& text);
void ChooseComboData(int controlId, ULONG_PTR data);
// A list box item (`twice`: a double click).
void ChooseListText(int controlId, const std::u16string& text, bool twice = false);
void ChooseListData(int controlId, ULONG_PTR data, bool twice = false);
// A click on a scroll bar's arrow or track (also the bar a list box or list
// view draws), or on a trackbar's channel, or a drag of the thumb to a
// position (a list's: its first row or column); the button comes up at once.
enum class ScrollPart { LineUp,
                        LineDown,
                        PageUp,
                        PageDown,
                        Thumb };
void Scroll(int controlId, ScrollPart part, int thumbPosition = 0);
// The same with the button held: the control's tracking loop then runs
// the next steps (waits repeat the click) until ReleaseMouse.
void ScrollHold(int controlId, ScrollPart part, int thumbPosition = 0);
void ReleaseMouse();
// The open popup menu: an item by command id or by text, or no choice.
void ChooseMenuItem(UINT commandId);
void ChooseMenuText(const std::u16string& text);
void DismissMenu();
void ChooseTab(int controlId, int index);
// A tree item by its text: collapsed parents are expanded with their
// buttons first.
void ChooseTreeItem(int controlId, const std::u16string& text);
void ChooseListViewRow(int controlId, int row);
// The text form of these steps, one line: "combo ID text T", "combo ID data
// N", "list ID text T", "list ID data N", "list-double ID ...", "scroll ID
// line-up|line-down|page-up|page-down", "scroll ID thumb N", "scroll-hold
// ID ...", "release", "menu N", "menu text T", "menu dismiss", "tab ID N",
// "tree ID text T", "row ID N". -1 for a line of another verb, 0 for a bad
// line of these, 1 when the step was added.
int AddChoiceScriptLine(const std::string& line);

// Steps in a file dialog (the innermost modal window): a name typed into
// the name edit (1152), then a button pressed (OK, or the dialog's own
// buttons); several files chosen at once (old style: the names separated by
// blanks, then OK). Text forms: "file-name TEXT", "file-button ID TEXT",
// "file-names NAME NAME ...". -1 for a line of another verb, 0 for a bad
// line, 1 when the step was added.
void EnterFileName(const std::u16string& name, int button = IDOK);
void ChooseFiles(const std::vector<std::u16string>& names);
int AddFileDialogScriptLine(const std::string& line);

// Where the script is.
HWND ModalWindow();  // innermost modal level's window, or null
HWND ModalMessageBox();  // that window when the level is a message box, or null
HWND FindDialogByTemplate(int templateId);
HWND CurrentSheetPage();  // the shown page of the innermost sheet

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT style;
  int answer;
};
const std::vector<MessageBoxRecord>& MessageBoxLog();
// Beeps, help calls, COM initialisation and escapes, one line each.
const std::vector<std::string>& EventLog();
// Empty unless the script ran out or a level was never idle; its first line
// says which ("the script ended with ... still open: UI stuck at ...").
const std::string& StuckReport();
// Told as it happens (`problem` false): each message box as it closes, its
// caption, text and answer; and (`problem` true) each step that failed and
// the stuck report, so that a host can show them in the order they happened.
// Kept by ResetDriver; an empty sink ends the telling.
using ReportSink = std::function<void(const std::string& text, bool problem)>;
void SetReportSink(ReportSink sink);
// The windows as an indented tree: class, id, text, visible and enabled.
std::string DumpWindowTree();
// The description a page was made from (the copy the page handle keeps).
const PROPSHEETPAGEW* DescribeSheetPage(HPROPSHEETPAGE page);
// Pictures. Pending paints are delivered first; a window is captured with
// its children and the visible popups it owns (message boxes, dialogs).
void PaintPending();
bool CaptureWindow(HWND window, RgbPicture& out);
bool CapturePng(HWND window, const std::string& hostPath, std::string* error);
// A step that captures the innermost modal window as NAME.png in the capture
// folder (names of letters, digits, '-' and '_' only); "capture NAME" in a
// script. Without a folder the step records its refusal in the event log.
void SetCaptureFolder(const std::string& hostFolder);
void Capture(const std::string& name);
// A step that captures every page of the innermost sheet as NAME-1.png,
// NAME-2.png ... in the capture folder, then shows the first page again.
void CaptureSheetPages(const std::string& name);

// Destroys every window left (between tests).
void DestroyAllWindows();

}  // namespace zolp::ui
