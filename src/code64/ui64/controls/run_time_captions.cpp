// Captions the code gives a page's items after their template made them: a
// caption loaded from the bundle carries no mark, and setting it as it is
// took the item's underlined letter away.
#include "ui64/controls/run_time_captions.h"
#include <string>

namespace {

constexpr int kRunTimeCaptionChars = 1025;

char16_t UpperCaptionLetter(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool IsCaptionLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The letter a text marks with '&' (upper case), or 0; "&&" shows an '&'.
char16_t MarkedCaptionLetter(const std::u16string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return UpperCaptionLetter(text[i + 1]);
    ++i;
  }
  return 0;
}

std::u16string WindowCaption(HWND window) {
  WCHAR text[kRunTimeCaptionChars] = {};
  GetWindowTextW(window, text, kRunTimeCaptionChars);
  return text;
}

// Where `letter` stands in `caption`: at the start of a word where it does,
// else its first place; npos where it is absent. `letter` 0 takes the first
// place of any letter `usable` allows, by the same preference.
template <typename Usable>
size_t CaptionMarkPlace(const std::u16string& caption, Usable usable) {
  size_t anywhere = std::u16string::npos;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (!IsCaptionLetter(caption[i]) || !usable(UpperCaptionLetter(caption[i]))) continue;
    if (i == 0 || caption[i - 1] == u' ') return i;
    if (anywhere == std::u16string::npos) anywhere = i;
  }
  return anywhere;
}

}  // namespace

void SetRunTimeCaption(HWND item, const WCHAR* caption) {
  if (!item || !caption) return;
  std::u16string text = caption;
  if (!MarkedCaptionLetter(text)) {
    const char16_t own = MarkedCaptionLetter(WindowCaption(item));
    size_t at = own ? CaptionMarkPlace(text, [own](char16_t c) { return c == own; }) : std::u16string::npos;
    if (at == std::u16string::npos) {
      std::u16string taken;
      if (HWND parent = GetParent(item))
        for (HWND other = GetWindow(parent, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT))
          if (other != item)
            if (const char16_t letter = MarkedCaptionLetter(WindowCaption(other))) taken += letter;
      at = CaptionMarkPlace(text, [&taken](char16_t c) { return taken.find(c) == std::u16string::npos; });
    }
    if (at != std::u16string::npos) text.insert(at, 1, u'&');
  }
  SetWindowTextW(item, text.c_str());
}
