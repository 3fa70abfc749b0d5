// A job-control companion for tests, placed in a driver folder as
// "VIDUZ64.DLL". It keeps the items of each printer in
// <root>/companions/JobControlProbe/<printer>.txt, one "item<TAB>text" line
// each (kind-4 values as decimal text, set-information records as
// "info<kind>" with their bytes in hex), so a test or another process can
// read and preset them. It accepts the interface versions 517 and 257.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "../src/machine.h"
#include "../src/utf.h"
#include "wintypes.h"

namespace {

// Holds just the printer name, not its items: the operations read the file afresh, so a change
// made by a test or another session shows up at the next call.
struct Session {
  std::u16string printer;
};

using Items = std::map<std::string, std::string>;

// Both kinds of slash become "_" so the name stays a single file name: "\\srv\lp" is kept in
// "__srv_lp.txt".
std::string StorePath(const std::u16string& printer) {
  std::string name = zolp::Utf16ToUtf8(printer);
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  return zolp::RootPath("companions/JobControlProbe/" + name + ".txt");
}

// A missing file gives an empty map, and a line without a tab is skipped. The first tab splits the
// line, so the text may hold further tabs; of two lines for one item the later wins.
Items Load(const std::u16string& printer) {
  Items items;
  std::ifstream in(StorePath(printer));
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (tab != std::string::npos) items[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return items;
}

// Replaces the whole file, so callers pass the full map they got from Load, with their change made
// in it.
void Save(const std::u16string& printer, const Items& items) {
  std::error_code ec;
  std::filesystem::create_directories(zolp::RootPath("companions/JobControlProbe"), ec);
  std::ofstream out(StorePath(printer), std::ios::trunc);
  for (const auto& [key, value] : items) out << key << '\t' << value << '\n';
}

constexpr DWORD kNothing = 13;
constexpr DWORD kTooSmall = 0x20000001;

// The session is allocated here and belongs to the caller until it is passed to Close, which
// deletes it.
DWORD Open(const WCHAR* printer, HANDLE* session) {
  if (!printer || !session) return 87;
  *session = new Session{printer};
  return 0;
}

DWORD Close(HANDLE session) {
  delete static_cast<Session*>(session);
  return 0;
}

DWORD GetItem(HANDLE session, DWORD item, DWORD, void* buffer, DWORD size, DWORD* needed) {
  Items items = Load(static_cast<Session*>(session)->printer);
  auto found = items.find(std::to_string(item));
  if (found == items.end()) return kNothing;
  std::u16string text = zolp::Utf8ToUtf16(found->second);
  DWORD bytes = DWORD((text.size() + 1) * sizeof(char16_t));
  // Set before the size check, so a caller can ask with a null buffer first and then allocate. The
  // text "abc" needs 8 bytes: three UTF-16 units and the terminator.
  if (needed) *needed = bytes;
  if (!buffer || size < bytes) return kTooSmall;
  std::memcpy(buffer, text.c_str(), bytes);
  return 0;
}

DWORD SetItem(HANDLE session, DWORD item, DWORD kind, const void* buffer, DWORD size) {
  const std::u16string& printer = static_cast<Session*>(session)->printer;
  Items items = Load(printer);
  std::string value;
  if (kind == 4 && size == 4) {
    DWORD number;
    std::memcpy(&number, buffer, 4);
    value = std::to_string(number);
  } else {
    const char16_t* text = static_cast<const char16_t*>(buffer);
    // The text ends at the first zero unit or after size / 2 units, so the terminator is optional.
    size_t n = 0;
    while (n < size / 2 && text[n]) ++n;
    value = zolp::Utf16ToUtf8(std::u16string_view(text, n));
  }
  items[std::to_string(item)] = value;
  Save(printer, items);
  return 0;
}

DWORD DeleteItem(HANDLE session, DWORD item) {
  const std::u16string& printer = static_cast<Session*>(session)->printer;
  Items items = Load(printer);
  items.erase(std::to_string(item));
  Save(printer, items);
  return 0;
}

// The first four bytes of the record give its size and are part of what is kept. A record of 8
// bytes becomes 16 hex digits; one over 64 bytes is cut to 128 digits.
DWORD SetInformation(HANDLE session, DWORD kind, const void* record) {
  const std::u16string& printer = static_cast<Session*>(session)->printer;
  DWORD size;
  std::memcpy(&size, record, 4);
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (DWORD i = 0; i < size && i < 64; ++i) {
    BYTE b = static_cast<const BYTE*>(record)[i];
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  Items items = Load(printer);
  // The prefix keeps records apart from items, whose keys are plain decimal numbers.
  items["info" + std::to_string(kind)] = hex;
  Save(printer, items);
  return 0;
}

DWORD ChangeState(HANDLE, DWORD, DWORD) { return 0; }
DWORD GetProperty(HANDLE, DWORD, DWORD, DWORD, void*, DWORD, DWORD*) { return kNothing; }

// Succeeds whether or not the item exists; the answer is in flags.
DWORD QueryItem(HANDLE session, DWORD item, DWORD* flags) {
  Items items = Load(static_cast<Session*>(session)->printer);
  if (flags) *flags = items.count(std::to_string(item)) ? 1 : 0;
  return 0;
}

// Callers find an operation by its position, so the order is part of the interface.
void* gOperations[] = {
    reinterpret_cast<void*>(Open),           reinterpret_cast<void*>(Close),
    reinterpret_cast<void*>(GetItem),        reinterpret_cast<void*>(SetItem),
    reinterpret_cast<void*>(DeleteItem),     reinterpret_cast<void*>(SetInformation),
    reinterpret_cast<void*>(ChangeState),    reinterpret_cast<void*>(GetProperty),
    reinterpret_cast<void*>(QueryItem),
};

}  // namespace

extern "C" __attribute__((visibility("default"))) DWORD JCGetInterface(DWORD version, void*** operations) {
  if (!operations) return 87;
  if (version != 517 && version != 257) return 0x20000002;
  *operations = gOperations;
  return 0;
}

// The table is static, so there is nothing to release.
extern "C" __attribute__((visibility("default"))) DWORD JCDisposeInterface(void**) { return 0; }
