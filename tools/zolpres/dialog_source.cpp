// Dialog templates of the resource source.
#include "dialog_source.h"
#include <cstring>
#include <sstream>
#include <vector>
#include "resource_bytes.h"
#include "text/utf.h"

namespace zolpres {

namespace {

constexpr uint32_t kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kDialogStyle = 0x80C800C0;   // popup, caption, system menu, modal frame, font
constexpr uint32_t kPageStyle = 0x40000440;     // child, control, font
constexpr uint32_t kTabStop = 0x00010000;

// A control's class is either a number or a name: when classAtom is 0, Build writes className
// instead.
struct Item {
  uint32_t style;
  uint16_t classAtom;
  std::string className;
  uint16_t id;
  int16_t rect[4];
  std::string text;
};

// Splits "a, b, c, "text" [, d]" into the numbers before the text, the text
// and the words after it.
bool Split(const std::string& line, std::vector<std::string>& before, std::string& text, std::vector<std::string>& after) {
  // The text runs from the first quote to the last, so it may itself hold commas and quotes
  // without escapes. A line with no quote, or only one, is refused.
  size_t open = line.find('"');
  size_t close = line.rfind('"');
  if (open == std::string::npos || close == open) return false;
  text = line.substr(open + 1, close - open - 1);
  auto words = [](const std::string& s, std::vector<std::string>& out) {
    std::stringstream ss(s);
    std::string w;
    while (std::getline(ss, w, ',')) {
      // Blank words are dropped, which the comma before the text relies on: `7, 0, 0, 90, 40,
      // "Hi"` gives five words before the text, not six. For the same reason an empty field shifts
      // those after it, and the callers notice only by the count.
      size_t b = w.find_first_not_of(" \t\r"), e = w.find_last_not_of(" \t\r");
      if (b != std::string::npos) out.push_back(w.substr(b, e - b + 1));
    }
  };
  words(line.substr(0, open), before);
  words(line.substr(close + 1), after);
  return true;
}

// Base 0 takes decimal, 0x hex and leading-zero octal, so 010 is 8. Anything left after the
// digits, as in 12a, refuses the word.
bool Number(const std::string& s, long min, long max, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 0);
  return end && *end == 0 && v >= min && v <= max;
}

void PutText(std::string& out, const std::string& utf8) {
  for (char16_t c : zolp::Utf8ToUtf16(utf8)) Put16(out, uint16_t(c));
  Put16(out, 0);
}

}  // namespace

struct DialogBuilder {
  uint32_t id = 0;
  uint32_t style = 0;
  int16_t rect[4] = {};
  std::string caption;
  std::vector<Item> items;

  // Lays the dialog out as a DLGTEMPLATE: header, menu, class, caption, font, then the items in
  // the order they were added.
  std::string Build() const {
    std::string out;
    Put32(out, style);
    Put32(out, 0);
    Put16(out, uint16_t(items.size()));
    for (int16_t v : rect) Put16(out, uint16_t(v));
    Put16(out, 0);  // no menu
    Put16(out, 0);  // the dialog class
    PutText(out, caption);
    // Point size and face name must be here because both base styles carry the font bit; without
    // them the reader would take the first item's bytes for a font.
    Put16(out, 8);
    PutText(out, "MS Shell Dlg");
    for (const Item& item : items) {
      // Each item starts on a 4-byte boundary counted from the template's start: a size of 30 is
      // padded to 32, and 32 stays.
      out.resize((out.size() + 3) & ~size_t(3), '\0');
      Put32(out, item.style);
      Put32(out, 0);
      for (int16_t v : item.rect) Put16(out, uint16_t(v));
      Put16(out, item.id);
      if (item.classAtom) {
        // 0xFFFF tells the reader that a class atom follows instead of a zero-ended name.
        Put16(out, 0xFFFF);
        Put16(out, item.classAtom);
      } else {
        PutText(out, item.className);
      }
      PutText(out, item.text);
      Put16(out, 0);  // no creation data
    }
    return out;
  }
};

DialogSource::DialogSource() = default;
// Frees a dialog that was begun but never reached its @end.
DialogSource::~DialogSource() { delete building_; }

bool DialogSource::Open() const { return building_ != nullptr; }

bool DialogSource::Begin(const std::string& line, bool page, std::string& error) {
  std::vector<std::string> before, after;
  auto b = new DialogBuilder;
  long v[5] = {};
  long extra = 0;
  // The count is tested before any word is indexed, and ok guards the later reads likewise. An id
  // of 0 is refused.
  bool ok = Split(line, before, b->caption, after) && before.size() == 5 && after.size() <= 1 &&
            Number(before[0], 1, 65535, v[0]);
  for (int i = 1; ok && i < 5; ++i) ok = Number(before[size_t(i)], -32768, 32767, v[i]);
  if (ok && after.size() == 1) ok = Number(after[0], 0, 0xFFFFFFFFL, extra);
  if (!ok) {
    delete b;
    error = "expected <id>, <x>, <y>, <cx>, <cy>, \"caption\" [, <style>]";
    return false;
  }
  b->id = uint32_t(v[0]);
  // The optional style can only add bits to the base style, not clear them.
  b->style = (page ? kPageStyle : kDialogStyle) | uint32_t(extra);
  for (int i = 0; i < 4; ++i) b->rect[i] = int16_t(v[i + 1]);
  building_ = b;
  return true;
}

// Needs a dialog begun by Begin. A refused line leaves that dialog open with its items unchanged;
// id and bytes are set only at @end.
bool DialogSource::Add(const std::string& line, std::string& error, bool& done, uint32_t& id, std::string& bytes) {
  done = false;
  if (line == "@end") {
    bytes = building_->Build();
    id = building_->id;
    delete building_;
    building_ = nullptr;
    done = true;
    return true;
  }
  std::vector<std::string> before, after;
  Item item{};
  long v[5] = {}, extra = 0;
  bool ok = Split(line, before, item.text, after) && before.size() == 6 && after.size() <= 1 &&
            Number(before[1], 0, 65535, v[0]);
  for (int i = 1; ok && i < 5; ++i) ok = Number(before[size_t(i + 1)], -32768, 32767, v[i]);
  if (ok && after.size() == 1) ok = Number(after[0], 0, 0xFFFFFFFFL, extra);
  // The template counts its items in 16 bits, so a 65536th is refused.
  if (!ok || building_->items.size() >= 65535) {
    error = "expected <class>, <id>, <x>, <y>, <cx>, <cy>, \"text\" [, <style>]";
    return false;
  }
  const std::string& cls = before[0];
  item.style = kChildVisible | uint32_t(extra);
  if (cls == "button" || cls == "defbutton") {
    item.classAtom = 0x80;
    // Style bit 1 makes a push button the default one. Other classes get no tab stop unless the
    // line's style gives it.
    item.style |= kTabStop | (cls == "defbutton" ? 1u : 0u);
  } else if (cls == "static") {
    item.classAtom = 0x82;
  } else {
    item.className = cls;
  }
  item.id = uint16_t(v[0]);
  for (int i = 0; i < 4; ++i) item.rect[i] = int16_t(v[i + 1]);
  building_->items.push_back(std::move(item));
  return true;
}

}  // namespace zolpres
