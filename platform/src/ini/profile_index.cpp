/*
 * Gathers the first section of each name and the first line of each key in it, then answers
 * lookups and "would this write change anything" from those maps. The maps hold line numbers, not
 * values, so an answer that needs the text reads the line again from the document.
 */
#include "profile_index.h"
#include "profile_case.h"

namespace zolp::profile {

namespace {

std::u16string CaseFolded(std::u16string text) {
  for (char16_t& c : text) c = FoldCase(c);
  return text;
}

}  // namespace

DocumentIndex::DocumentIndex(const Document& doc) : doc_(doc) {
  // The keys of the section being read; null before the first header and in
  // a later section of a name already met, which no lookup reaches.
  std::unordered_map<std::u16string, size_t>* keys = nullptr;
  std::u16string name, key, value;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    const std::u16string& text = doc.lines[i].text;
    if (HeaderLine(text, name)) {
      auto [it, first] = sections_.try_emplace(CaseFolded(std::move(name)));
      keys = first ? &it->second : nullptr;
      continue;
    }
    // try_emplace keeps the entry already there: with "a=1" followed by "A=2", the key stays on
    // the first line.
    if (keys && KeyValueLine(text, key, value)) keys->try_emplace(CaseFolded(std::move(key)), i);
  }
}

std::u16string DocumentIndex::Key(std::u16string_view name) const { return CaseFolded(AsWritten(doc_, name)); }

size_t DocumentIndex::KeyLine(std::u16string_view section, std::u16string_view key) const {
  auto s = sections_.find(Key(section));
  if (s == sections_.end()) return kNone;
  auto k = s->second.find(Key(key));
  return k == s->second.end() ? kNone : k->second;
}

bool DocumentIndex::Lookup(std::u16string_view section, std::u16string_view key, std::u16string& value) const {
  const size_t line = KeyLine(section, key);
  if (line == kNone) return false;
  std::u16string k, v;
  KeyValueLine(doc_.lines[line].text, k, v);
  value = Unquote(v);
  return true;
}

bool DocumentIndex::SetValueChanges(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view value) const {
  const size_t line = KeyLine(section, key);
  // A missing key would be added, which is a change.
  if (line == kNone) return true;
  // The line keeps its spelling of the key.
  std::u16string k, v;
  KeyValueLine(doc_.lines[line].text, k, v);
  // Compares the exact text, case and blanks included: over "Name=1", setting NAME to 1 changes
  // nothing, while "Name = 1" would be rewritten.
  return k + u"=" + std::u16string(value) != doc_.lines[line].text;
}

bool DocumentIndex::DeleteKeyChanges(std::u16string_view section, std::u16string_view key) const {
  return KeyLine(section, key) != kNone;
}

bool DocumentIndex::DeleteSectionChanges(std::u16string_view section) const {
  // A header alone makes an entry, so a section without keys still counts.
  return sections_.count(Key(section)) != 0;
}

}  // namespace zolp::profile
