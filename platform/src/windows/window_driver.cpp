// The test driver: modal levels, the script and its logs.
#include "window_driver.h"
#include <chrono>
#include <deque>
#include <sstream>
#include <thread>
#include "clipboard_text.h"
#include "prsht.h"
#include "text/utf.h"
#include "window_input.h"
#include "window_table.h"
#include "winfile.h"

namespace zolp {

// The held keys of a step are the ones the raw input carries.
static_assert(ui::kShift == kHeldShift && ui::kCtrl == kHeldControl && ui::kAlt == kHeldAlt);

namespace {

// One entry of the script. The action runs later, inside RunModalLevel, so it must own whatever it
// captures. With forMessageBox set, the step may also run while a message box is the innermost
// level.
struct Step {
  std::string description;
  std::function<void()> action;
  bool forMessageBox;
};

// One running modal loop. The levels form a stack with the innermost at the back.
struct Level {
  BlockingKind kind;
  HWND window;
};

struct DriverState {
  // Script steps join at the back, and ContinueWithStep puts its step at the front.
  std::deque<Step> steps;
  std::vector<Level> levels;
  // While set, each running level leaves its loop. Cleared when the last level is gone, or by
  // ResetDriver.
  bool unwinding = false;
  // The first stuck report since the last reset; later reasons do not replace it.
  std::string stuck;
  std::vector<ui::MessageBoxRecord> boxes;
  std::vector<std::string> events;
  ui::ReportSink sink;  // told of boxes, failed steps and the stuck report as they happen
};

// One state for the whole process, made at the first call.
DriverState& State() {
  static DriverState state;
  return state;
}

const char* KindName(BlockingKind kind) {
  switch (kind) {
    case BlockingKind::Dialog: return "dialog";
    case BlockingKind::Sheet: return "property sheet";
    case BlockingKind::MessageBox: return "message box";
    case BlockingKind::Menu: return "menu";
    case BlockingKind::FileDialog: return "file dialog";
    case BlockingKind::MessageLoop: return "message loop";
    case BlockingKind::Tracking: return "mouse tracking loop";
  }
  return "?";
}

// "a dialog "Covers and Inserts" (template 1042)": the window as the report names it.
std::string WindowName(BlockingKind kind, HWND window) {
  std::string name = std::string("a ") + KindName(kind);
  // The window may already be gone or be null; the name is then just the kind, such as "a menu".
  auto w = PeekWindowRecord(window);
  if (w) name += " \"" + Utf16ToUtf8(w->text) + "\"";
  if (w && w->templateId) name += " (template " + std::to_string(w->templateId) + ")";
  return name;
}

// The first line says what happened in the script's words; the window tree follows.
void StartUnwinding(const std::string& why, BlockingKind kind, HWND window) {
  DriverState& s = State();
  // Nested levels can each find a reason while they close. Keeping the first one preserves the
  // cause and a window tree from before the windows were torn down.
  if (s.stuck.empty()) {
    std::ostringstream out;
    out << why << " at " << WindowName(kind, window) << "\n"
        << ui::DumpWindowTree();
    s.stuck = out.str();
    if (s.sink) s.sink(s.stuck, true);
  }
  s.unwinding = true;
}

// A level that keeps getting messages without ever being idle is stuck too.
constexpr int kMaxBusyDeliveries = 100000;

}  // namespace

bool IsUnwinding() { return State().unwinding; }

// Stands in for a blocking message loop. Each turn delivers one pending message, and a script step
// is taken only when none is left, so a step meets a settled window. Returns false if the level
// was left by unwinding. The caller must then close its window itself, as RunModalDialog does.
// ended is a reference read anew on each turn, so the flag behind it must outlive the call.
bool RunModalLevel(BlockingKind kind, HWND window, const bool& ended) {
  DriverState& s = State();
  s.levels.push_back({kind, window});
  bool clean = true;
  int busy = 0;
  while (!ended) {
    if (s.unwinding) {
      clean = false;
      break;
    }
    if (DeliverOnePending()) {
      // busy counts deliveries in a row and returns to 0 when the queue is empty. The delivery
      // after the 100000th in a row starts the unwinding; this catches windows that keep posting
      // messages to themselves.
      if (++busy > kMaxBusyDeliveries) StartUnwinding("UI never idle", kind, window);
      continue;
    }
    busy = 0;
    if (s.steps.empty()) {
      // Said first: the script ran out, the window did not fail.
      StartUnwinding(std::string("the script ended with ") +
                         (kind == BlockingKind::Sheet ? "the sheet still open (end it with ok or cancel)"
                                                      : std::string("a ") + KindName(kind) + " still open") +
                         ": UI stuck",
                     kind, window);
      // Goes back to the top of the loop, where the unwinding flag is seen and the level is left.
      continue;
    }
    // The step stays in the queue. Running it would act on windows behind the box, which a person
    // could not reach.
    if (kind == BlockingKind::MessageBox && !s.steps.front().forMessageBox) {
      StartUnwinding("a message box came that no step answers (an \"answer ok\" step answers it): unexpected message box",
                     kind, window);
      continue;
    }
    // The step is taken out of the queue before it runs. Its action may open another modal level,
    // which enters this function again and takes the following steps from the same queue; a step
    // still at the front would run twice.
    Step step = std::move(s.steps.front());
    s.steps.pop_front();
    // Logged before the action, so that events caused by the step come after it in the log.
    s.events.push_back("step " + step.description);
    // May return much later: a click that opens a modal dialog comes back when that dialog has
    // ended.
    step.action();
    // A message loop of the caller returns to take what the step posted.
    if (kind == BlockingKind::MessageLoop) break;
  }
  s.levels.pop_back();
  // The flag stays set until the outermost level has left, so that one stuck report closes the
  // whole stack. Modal levels opened afterwards run normally again.
  if (s.levels.empty()) s.unwinding = false;
  return clean;
}

// Records an event as "kind text", or the kind alone when the text is empty. The kind "step
// failed:" is compared as written, colon included, and is what sends the event on to the sink. A
// caller with another spelling would be logged but not reported.
void LogUiEvent(const std::string& kind, const std::string& text) {
  DriverState& s = State();
  s.events.push_back(kind + (text.empty() ? "" : " " + text));
  if (s.sink && kind == "step failed:") s.sink(s.events.back(), true);
}

// The record is kept with or without a sink. In the sink's line an answer without a button text
// appears as its number.
void LogMessageBox(const ui::MessageBoxRecord& record) {
  DriverState& s = State();
  s.boxes.push_back(record);
  if (!s.sink) return;
  std::string answer = Utf16ToUtf8(MessageBoxButtonText(record.answer));
  if (answer.empty()) answer = std::to_string(record.answer);
  s.sink("message box \"" + Utf16ToUtf8(record.caption) + "\": " + Utf16ToUtf8(record.text) + " -> " + answer, false);
}

namespace ui {

// Clears the script, the logs, the input state, the clock and the timers. The report sink and the
// stack of levels stay as they are, and windows are not destroyed; that is the work of
// DestroyAllWindows.
void ResetDriver() {
  DriverState& s = State();
  s.steps.clear();
  s.unwinding = false;
  s.stuck.clear();
  s.boxes.clear();
  s.events.clear();
  ResetInputState();
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.clock = 0;
  t.timers.clear();
}

void AddStep(const std::string& description, std::function<void()> action, bool forMessageBox) {
  State().steps.push_back({description, std::move(action), forMessageBox});
}

// For a step that must come before the rest of the script. Two calls in a row run in reverse
// order, since each goes to the front. The step cannot run while a message box is the innermost
// level.
void ContinueWithStep(const std::string& description, std::function<void()> action) {
  State().steps.push_front({description, std::move(action), false});
}

size_t StepsLeft() { return State().steps.size(); }

// Finds the innermost level whose window still exists. Levels without a window, or with one
// already destroyed, are passed over, so the answer may belong to an outer level.
HWND ModalWindow() {
  DriverState& s = State();
  for (auto it = s.levels.rbegin(); it != s.levels.rend(); ++it)
    if (it->window && IsWindow(it->window)) return it->window;
  return nullptr;
}

// Null as soon as the innermost living window is something else, even if a message box is open
// further out.
HWND ModalMessageBox() {
  DriverState& s = State();
  for (auto it = s.levels.rbegin(); it != s.levels.rend(); ++it)
    if (it->window && IsWindow(it->window)) return it->kind == BlockingKind::MessageBox ? it->window : nullptr;
  return nullptr;
}

// Finds dialogs whose template id has been recorded. CreateDialogParamW and DialogBoxParamW do
// that after creation, so a dialog is not found during its own WM_INITDIALOG, but it is by the
// time a modal one takes steps.
HWND FindDialogByTemplate(int templateId) {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  HWND found = nullptr;
  for (auto& [hwnd, w] : t.windows)
    if (w->isDialog && w->templateId == templateId) found = hwnd;  // the newest
  return found;
}

// Looks past dialogs that lie in front of the sheet, unlike SheetInReach, so it tells which page
// is current even when a person could not reach it.
HWND CurrentSheetPage() {
  DriverState& s = State();
  for (auto it = s.levels.rbegin(); it != s.levels.rend(); ++it)
    if (it->kind == BlockingKind::Sheet && IsWindow(it->window))
      return reinterpret_cast<HWND>(SendMessageW(it->window, PSM_GETCURRENTPAGEHWND, 0, 0));
  return nullptr;
}

namespace {

// A control that is not found is logged as a failed step, and the script goes on. BM_CLICK is
// sent, so its effects, a nested dialog included, happen inside this call. The click on an edit is
// only queued and arrives when the level next delivers messages.
void ClickControl(HWND root, int id, const std::string& what) {
  HWND control = FindControl(root, id);
  if (!control) {
    LogUiEvent("step failed:", what + ": no control " + std::to_string(id));
    return;
  }
  // A person clicking an edit puts the caret in it and types there: the click
  // goes in as the mouse's, which moves the focus; BM_CLICK means nothing to an edit.
  const auto record = PeekWindowRecord(control);
  if (record && FoldClassName(record->className) == u"edit") {
    QueueClick(ScreenCentre(control), MouseClick::Left, kNoKeys);
    return;
  }
  SendMessageW(control, BM_CLICK, 0, 0);
}

}  // namespace

// Hidden controls are passed over, so that of several controls sharing an id, as on the pages of a
// sheet, the one on show is found. A null root gives null, so the result of ModalWindow can be
// passed in unchecked.
HWND FindControl(HWND root, int id) {
  if (!root) return nullptr;
  for (HWND h : Descendants(root))
    if (GetDlgCtrlID(h) == id && IsWindowVisible(h)) return h;
  return nullptr;
}

void Click(int controlId) {
  std::string what = "click " + std::to_string(controlId);
  // The window is looked up when the step runs, not when it is added: the dialog it is meant for
  // usually does not exist yet while the script is being read.
  AddStep(what, [=] { ClickControl(ModalWindow(), controlId, what); });
}

void ClickIn(int templateId, int controlId) {
  std::string what = "click " + std::to_string(templateId) + " " + std::to_string(controlId);
  // Names its dialog by template, so it also reaches one that is not the innermost level, such as
  // a modeless dialog.
  AddStep(what, [=] { ClickControl(FindDialogByTemplate(templateId), controlId, what); });
}

void PressKey(UINT virtualKey) { PressKeys(virtualKey, kNoKeys); }

POINT ScreenCentre(HWND window) {
  RECT r = ScreenRect(window);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void QueueMouse(UINT message, POINT screen, unsigned keys) { QueueMouseInput(message, screen, keys, false); }

// The pointer is moved first, so the press arrives where the mouse already is. A double click is
// queued as press, release, press marked as double, release; the window gets a full single click
// before the second press.
void QueueClick(POINT screen, MouseClick click, unsigned keys) {
  bool right = click == MouseClick::Right || click == MouseClick::RightDouble;
  UINT down = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, up = right ? WM_RBUTTONUP : WM_LBUTTONUP;
  QueueMouseInput(WM_MOUSEMOVE, screen, keys, false);
  QueueMouseInput(down, screen, keys, false);
  QueueMouseInput(up, screen, keys, false);
  if (click == MouseClick::Double || click == MouseClick::RightDouble) {
    QueueMouseInput(down, screen, keys, true);
    QueueMouseInput(up, screen, keys, false);
  }
}

// The innermost window is taken when the key is queued, not when it is delivered.
void QueueKey(UINT message, WPARAM key, unsigned keys) { QueueKeyInput(ModalWindow(), message, key, keys); }

namespace {

const char* ClickName(MouseClick click) {
  switch (click) {
    case MouseClick::Left: return "left";
    case MouseClick::Double: return "double";
    case MouseClick::Right: return "right";
    case MouseClick::RightDouble: return "rightdouble";
  }
  return "?";
}

// A step aimed at a control of the dialog in front: it acts at the control's
// centre, or fails naming the control it could not find.
template <typename Act>
void AddStepOnControl(const std::string& what, int controlId, Act act) {
  // The control is looked up when the step runs. The lambda copies what it needs, since the step
  // outlives this call.
  AddStep(what, [=] {
    if (HWND control = FindControl(ModalWindow(), controlId)) act(ScreenCentre(control));
    else LogUiEvent("step failed:", what + ": no control " + std::to_string(controlId));
  });
}

// The prefixes come in a fixed order, so ctrl with alt reads "ctrl+alt+". TakeModifiers reads the
// same prefixes back from a script.
std::string KeysName(unsigned keys) {
  return std::string(keys & kCtrl ? "ctrl+" : "") + (keys & kShift ? "shift+" : "") + (keys & kAlt ? "alt+" : "");
}

}  // namespace

void MouseClickOn(int controlId, MouseClick click, unsigned keys) {
  std::string what = "mouse " + KeysName(keys) + ClickName(click) + " " + std::to_string(controlId);
  AddStepOnControl(what, controlId, [=](POINT centre) { QueueClick(centre, click, keys); });
}

void MouseClickAt(POINT screen, MouseClick click, unsigned keys) {
  AddStep("mouse " + KeysName(keys) + ClickName(click) + " " + std::to_string(screen.x) + "," + std::to_string(screen.y),
          [=] { QueueClick(screen, click, keys); });
}

void HoverOn(int controlId) {
  std::string what = "hover " + std::to_string(controlId);
  AddStepOnControl(what, controlId, [](POINT centre) { QueueMouse(WM_MOUSEMOVE, centre, kNoKeys); });
}

// The pointer goes over the control before the wheel turns. With WHEEL_DELTA at 120, 2 notches
// give 240 and -1 gives -120.
void TurnWheelOn(int controlId, int notches) {
  std::string what = "wheel " + std::to_string(controlId) + " " + std::to_string(notches);
  AddStepOnControl(what, controlId, [=](POINT centre) {
    QueueMouse(WM_MOUSEMOVE, centre, kNoKeys);
    QueueWheelInput(centre, notches * WHEEL_DELTA, kNoKeys);
  });
}

// Queues no release, so the button stays down when the step is over. This allows a look at the
// pressed state.
void PressMouseOn(int controlId) {
  std::string what = "press " + std::to_string(controlId);
  AddStepOnControl(what, controlId, [](POINT centre) {
    QueueMouse(WM_MOUSEMOVE, centre, kNoKeys);
    QueueMouse(WM_LBUTTONDOWN, centre, kNoKeys);
  });
}

// Sends the press alone; ReleaseKey is the matching step. Other steps can stand between the two.
void HoldKey(UINT virtualKey, unsigned keys) {
  AddStep("key-down " + KeysName(keys) + std::to_string(virtualKey), [=] { QueueKey(WM_KEYDOWN, virtualKey, keys); });
}

void ReleaseKey(UINT virtualKey, unsigned keys) {
  AddStep("key-up " + KeysName(keys) + std::to_string(virtualKey), [=] { QueueKey(WM_KEYUP, virtualKey, keys); });
}

void HoverAt(POINT screen) {
  AddStep("hover " + std::to_string(screen.x) + "," + std::to_string(screen.y),
          [=] { QueueMouse(WM_MOUSEMOVE, screen, kNoKeys); });
}

// Sends one WM_CHAR per UTF-16 unit and no key presses. A character outside the basic plane goes
// in as two messages, one for each surrogate.
void TypeText(const std::u16string& text) {
  AddStep("type " + Utf16ToUtf8(text), [=] {
    for (char16_t c : text) QueueKey(WM_CHAR, WPARAM(c), kNoKeys);
  });
}

// Puts the text on the clipboard when the step runs and then presses ctrl+V, so the paste takes
// the window's own path. The text stays on the clipboard afterwards. If the clipboard cannot be
// taken, the step fails and no key is sent.
void PasteText(const std::u16string& text) {
  AddStep("paste " + Utf16ToUtf8(text), [=] {
    if (!PutClipboardText(nullptr, text)) {
      LogUiEvent("step failed:", "paste: the clipboard is busy");
      return;
    }
    QueueKey(WM_KEYDOWN, 'V', kCtrl);
    QueueKey(WM_KEYUP, 'V', kCtrl);
  });
}

void PressKeys(UINT virtualKey, unsigned keys) {
  AddStep("key " + KeysName(keys) + std::to_string(virtualKey), [=] {
    QueueKey(WM_KEYDOWN, virtualKey, keys);
    QueueKey(WM_KEYUP, virtualKey, keys);
  });
}

namespace {

// The innermost sheet a step acts on, or null with the step failed: there is
// none, or a dialog, message box or file dialog it opened is in front of it
// (a person cannot reach the sheet's buttons or tabs then).
HWND SheetInReach(const std::string& what) {
  const std::vector<Level>& levels = State().levels;
  const Level* inFront = nullptr;
  // Walks from the innermost level outwards and keeps the first window found in front, to name it
  // in the failure. Menus, message loops and mouse tracking do not count as being in front, so a
  // sheet behind one of those is still within reach.
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
    if (it->kind == BlockingKind::Sheet) {
      if (!inFront) return it->window;
      LogUiEvent("step failed:", what + ": " + WindowName(inFront->kind, inFront->window) + " is in front of the sheet");
      return nullptr;
    }
    const bool window = it->kind == BlockingKind::Dialog || it->kind == BlockingKind::MessageBox ||
                        it->kind == BlockingKind::FileDialog;
    if (window && !inFront) inFront = &*it;
  }
  LogUiEvent("step failed:", what + ": no property sheet");
  return nullptr;
}

const char* SheetButtonName(int button) {
  switch (button) {
    case PSBTN_OK: return "ok";
    case PSBTN_APPLYNOW: return "apply";
    case PSBTN_CANCEL: return "cancel";
  }
  return "sheet button";
}

}  // namespace

// The button is pressed by message rather than by a click. What the press opens, such as a message
// box from a page, runs inside this step and takes its answers from the following ones.
void PressSheetButton(int button) {
  AddStep("sheet button " + std::to_string(button), [=] {
    if (HWND sheet = SheetInReach(SheetButtonName(button))) SendMessageW(sheet, PSM_PRESSBUTTON, WPARAM(button), 0);
  });
}

void SelectSheetPage(int index) {
  std::string what = "page " + std::to_string(index);
  AddStep(what, [=] {
    // A zero reply from the sheet is taken as a page it does not have.
    if (HWND sheet = SheetInReach(what); sheet && !SendMessageW(sheet, PSM_SETCURSEL, WPARAM(index), 0))
      LogUiEvent("step failed:", what + ": the sheet has no such page");
  });
}

// The answer is also the id of the button to click: IDOK clicks the control with id 1. If the box
// lacks that button, the step fails and is used up while the box stays open, and the next step
// must answer it.
void AnswerMessageBox(int answer) {
  AddStep(
      "answer " + std::to_string(answer),
      [=] {
        HWND box = ModalWindow();
        // Checks the innermost level itself. ModalWindow may return the window of an outer level,
        // and an answer must not click a button there.
        if (!State().levels.empty() && State().levels.back().kind == BlockingKind::MessageBox)
          ClickControl(box, answer, "answer");
        else LogUiEvent("step failed:", "no message box");
      },
      true);
}

// Moves the driver's own clock and does not sleep, so a script can wait for a long time at no
// cost. The table's lock is held because the clock is shared through the table.
void AdvanceClock(unsigned milliseconds) {
  AddStep("wait " + std::to_string(milliseconds), [=] {
    auto& t = WindowTable::Get();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    t.clock += milliseconds;
  });
}

// Unlike AdvanceClock this waits in real time. No messages are delivered while it sleeps, so the
// windows stand still until the file appears. A folder of that name ends the wait too. After five
// minutes the step fails and the script goes on.
void AwaitFile(const std::u16string& path) {
  const std::string what = "await " + Utf16ToUtf8(path);
  AddStep(what, [=] {
    // Said as the wait begins: the cue's giver reads it to know that the
    // script stands here. A message box may stand open meanwhile, as a
    // person may wait before answering a question.
    if (State().sink) State().sink("waiting for " + Utf16ToUtf8(path), false);
    constexpr auto kLook = std::chrono::milliseconds(10);
    constexpr auto kLongest = std::chrono::minutes(5);
    // Adds up the sleeps of 10 ms rather than reading a clock, so the limit is 30000 looks and the
    // real wait can run somewhat longer. The first look comes before a sleep, so a file already
    // there costs no delay.
    for (auto waited = std::chrono::milliseconds(0); waited < kLongest; waited += kLook) {
      if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
      std::this_thread::sleep_for(kLook);
    }
    LogUiEvent("step failed:", what + ": no such file came");
  }, true);
}

// Added with the message box flag set, so a check can also look at an open message box without
// answering it.
void Check(const std::string& description, std::function<void()> check) { AddStep(description, std::move(check), true); }

namespace {

// "ctrl+" and "shift+" in front of a key or click name.
std::string TakeModifiers(std::string word, unsigned& keys) {
  keys = kNoKeys;
  // Repeats until a round finds no prefix, so the order does not matter. For "shift+ctrl+a" the
  // first round takes "shift+", the second "ctrl+", and the third finds nothing and leaves "a".
  for (bool more = true; more;) {
    more = false;
    if (word.rfind("ctrl+", 0) == 0) word = word.substr(5), keys |= kCtrl, more = true;
    if (word.rfind("shift+", 0) == 0) word = word.substr(6), keys |= kShift, more = true;
    if (word.rfind("alt+", 0) == 0) word = word.substr(4), keys |= kAlt, more = true;
  }
  return word;
}

bool ReadKey(const std::string& word, UINT& vk, unsigned& keys) {
  static const std::pair<const char*, UINT> names[] = {
      {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB}, {"backspace", VK_BACK}, {"delete", VK_DELETE}, {"space", VK_SPACE}, {"left", VK_LEFT}, {"right", VK_RIGHT}, {"up", VK_UP}, {"down", VK_DOWN}, {"home", VK_HOME}, {"end", VK_END}, {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT}, {"f4", VK_F4}};
  std::string name = TakeModifiers(word, keys);
  // The names are tried before the single characters. The virtual key of a letter is its capital,
  // so "a" gives 'A', while a digit is its own code. A capital letter in the script is not
  // accepted.
  for (auto& [n, code] : names)
    if (name == n) return vk = code, true;
  if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
    return vk = UINT(name[0] >= 'a' ? name[0] - 'a' + 'A' : name[0]), true;
  return false;
}

// keys is set even when the name is unknown; click is left alone then.
bool ReadClick(const std::string& word, MouseClick& click, unsigned& keys) {
  static const std::pair<const char*, MouseClick> names[] = {{"left", MouseClick::Left},
                                                             {"double", MouseClick::Double},
                                                             {"right", MouseClick::Right},
                                                             {"rightdouble", MouseClick::RightDouble}};
  std::string name = TakeModifiers(word, keys);
  for (auto& [n, c] : names)
    if (name == n) return click = c, true;
  return false;
}

// "X,Y", each a number that may be negative.
bool ReadPoint(const std::string& word, POINT& at) {
  size_t comma = word.find(',');
  if (comma == std::string::npos) return false;
  // The limit of 6 digits keeps std::stol in range and the digit check keeps it from throwing.
  // "-5,20" gives x = -5 and y = 20, while "5," fails because its second part has no digits.
  auto part = [](const std::string& s, LONG& v) {
    size_t digits = s.size() - (!s.empty() && s[0] == '-' ? 1 : 0);
    if (digits == 0 || digits > 6 || s.find_first_not_of("0123456789", s[0] == '-' ? 1 : 0) != std::string::npos)
      return false;
    v = std::stol(s);
    return true;
  };
  return part(word.substr(0, comma), at.x) && part(word.substr(comma + 1), at.y);
}

// A signed count of wheel notches (positive away from the user).
bool ReadNotches(const std::string& word, int& notches) {
  // Allows one sign and up to 4 digits, so "+3" and "-12" are read and "12345" is not. Zero is
  // refused, as a wheel step that does not turn would do nothing.
  size_t digits = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  if (word.size() == digits || word.size() > digits + 4 ||
      word.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  notches = std::stoi(word);
  return notches != 0;
}

// The verbs of the steps read here and of the file-dialog steps (whose reader
// knows a verb only with its text after it).
bool KnownVerb(const std::string& verb) {
  // Serves just the choice of error message in AddScriptText. A verb added there must be added
  // here too, or a mistake in its arguments is reported as an unknown step.
  static const char* const kVerbs[] = {"click", "key", "key-down", "key-up", "press", "mouse", "hover",
                                       "wheel", "ok", "apply", "cancel", "page", "wait", "await", "capture",
                                       "answer", "type", "paste", "file-name", "file-button", "file-names"};
  for (const char* known : kVerbs)
    if (verb == known) return true;
  return false;
}

}  // namespace

// Turns each line into a queued step and runs none of them. Reading stops at the first bad line
// and returns false, with the steps of the lines before it already in the queue. error may be null
// if the caller does not want the message.
bool AddScriptText(const std::string& script, std::string* error) {
  std::istringstream in(script);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A script with Windows line ends leaves a carriage return on each line, which would otherwise
    // become part of typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Typed and pasted text runs to the end of the line.
    if (line.rfind("type ", 0) == 0 || line.rfind("paste ", 0) == 0) {
      // Handled before comments are cut off and words split, so "type #1  x" types the number sign
      // and both spaces.
      bool type = line[0] == 't';
      std::u16string text = Utf8ToUtf16(line.substr(type ? 5 : 6));
      if (type) TypeText(text);
      else PasteText(text);
      continue;
    }
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string verb, a, b;
    words >> verb >> a >> b;
    if (verb.empty()) continue;
    // Takes unsigned numbers of up to 9 digits: the largest, 999999999, still fits an int, so
    // std::stoi cannot overflow.
    auto num = [](const std::string& s, int& v) {
      if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9) return false;
      v = std::stoi(s);
      return true;
    };
    int x = 0, y = 0;
    bool ok = true;
    unsigned keys = kNoKeys;
    UINT vk = 0;
    MouseClick click{};
    POINT at{};
    // Both readers return a negative number for a line that is not theirs, 1 for one they
    // accepted, and another value for one of theirs written wrong. The file dialog reader is asked
    // only if the first one declined. Only a line both decline reaches the verbs below.
    const int choice = AddChoiceScriptLine(line);
    const int file = choice < 0 ? AddFileDialogScriptLine(line) : -1;
    if (choice >= 0) ok = choice == 1;
    else if (file >= 0) ok = file == 1;
    else if (verb == "click" && b.empty() && num(a, x)) Click(x);
    else if (verb == "click" && num(a, x) && num(b, y)) ClickIn(x, y);
    else if (verb == "key" && b.empty() && ReadKey(a, vk, keys)) PressKeys(vk, keys);
    else if (verb == "key-down" && b.empty() && ReadKey(a, vk, keys)) HoldKey(vk, keys);
    else if (verb == "key-up" && b.empty() && ReadKey(a, vk, keys)) ReleaseKey(vk, keys);
    else if (verb == "press" && b.empty() && num(a, x)) PressMouseOn(x);
    else if (verb == "mouse" && ReadClick(a, click, keys) && ReadPoint(b, at)) MouseClickAt(at, click, keys);
    else if (verb == "mouse" && ReadClick(a, click, keys) && num(b, x)) MouseClickOn(x, click, keys);
    else if (verb == "hover" && b.empty() && ReadPoint(a, at)) HoverAt(at);
    else if (verb == "hover" && b.empty() && num(a, x)) HoverOn(x);
    else if (verb == "wheel" && num(a, x) && ReadNotches(b, y)) TurnWheelOn(x, y);
    else if (verb == "ok" && a.empty()) PressSheetButton(PSBTN_OK);
    else if (verb == "apply" && a.empty()) PressSheetButton(PSBTN_APPLYNOW);
    else if (verb == "cancel" && a.empty()) PressSheetButton(PSBTN_CANCEL);
    else if (verb == "page" && num(a, x)) SelectSheetPage(x);
    else if (verb == "wait" && num(a, x)) AdvanceClock(unsigned(x));
    else if (verb == "await" && !a.empty() && b.empty()) AwaitFile(Utf8ToUtf16(a));
    else if (verb == "capture" && !a.empty() && b.empty()) Capture(a);
    else if (verb == "answer") {
      static const std::pair<const char*, int> answers[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}, {"retry", IDRETRY}, {"abort", IDABORT}, {"ignore", IDIGNORE}};
      // Starts as a failure, and a match in the table turns it into success, so an answer word
      // that is not listed is reported as unreadable.
      ok = false;
      for (auto& [name, id] : answers)
        if (a == name) ok = true, AnswerMessageBox(id);
    } else ok = false;
    if (!ok) {
      // A verb no step has is a different fault from a known step written wrong.
      if (error && choice < 0 && file < 0 && !KnownVerb(verb)) *error = "line " + std::to_string(number) + ": unknown step \"" + verb + "\"";
      else if (error) *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
  }
  return true;
}

// These three return references into the driver's state, not copies: they change as the script
// runs and ResetDriver empties them. Copy what must survive a reset.
const std::vector<MessageBoxRecord>& MessageBoxLog() { return State().boxes; }
const std::vector<std::string>& EventLog() { return State().events; }
const std::string& StuckReport() { return State().stuck; }

// An empty sink turns reporting off; the logs are kept regardless.
void SetReportSink(ReportSink sink) { State().sink = std::move(sink); }

namespace {

// Writes one line per window, indented two spaces for each depth, then its children. An OK button
// directly inside a dialog appears as: two spaces, Button #1 "OK". The id is left out for a window
// without a parent.
void DumpOne(HWND hwnd, int depth, std::ostringstream& out) {
  auto w = PeekWindowRecord(hwnd);
  if (!w) return;
  out << std::string(size_t(depth) * 2, ' ') << Utf16ToUtf8(w->className);
  if (w->parent) out << " #" << w->id;
  if (w->templateId) out << " template " << w->templateId;
  // An edit's text as the edit shows it: a typed password stays masked.
  const bool edit = FoldClassName(w->className) == u"edit";
  out << " \"" << Utf16ToUtf8(edit ? EditShownText(hwnd) : w->text) << "\"";
  if (!(w->style & WS_VISIBLE)) out << " hidden";
  if (w->style & WS_DISABLED) out << " disabled";
  out << "\n";
  for (HWND c : w->children) DumpOne(c, depth + 1, out);
}

}  // namespace

// Holds the table's lock for the whole walk, so that the lists it iterates over stay put while
// they are written out.
std::string DumpWindowTree() {
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  std::ostringstream out;
  for (HWND h : t.topLevel) DumpOne(h, 0, out);
  return out.str();
}

// Destroys what is left and empties the queues, the focus and the input state, so that nothing
// from one run reaches the next. The list of levels is not touched.
void DestroyAllWindows() {
  std::vector<HWND> top;
  {
    auto& t = WindowTable::Get();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    // Copies the list and releases the lock before destroying. Each DestroyWindow changes the list
    // itself and runs window procedures, which should not happen under the lock.
    top = t.topLevel;
  }
  // Destroying one window can take others with it, such as those it owns, so each is checked
  // before its turn.
  for (HWND h : top)
    if (IsWindow(h)) DestroyWindow(h);
  auto& t = WindowTable::Get();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  // Cleared after the windows are gone, since destroying them can still queue messages or move the
  // focus.
  t.queues.clear();
  t.focus = t.active = nullptr;
  ResetInputState();
}

}  // namespace ui

}  // namespace zolp
