#include "profile_pending.h"
#include "profile_case.h"
#include "profile_codepage.h"
#include "profile_text.h"

namespace zolp::profile {

namespace {

// A saver asks after every few writes, so each read walks the whole batch:
// the checks below look at the writes' own text in place and copy nothing
// but the answer.

// A zero-ended text of a write, measured in the same pass that tells
// whether it is seven-bit text on one line, stored as it is in every code page.
struct WriteText {
  std::u16string_view text;
  bool sevenBitLine = true;

  explicit WriteText(const char16_t* p) {
    const char16_t* end = p;
    for (; *end; ++end) sevenBitLine = sevenBitLine && *end < 0x80 && *end != u'\n';
    text = std::u16string_view(p, size_t(end - p));
  }
};

// A text the file stores as it is, in either encoding: one line, and nothing
// the code page lacks. Another text is judged by the file itself.
bool StoredAsIs(const WriteText& w) {
  if (w.sevenBitLine) return true;
  if (w.text.find(u'\n') != std::u16string_view::npos) return false;
  const UINT codePage = AnsiCodePage();
  return DecodeAnsi(EncodeAnsi(w.text, codePage), codePage) == w.text;
}

// The line would open a section: "[" after the blanks.
bool OpensSection(std::u16string_view line) {
  size_t i = 0;
  while (i < line.size() && Blank(line[i])) ++i;
  return i < line.size() && line[i] == u'[';
}

// A section name whose header line "[name]" reads back as that name.
bool PlainSection(const WriteText& name) {
  if (!StoredAsIs(name) || name.text.find(u']') != std::u16string_view::npos) return false;
  return TrimmedView(name.text).size() == name.text.size();
}

// Calls visit with each line of a zero-separated list, stopping when it says so.
template <class Visit>
bool EveryEntry(const char16_t* list, Visit visit) {
  for (const char16_t* p = list; *p;) {
    const WriteText line(p);
    if (!visit(line)) return false;
    p += line.text.size() + 1;
  }
  return true;
}

// The first key line of the list that names the key.
void FindIn(const char16_t* list, std::u16string_view key, bool& found, std::u16string& value) {
  EveryEntry(list, [&](const WriteText& line) {
    std::u16string_view k, v;
    if (!KeyValueView(line.text, k, v) || !EqualsNoCase(k, key)) return true;
    value = Unquote(v);
    found = true;
    return false;
  });
}

// "key=value" as a write stores it, judged without joining the two.
struct KeyWrite {
  WriteText keyText, valueText;
  std::u16string_view key = keyText.text, value = valueText.text;

  bool StoredAsIs() const {
    if (keyText.sevenBitLine && valueText.sevenBitLine) return true;
    // A multibyte code page could read the joined bytes otherwise: join them.
    std::u16string line(key);
    line += u'=';
    line += value;
    return profile::StoredAsIs(WriteText(line.c_str()));
  }
  // The blanks-only key is followed by "=", which opens nothing.
  bool OpensSection() const { return profile::OpensSection(key); }
  // The key line it reads back as; key and value as SplitKeyLine gives them.
  bool Split(std::u16string_view& k, std::u16string_view& v) const {
    size_t i = 0;
    while (i < key.size() && Blank(key[i])) ++i;
    if (i < key.size() && key[i] == u';') return false;
    const size_t eq = key.find(u'=');
    if (eq != std::u16string_view::npos) {
      // The line splits inside the key; its value runs on past the written "=".
      k = TrimmedView(key.substr(0, eq));
      v = {};  // unused: such a key never names what it wrote
      return !k.empty();
    }
    k = TrimmedView(key);
    v = TrimmedView(value);
    return !k.empty();
  }
};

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
    const WriteText name(w.lpAppName);
    if (!PlainSection(name)) return PendingRead::WriteFirst;
    const bool here = EqualsNoCase(name.text, section);
    if (w.lpEntries) {
      if (!EveryEntry(w.lpEntries, [](const WriteText& line) { return StoredAsIs(line) && !OpensSection(line.text); }))
        return PendingRead::WriteFirst;
      // The section's first copy holds these lines and no others.
      if (!here) continue;
      FindIn(w.lpEntries, key, found, value);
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
    const KeyWrite line{WriteText(w.lpKeyName), WriteText(w.lpString)};
    if (!line.StoredAsIs() || line.OpensSection()) return PendingRead::WriteFirst;
    std::u16string_view k, v;
    // A comment or a line without a key name changes no key.
    if (!here || !line.Split(k, v)) continue;
    if (k == line.key) {
      // The key's first line takes the value, or the key is added.
      if (!EqualsNoCase(k, key)) continue;
      found = true;
      value = Unquote(v);
      return PendingRead::Answered;
    }
    // A key that trims or splits to another name matches one line and
    // writes another: the file says which.
    if (EqualsNoCase(k, key) || EqualsNoCase(line.key, key)) return PendingRead::WriteFirst;
  }
  if (!base) return PendingRead::FromFile;
  std::u16string read;
  found = Lookup(Parse(*base, AnsiCodePage()), section, key, read);
  if (found) value = read;
  return PendingRead::Answered;
}

}  // namespace zolp::profile
