// The clipboard: formats with global memory handles it owns, text offered
// in both CF_TEXT and CF_UNICODETEXT (the missing one made on demand, in
// the ANSI code page), one opener at a time.
#include "windows.h"
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include "clipboard_text.h"
#include "process/last_error.h"

namespace {

constexpr DWORD kClipboardNotOpen = 1418;  // ERROR_CLIPBOARD_NOT_OPEN

struct Entry {
  HGLOBAL data = nullptr;
  bool made = false;  // made from the other text format
};

// openedBy lasts from open to close, while owner is set by EmptyClipboard and outlives the close.
struct Clipboard {
  std::recursive_mutex lock;
  bool open = false;
  HWND openedBy = nullptr;
  HWND owner = nullptr;
  std::map<UINT, Entry> formats;
};

Clipboard& Board() {
  static auto* c = new Clipboard();
  return *c;
}

bool IsText(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }
UINT OtherText(UINT format) { return format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT; }

void Release(Entry& e) {
  if (e.data) GlobalFree(e.data);
  e.data = nullptr;
}

// The bytes of a handle, within its size.
std::string Bytes(HGLOBAL h) {
  std::string out;
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (!p) return out;
  // GlobalSize can be larger than the size asked for, so the text readers cut the result at its
  // first NUL.
  out.assign(p, GlobalSize(h));
  GlobalUnlock(h);
  return out;
}

// UTF-16 text of a handle's bytes, up to the first NUL.
std::u16string WideText(const std::string& bytes) {
  // An odd last byte is dropped: 7 bytes give 3 units. Text without a NUL is still bounded, since
  // the string ends itself with one.
  std::u16string wide(bytes.size() / 2, u'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
  wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
  return wide;
}

// Gives a new moveable block that the caller must free or hand to the clipboard; null when it
// cannot be allocated or locked.
HGLOBAL Copy(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  void* p = h ? GlobalLock(h) : nullptr;
  if (!p) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  std::memcpy(p, data, size);
  GlobalUnlock(h);
  return h;
}

// The text of one format converted to the other (null when it cannot be).
HGLOBAL ConvertText(HGLOBAL from, UINT toFormat) {
  std::string bytes = Bytes(from);
  if (toFormat == CF_TEXT) {
    std::u16string wide = WideText(bytes);
    // The first call only measures. The explicit length leaves the terminator out of the count, so
    // Copy is given one more than the size; empty text skips the second call and still yields a
    // lone NUL.
    int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size_t(n), '\0');
    if (n) WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), ansi.data(), n, nullptr, nullptr);
    return Copy(ansi.c_str(), ansi.size() + 1);
  }
  bytes.resize(std::strlen(bytes.c_str()));
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), int(bytes.size()), nullptr, 0);
  std::u16string wide(size_t(n), u'\0');
  if (n) MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), int(bytes.size()), wide.data(), n);
  return Copy(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
}

bool Available(Clipboard& c, UINT format) {
  return c.formats.count(format) || (IsText(format) && c.formats.count(OtherText(format)));
}

}  // namespace

namespace zolp {

bool PutClipboardText(HWND owner, const std::u16string& text) {
  // The copy is made before the clipboard is opened, so running out of memory leaves the old
  // contents alone.
  HGLOBAL data = Copy(text.c_str(), (text.size() + 1) * sizeof(char16_t));
  if (!data || !OpenClipboard(owner)) {
    if (data) GlobalFree(data);
    return false;
  }
  EmptyClipboard();
  // From here the clipboard owns the block, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, data);
  CloseClipboard();
  return true;
}

bool TakeClipboardText(HWND owner, std::u16string& text) {
  if (!OpenClipboard(owner)) return false;
  // The bytes are copied while the clipboard is still open, because the handle stays the
  // clipboard's and a later EmptyClipboard frees it.
  std::string bytes = Bytes(GetClipboardData(CF_UNICODETEXT));
  // Empty text still has the bytes of its NUL, so it counts as found.
  bool found = !bytes.empty();
  text = WideText(bytes);
  CloseClipboard();
  return found;
}

}  // namespace zolp

using zolp::Fail;

extern "C" {

WINBASEAPI BOOL WINAPI OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  // The refusal holds even for the window that already has it open; opens do not nest.
  if (c.open) return Fail(ERROR_ACCESS_DENIED);
  c.open = true;
  c.openedBy = owner;
  return TRUE;
}

WINBASEAPI BOOL WINAPI CloseClipboard(void) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!c.open) return Fail(kClipboardNotOpen);
  c.open = false;
  c.openedBy = nullptr;
  return TRUE;
}

WINBASEAPI BOOL WINAPI EmptyClipboard(void) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!c.open) return Fail(kClipboardNotOpen);
  for (auto& [format, e] : c.formats) Release(e);
  c.formats.clear();
  // Ownership passes here and not on opening, so a window that only reads does not become the
  // owner.
  c.owner = c.openedBy;
  return TRUE;
}

WINBASEAPI HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!c.open) return Fail<HANDLE>(kClipboardNotOpen, nullptr);
  if (format == 0) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  Entry& e = c.formats[format];
  // Setting the handle already stored must not free it, as the entry goes on to use it.
  if (e.data != data) Release(e);
  e = Entry{data, false};
  // Text made earlier from the other format no longer matches.
  if (IsText(format))
    if (auto it = c.formats.find(OtherText(format)); it != c.formats.end() && it->second.made) {
      // Erasing an entry does not free its block, so Release comes first.
      Release(it->second);
      c.formats.erase(it);
    }
  return data;
}

WINBASEAPI HANDLE WINAPI GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  if (!c.open) return Fail<HANDLE>(kClipboardNotOpen, nullptr);
  if (auto it = c.formats.find(format); it != c.formats.end()) return it->second.data;
  if (!IsText(format)) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  auto other = c.formats.find(OtherText(format));
  if (other == c.formats.end() || !other->second.data) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  HGLOBAL made = ConvertText(other->second.data, format);
  if (!made) return Fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // Kept so that later calls get the same handle and EmptyClipboard frees it; the mark lets
  // SetClipboardData drop it when the source text changes.
  c.formats[format] = Entry{made, true};
  return made;
}

WINBASEAPI BOOL WINAPI IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return Available(c, format) ? TRUE : FALSE;
}

WINBASEAPI int WINAPI CountClipboardFormats(void) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  int n = int(c.formats.size());
  // The format that could be made is counted too, so with only CF_TEXT set the answer is 2 both
  // before and after the conversion.
  if (Available(c, CF_TEXT) && !c.formats.count(CF_TEXT)) ++n;
  if (Available(c, CF_UNICODETEXT) && !c.formats.count(CF_UNICODETEXT)) ++n;
  return n;
}

WINBASEAPI HWND WINAPI GetClipboardOwner(void) {
  Clipboard& c = Board();
  std::lock_guard<std::recursive_mutex> g(c.lock);
  return c.owner;
}

}  // extern "C"
