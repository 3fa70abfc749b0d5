// The printer's device capabilities asked as an application asks them
// (DeviceCapabilities through the user-interface library's export).
#pragma once
#include "windows.h"
#include <string>
#include <utility>
#include <vector>
#include "commands.h"
#include "text/utf.h"

namespace zolphost {

using CapabilitiesExport = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW);

constexpr DWORD kNoAnswer = 0xFFFFFFFF;
// More items than any list of the model holds: an answer above it is shown
// as a number, never used to size a buffer.
constexpr DWORD kMostItems = 4096;

class Capabilities {
 public:
  Capabilities(CapabilitiesExport query, HANDLE printer, std::u16string name)
      : query_(query), printer_(printer), name_(std::move(name)) {}

  DWORD Count(WORD index) const { return query_(printer_, name_.data(), index, nullptr, nullptr); }

  // The items of a list answer, `width` elements of T each; empty when the
  // printer has none or the count is no list size.
  template <typename T>
  std::vector<T> Items(WORD index, size_t width, DWORD* count) const {
    *count = Count(index);
    if (*count == kNoAnswer || *count == 0 || *count > kMostItems) return {};
    std::vector<T> items(size_t(*count) * width + width);  // one spare item against a miscount
    DWORD written = query_(printer_, name_.data(), index, items.data(), nullptr);
    if (written == kNoAnswer || written > *count) return {};
    items.resize(size_t(written) * width);
    return items;
  }

  // The names of a name list, one per slot of `width` characters.
  std::vector<std::string> Names(WORD index, size_t width) const {
    DWORD count = 0;
    std::vector<WCHAR> slots = Items<WCHAR>(index, width, &count);
    std::vector<std::string> names;
    for (size_t at = 0; at + width <= slots.size(); at += width) {
      std::u16string name(slots.data() + at, width);
      name.resize(name.find(u'\0') == std::u16string::npos ? width : name.find(u'\0'));
      names.push_back(Printable(zolp::Utf16ToUtf8(name)));
    }
    return names;
  }

 private:
  CapabilitiesExport query_;
  HANDLE printer_;
  mutable std::u16string name_;
};

}  // namespace zolphost
