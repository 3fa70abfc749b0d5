// Pictures of windows for the test driver: pending paints delivered, the
// top-level window's picture cropped to the window, owned popups laid over
// it at their places, written as PNG files.
#include <algorithm>
#include "gdi/gdi_objects.h"
#include "prsht.h"
#include "window_driver.h"
#include "window_table.h"

namespace zolp::ui {

namespace {

std::string& CaptureFolder() {
  static std::string folder;
  return folder;
}

bool SafeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// Lays the picture of a top-level window (and of its own popups) into out,
// whose top-left corner is at `origin` on the screen.
void Compose(HWND top, POINT origin, RgbPicture& out) {
  RgbPicture picture;
  RECT r{};
  GetWindowRect(top, &r);
  if (!ReadSurfacePicture(WindowPicture(top), picture)) return;
  for (LONG y = 0; y < picture.height; ++y)
    for (LONG x = 0; x < picture.width; ++x) {
      LONG tx = r.left + x - origin.x, ty = r.top + y - origin.y;
      if (tx >= 0 && ty >= 0 && tx < out.width && ty < out.height)
        out.pixels[size_t(ty) * size_t(out.width) + size_t(tx)] = picture.At(x, y);
    }
  std::vector<HWND> owned;
  {
    auto& t = WindowTable::Get();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (HWND h : t.topLevel) {
      auto w = PeekWindowRecord(h);
      if (w && w->owner == top && h != top) owned.push_back(h);
    }
  }
  for (HWND h : owned)
    if (IsWindowVisible(h)) Compose(h, origin, out);
}

}  // namespace

void PaintPending() {
  for (int round = 0; round < 10000; ++round) {
    HWND next = nullptr;
    {
      auto& t = WindowTable::Get();
      std::lock_guard<std::recursive_mutex> g(t.lock);
      for (auto& [hwnd, w] : t.windows)
        if (w->needsPaint && w->thread == std::this_thread::get_id() && IsWindowVisible(hwnd)) {
          next = hwnd;
          break;
        }
    }
    if (!next) return;
    SendMessageW(next, WM_PAINT, 0, 0);
    // A window procedure that does not validate must not loop forever.
    if (auto w = PeekWindowRecord(next)) w->needsPaint = false;
  }
}

bool CaptureWindow(HWND window, RgbPicture& out) {
  if (!IsWindow(window)) return false;
  PaintPending();
  RECT r{};
  GetWindowRect(window, &r);
  out = RgbPicture{};
  out.width = std::max<LONG>(1, r.right - r.left);
  out.height = std::max<LONG>(1, r.bottom - r.top);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  Compose(TopLevelOf(window), {r.left, r.top}, out);
  return true;
}

bool CapturePng(HWND window, const std::string& hostPath, std::string* error) {
  RgbPicture picture;
  if (!CaptureWindow(window, picture)) {
    if (error) *error = "no such window";
    return false;
  }
  return WritePng(hostPath, picture, error);
}

void SetCaptureFolder(const std::string& hostFolder) { CaptureFolder() = hostFolder; }

void Capture(const std::string& name) {
  AddStep(
      "capture " + name, [name] {
        std::string error;
        if (!SafeName(name)) error = "not a capture name";
        else if (CaptureFolder().empty()) error = "no capture folder";
        else if (!ModalWindow()) error = "no window";
        else CapturePng(ModalWindow(), CaptureFolder() + "/" + name + ".png", &error);
        // A picture asked for and not written fails the script like any step that finds nothing.
        if (!error.empty()) LogUiEvent("step failed:", "capture " + name + ": " + error);
        else LogUiEvent("capture", name);
      },
      true);
}

namespace {

// Page i is chosen in one step and captured in the next, so that what choosing it posted (the
// page's first refresh among it) has run when the picture is taken.
void CaptureSheetPageFrom(const std::string& name, int i) {
  ContinueWithStep("capture pages " + name + " from " + std::to_string(i + 1), [name, i] {
    HWND page = CurrentSheetPage();
    HWND sheet = page ? GetParent(page) : nullptr;
    if (!sheet) {
      LogUiEvent("step failed:", "capture pages " + name + ": the sheet is gone");
      return;
    }
    if (!SendMessageW(sheet, PSM_SETCURSEL, WPARAM(i), 0)) {
      SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
      return;
    }
    ContinueWithStep("capture page " + std::to_string(i + 1), [name, i, sheet] {
      std::string error, file = name + "-" + std::to_string(i + 1);
      if (!CapturePng(sheet, CaptureFolder() + "/" + file + ".png", &error)) {
        LogUiEvent("step failed:", "capture " + file + ": " + error);
        SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
        return;
      }
      LogUiEvent("capture", file);
      CaptureSheetPageFrom(name, i + 1);
    });
  });
}

}  // namespace

void CaptureSheetPages(const std::string& name) {
  AddStep("capture pages " + name, [name] {
    HWND page = CurrentSheetPage();
    if (!SafeName(name) || CaptureFolder().empty() || !page || !GetParent(page)) {
      LogUiEvent("step failed:", "capture pages " + name + ": no sheet or no capture folder");
      return;
    }
    CaptureSheetPageFrom(name, 0);
  });
}

}  // namespace zolp::ui
