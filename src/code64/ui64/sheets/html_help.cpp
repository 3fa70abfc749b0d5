// The HTML Help control: bound once per process, never released.
#include "ui64/sheets/html_help.h"
#include <mutex>

namespace {

typedef HWND(WINAPI* HtmlHelpProc)(HWND, const WCHAR*, UINT, DWORD_PTR);

constexpr char kControlServerKey[] = "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";
constexpr WCHAR kControlFileName[] = u"hhctrl.ocx";
constexpr WORD kHtmlHelpOrdinal = 15;  // HtmlHelpW

// The other members are read and written only while the lock is held; failed is never cleared, so
// later calls return null without trying again.
struct HtmlHelpBinding {
  std::mutex lock;
  HMODULE module = nullptr;
  HtmlHelpProc entry = nullptr;
  bool failed = false;
};

HtmlHelpBinding& Binding() {
  static HtmlHelpBinding binding;
  return binding;
}

// The control's file as its class id registers it, loaded; null without one.
HMODULE LoadRegisteredControl() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kControlServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  char path[MAX_PATH + 1] = {};
  // One byte less than the buffer is offered, so a value stored without its terminating null still
  // ends at the zero that initialised path.
  DWORD type = 0, size = MAX_PATH;
  LSTATUS read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !path[0]) return nullptr;
  return LoadLibraryA(path);
}

}  // namespace

HWND InvokeHtmlHelp(HWND owner, const WCHAR* helpFile, UINT command, DWORD_PTR data) {
  HtmlHelpBinding& b = Binding();
  HtmlHelpProc entry = nullptr;
  {
    std::lock_guard<std::mutex> hold(b.lock);
    if (b.failed) return nullptr;
    if (!b.module) {
      b.module = LoadRegisteredControl();
      // Also reached when the class is registered but its file does not load.
      if (!b.module) b.module = LoadLibraryW(kControlFileName);
      if (!b.module) {
        b.failed = true;
        return nullptr;
      }
    }
    if (!b.entry) {
      b.entry = reinterpret_cast<HtmlHelpProc>(GetProcAddress(b.module, MAKEINTRESOURCEA(kHtmlHelpOrdinal)));
      if (!b.entry) {
        b.failed = true;
        return nullptr;
      }
    }
    // Copied out so that the call below runs without the lock: a call that led back here on the
    // same thread would otherwise lock a std::mutex it already holds.
    entry = b.entry;
  }
  return entry(owner, helpFile, command, data);
}
