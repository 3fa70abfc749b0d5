// The window manager's state (internal): windows, classes, message queues,
// timers and the virtual clock. One lock guards it; window procedures are
// never called while it is held.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "winuser.h"

namespace zolp {

struct WindowClass {
  std::u16string name;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  UINT style = 0;
  HCURSOR cursor = nullptr;  // set by DefWindowProcW on WM_SETCURSOR
};

struct Window {
  HWND hwnd = nullptr;
  std::u16string className;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  RECT rect{};  // in the parent's client coordinates (screen for top level)
  std::u16string text;
  HFONT font = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR dialogSlots[3] = {};  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
  bool isDialog = false;
  bool needsPaint = false;
  // The update region asks for its background to be erased: the next
  // BeginPaint sends WM_ERASEBKGND. A WM_PAINT posted with nothing to erase
  // paints without one, so a control that posts WM_PAINT from its erase
  // handler does not go round for ever.
  bool needsErase = false;
  std::vector<HWND> children;  // z-order, top first
  // Where in `children` the last GetWindow step landed: a walk asks next for
  // that window's neighbour, found here without a search. Checked on each use.
  size_t childWalkPlace = 0;
  std::thread::id thread;
  // Dialogs: the font's base units and the modal state.
  int baseX = 6, baseY = 13;
  bool modalEnded = false;
  INT_PTR modalResult = 0;
  HWND defaultButton = nullptr;
  int templateId = 0;               // dialogs made from a resource by id
  std::shared_ptr<void> classData;  // the built-in control's own state
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  uint64_t due;
};

class WindowTable {
 public:
  static WindowTable& Get();
  std::recursive_mutex lock;
  std::map<HWND, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevel;                     // creation order
  size_t topLevelWalkPlace = 0;                   // as Window::childWalkPlace
  std::map<std::u16string, WindowClass> classes;  // by name folded to lower case
  bool systemClasses = false;                     // the built-in classes are in `classes`
  std::map<std::thread::id, std::deque<MSG>> queues;
  std::vector<Timer> timers;
  uint64_t clock = 0;  // virtual milliseconds
  uintptr_t nextHandle = 0x10010;
  HWND focus = nullptr;
  HWND active = nullptr;
};

// The window of a handle, or null with ERROR_INVALID_WINDOW_HANDLE.
std::shared_ptr<Window> FindWindowRecord(HWND hwnd);
// Same without touching the last error.
std::shared_ptr<Window> PeekWindowRecord(HWND hwnd);
std::u16string FoldClassName(const std::u16string& name);
// A message box button's caption by its answer ("OK", "Retry" ...); empty for none.
const char16_t* MessageBoxButtonText(int id);
// The class name of a dialog item's class atom (0x80 "Button" to 0x85
// "ComboBox"); empty for other atoms.
std::u16string ClassNameOfAtom(WORD atom);
// The control's state record, made on first use and freed with the window
// (each built-in class keeps one type of record).
template <class T>
T* ControlData(HWND hwnd) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return nullptr;
  if (!w->classData) w->classData = std::make_shared<T>();
  return static_cast<T*>(w->classData.get());
}
// WM_COMMAND with the control's id and a notification code to its parent.
void NotifyCommand(HWND control, WORD code);
// Registers the built-in classes once.
void RegisterSystemClasses();
// The top-level window a window belongs to.
HWND TopLevelOf(HWND hwnd);
// All windows below a window, depth first, in z-order.
std::vector<HWND> Descendants(HWND hwnd);

// Built-in window procedures.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
// What an edit window shows of its text: a password's characters masked.
std::u16string EditShownText(HWND edit);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK PopupMenuProc(HWND, UINT, WPARAM, LPARAM);

// One pass of the calling thread's queue: a posted message, else a paint,
// else a due timer. False when nothing was there.
bool DeliverOnePending();
bool PeekPending(MSG& m, HWND filter, bool remove);

// Whether a window is a property sheet, which takes its keys before its
// pages: the message loop hands it each one as PSM_ISDIALOGMESSAGE (lParam
// the MSG; non-zero when the sheet took it).
bool IsPropertySheet(HWND hwnd);
constexpr UINT PSM_ISDIALOGMESSAGE = WM_USER + 117;

// Modal levels. RunModalLevel runs a blocking point until `ended` is set or
// the driver unwinds; it returns false when the level ended by unwinding.
enum class BlockingKind { Dialog,
                          Sheet,
                          MessageBox,
                          Menu,
                          FileDialog,
                          MessageLoop,
                          Tracking };
bool RunModalLevel(BlockingKind kind, HWND window, const bool& ended);
// A modal window (a dialog, a sheet, a message box) takes the focus from the
// window it opens over; once it is gone, the control that had the focus
// before it opened (`saved`, GetFocus() then) takes it back, as the owner's
// activation gives it back on Windows. A focus that the closing put on a
// shown window stays there; a saved control now hidden or disabled passes
// it to the next Tab stop of its window.
void GiveFocusBack(HWND saved);
// Whether the driver is unwinding every modal level after a stuck script.
bool IsUnwinding();

// The dialog built from a template (null when it cannot be built).
enum class DialogMode { Modeless,
                        Modal,
                        Child };
HWND CreateDialogFromTemplate(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, size_t size, HWND parent,
                              DLGPROC proc, LPARAM param, DialogMode mode);
// The RT_DIALOG resource of a module, with its size; null when missing.
const DLGTEMPLATE* LoadDialogTemplate(HINSTANCE instance, LPCWSTR name, size_t* size);
// What a template says of the dialog before it is made: its caption and its
// size in pixels (false for a template that cannot be read).
struct DialogTemplateFacts {
  std::u16string caption;
  SIZE pixels{};
};
bool ReadDialogTemplateFacts(const DLGTEMPLATE* dialogTemplate, size_t size, DialogTemplateFacts& facts);

// Records for the driver's logs.
void LogUiEvent(const std::string& kind, const std::string& text);

}  // namespace zolp
