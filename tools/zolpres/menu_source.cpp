// Menus of the resource source.
#include "menu_source.h"
#include <sstream>
#include "resource_bytes.h"
#include "source_text.h"
#include "text/utf.h"

namespace zolpres {

namespace {

// Add sets the first three from the source; kEnd is set by Write alone, since only there is the
// last entry of a list known.
constexpr uint16_t kGrayed = 0x0001, kChecked = 0x0008, kPopup = 0x0010, kEnd = 0x0080;


// The quoted text of a line and the words after it.
bool Quoted(const std::string& line, std::u16string& text, std::vector<std::string>& after) {
  // Takes the first and the last quote of the line, so quotes in between belong to the text.
  // Backslash escapes are not handled here.
  size_t open = line.find('"'), close = line.rfind('"');
  if (open == std::string::npos || close == open) return false;
  text = zolp::Utf8ToUtf16(line.substr(open + 1, close - open - 1));
  std::stringstream rest(line.substr(close + 1));
  // The rest begins with a comma, as in ", grayed", so the first piece is empty and gets skipped.
  std::string w;
  while (std::getline(rest, w, ','))
    if (!Trim(w).empty()) after.push_back(Trim(w));
  return true;
}

}  // namespace

bool MenuSource::Begin(const std::string& line, std::string& error) {
  if (!ParseId(Trim(line), id_) || id_ == 0) {
    error = "@menu needs an id from 1 to 65535";
    return false;
  }
  open_ = true;
  top_.clear();
  // The bottom of the stack is the top-level list; "end" never pops it, so back() is valid while a
  // menu is open.
  stack_ = {&top_};
  return true;
}

bool MenuSource::Add(const std::string& raw, std::string& error, bool& done, uint32_t& id, std::string& bytes) {
  std::string line = Trim(raw);
  done = false;
  if (line == "@end") {
    if (stack_.size() != 1) {
      error = "a popup lacks its end";
      return false;
    }
    if (top_.empty()) {
      error = "an empty menu";
      return false;
    }
    bytes.clear();
    Put16(bytes, 0);  // version
    Put16(bytes, 0);  // header size
    Write(top_, bytes);
    id = id_;
    done = true;
    open_ = false;
    return true;
  }
  if (line == "end") {
    if (stack_.size() == 1) {
      error = "end without a popup";
      return false;
    }
    if (stack_.back()->empty()) {
      error = "an empty popup";
      return false;
    }
    stack_.pop_back();
    return true;
  }
  if (line == "separator") {
    // Written out, this is an entry with zero flags, id 0 and an empty text.
    stack_.back()->push_back({0, 0, u"", {}, false});
    return true;
  }
  std::u16string text;
  std::vector<std::string> after;
  if (line.compare(0, 6, "popup ") == 0 && Quoted(line, text, after) && after.empty()) {
    stack_.back()->push_back({kPopup, 0, text, {}, true});
    // The pointer stays valid because only the innermost list grows: the list holding this popup
    // gets no new entry until "end" pops its children.
    stack_.push_back(&stack_.back()->back().children);
    return true;
  }
  if (line.compare(0, 5, "item ") == 0 && Quoted(line, text, after)) {
    // The comma after the id comes before the quoted text, so commas inside the text do no harm.
    size_t comma = line.find(',');
    uint32_t itemId = 0;
    if (comma == std::string::npos || !ParseId(Trim(line.substr(5, comma - 5)), itemId)) {
      error = "expected item <id>, \"text\"";
      return false;
    }
    uint16_t flags = 0;
    for (const std::string& w : after) {
      if (w == "grayed") flags |= kGrayed;
      else if (w == "checked") flags |= kChecked;
      else {
        error = "unknown item option " + w;
        return false;
      }
    }
    stack_.back()->push_back({flags, uint16_t(itemId), text, {}, false});
    return true;
  }
  error = "expected popup, item, separator, end or @end";
  return false;
}

// Writes depth first, each popup directly followed by its children.
void MenuSource::Write(const std::vector<Entry>& entries, std::string& out) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // No counts are stored, so the end flag on the last entry is what closes each list, nested
    // ones included.
    uint16_t flags = e.flags | (i + 1 == entries.size() ? kEnd : 0);
    Put16(out, flags);
    // A popup has no id field; its popup flag tells a reader to expect text and then children.
    if (!e.popup) Put16(out, e.id);
    for (char16_t c : e.text) Put16(out, uint16_t(c));
    Put16(out, 0);
    if (e.popup) Write(e.children, out);
  }
}

}  // namespace zolpres
