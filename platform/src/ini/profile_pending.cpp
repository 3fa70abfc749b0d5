#include "profile_pending.h"
#include "profile_case.h"
#include "profile_codepage.h"
#include "profile_text.h"

namespace zolp::profile {

namespace {

// A text the file stores as it is, in either encoding: one line, and nothing
// the code page lacks. Another text is judged by the file itself.
bool StoredAsIs(std::u16string_view text) {
  bool plain = true;
  for (char16_t c : text) {
    if (c == u'\n') return false;
    plain = plain && c < 0x80;
  }
  // Seven-bit text is stored as it is in every code page; a saver writes little else.
  if (plain) return true;
  const UINT codePage = AnsiCodePage();
  return DecodeAnsi(EncodeAnsi(text, codePage), codePage) == text;
}

// A section name whose header line reads back as that name.
bool PlainSection(std::u16string_view name) {
  if (!StoredAsIs(name) || name.find(u']') != std::u16string_view::npos) return false;
  std::u16string read;
  return HeaderLine(u"[" + std::u16string(name) + u"]", read) && read == name;
}

std::vector<std::u16string> Entries(const char16_t* list) {
  std::vector<std::u16string> items;
  for (const char16_t* p = list; *p;) {
    std::u16string item(p);
    p += item.size() + 1;
    items.push_back(std::move(item));
  }
  return items;
}

// The first key line of the lines that names the key.
void FindIn(const std::vector<std::u16string>& lines, std::u16string_view key, bool& found, std::u16string& value) {
  std::u16string k, v;
  for (const std::u16string& line : lines)
    if (KeyValueLine(line, k, v) && EqualsNoCase(k, key)) {
      value = Unquote(v);
      found = true;
      return;
    }
}

}  // namespace

PendingRead ReadAfterWrites(const std::string* base, const ZOLP_PROFILE_WRITE* writes, DWORD count,
                            std::u16string_view section, std::u16string_view key, bool& found,
                            std::u16string& value) {
  found = false;
  // The last write that decides the key wins; one after it that could move
  // the sections makes the file the judge.
  for (DWORD i = count; i-- > 0;) {
    const ZOLP_PROFILE_WRITE& w = writes[i];
    if (!w.lpAppName) continue;
    if (!PlainSection(w.lpAppName)) return PendingRead::WriteFirst;
    const bool here = EqualsNoCase(w.lpAppName, section);
    if (w.lpEntries) {
      std::vector<std::u16string> lines = Entries(w.lpEntries);
      std::u16string name;
      for (const std::u16string& line : lines)
        if (!StoredAsIs(line) || HeaderLine(line, name)) return PendingRead::WriteFirst;
      // The section's first copy holds these lines and no others.
      if (!here) continue;
      FindIn(lines, key, found, value);
      return PendingRead::Answered;
    }
    if (!w.lpKeyName) {
      // Every copy of the section goes.
      if (here) return PendingRead::Answered;
      continue;
    }
    if (!w.lpString) {
      // Every line of the key goes from the section's first copy.
      if (here && EqualsNoCase(w.lpKeyName, key)) return PendingRead::Answered;
      continue;
    }
    const std::u16string line = std::u16string(w.lpKeyName) + u"=" + w.lpString;
    std::u16string name, k, v;
    if (!StoredAsIs(line) || HeaderLine(line, name)) return PendingRead::WriteFirst;
    // A comment or a line without a key name changes no key.
    if (!here || !KeyValueLine(line, k, v)) continue;
    if (k == w.lpKeyName) {
      // The key's first line takes the value, or the key is added.
      if (!EqualsNoCase(k, key)) continue;
      found = true;
      value = Unquote(v);
      return PendingRead::Answered;
    }
    // A key that trims or splits to another name matches one line and
    // writes another: the file says which.
    if (EqualsNoCase(k, key) || EqualsNoCase(w.lpKeyName, key)) return PendingRead::WriteFirst;
  }
  if (!base) return PendingRead::FromFile;
  std::u16string read;
  found = Lookup(Parse(*base, AnsiCodePage()), section, key, read);
  if (found) value = read;
  return PendingRead::Answered;
}

}  // namespace zolp::profile
