#include "profile_sections.h"
#include <utility>
#include "profile_case.h"
#include "profile_codepage.h"

namespace zolp::profile {

namespace {

std::u16string Folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = FoldCase(c);
  return out;
}

bool HasLineFeed(std::u16string_view text) { return text.find(u'\n') != std::u16string_view::npos; }

}  // namespace

// A written line as the file gives it back: text the code page lacks reads
// back as the code page wrote it, so later edits match what a reread finds.
Line SectionedDocument::Stored(std::u16string text) const {
  if (encoding_ == Encoding::Ansi) text = RoundTripAnsi(text, codePage_);
  return Line{{}, std::move(text), true};
}

SectionedDocument::SectionedDocument(Document doc) { Split(std::move(doc)); }

void SectionedDocument::Split(Document doc) {
  encoding_ = doc.encoding;
  codePage_ = doc.codePage;
  blocks_.clear();
  sections_.clear();
  blocks_.emplace_back();
  // The lines stay where the document has them; the blocks name them.
  pool_ = std::move(doc.lines);
  for (size_t i = 0; i < pool_.size(); ++i) Classify(i);
}

// A line at the end of the document.
void SectionedDocument::AppendLine(Line line) {
  pool_.push_back(std::move(line));
  Classify(pool_.size() - 1);
}

// A header starts a block, any other line joins the last one.
void SectionedDocument::Classify(size_t line) {
  std::u16string name;
  if (HeaderLine(pool_[line].text, name)) {
    Block b;
    b.hasHeader = true;
    b.header = line;
    b.name = Folded(name);
    sections_.emplace(b.name, blocks_.size());
    blocks_.push_back(std::move(b));
    return;
  }
  // A deleted last section takes no lines: they follow it in a block of none.
  if (blocks_.back().gone) blocks_.emplace_back();
  Block& last = blocks_.back();
  last.body.push_back(Entry{line});
  if (last.indexed) Note(last, last.body.size() - 1);
}

// A name asked for, as the file holds it once written (AsWritten), folded.
std::u16string SectionedDocument::Key(std::u16string_view name) const {
  return Folded(encoding_ == Encoding::Ansi ? RoundTripAnsi(name, codePage_) : std::u16string(name));
}

SectionedDocument::Block* SectionedDocument::Find(std::u16string_view section) {
  auto it = sections_.find(Key(section));
  return it == sections_.end() ? nullptr : &blocks_[it->second];
}

void SectionedDocument::Index(Block& b) {
  if (b.indexed) return;
  b.keys.clear();
  b.insertAt = 0;
  for (size_t i = 0; i < b.body.size(); ++i)
    if (!b.body[i].gone) Note(b, i);
  b.indexed = true;
}

// Takes the live line at `at`, which follows every line noted before it.
void SectionedDocument::Note(Block& b, size_t at) {
  const std::u16string& text = Text(b, at);
  std::u16string key, value;
  if (KeyValueLine(text, key, value)) b.keys[Folded(key)].push_back(at);
  if (!Trim(text).empty()) b.insertAt = at + 1;
}

template <class Edit>
bool SectionedDocument::OnLines(Edit edit) {
  Document doc = Take();
  bool changed = edit(doc);
  // Written and read back, as the next single write would find the file: a
  // line feed inside a written text starts a line of its own there.
  const UINT codePage = doc.codePage;
  Document reread = Parse(Serialize(doc), codePage);
  reread.codePage = codePage;
  Split(std::move(reread));
  return changed;
}

bool SectionedDocument::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  std::u16string line = std::u16string(key) + u"=" + std::u16string(value);
  std::u16string name;
  if (HasLineFeed(line) || HasLineFeed(section))
    return OnLines([&](Document& doc) { return profile::SetValue(doc, section, key, value); });
  Block* b = Find(section);
  if (b) {
    Index(*b);
    auto it = b->keys.find(Key(key));
    if (it != b->keys.end()) {
      // The first line of the key keeps its spelling of the key.
      Line& old = pool_[b->body[it->second.front()].line];
      std::u16string k, v;
      KeyValueLine(old.text, k, v);
      std::u16string updated = k + u"=" + std::u16string(value);
      if (updated == old.text) return false;
      old = Stored(std::move(updated));
      return true;
    }
  }
  Line stored = Stored(std::move(line));
  if (HeaderLine(stored.text, name))
    return OnLines([&](Document& doc) { return profile::SetValue(doc, section, key, value); });
  if (!b) {
    AppendLine(Stored(u"[" + std::u16string(section) + u"]"));
    AppendLine(std::move(stored));
    return true;
  }
  // After the section's last line that is not blank: only blank or deleted
  // lines follow it, so no noted key moves.
  const size_t at = b->insertAt;
  pool_.push_back(std::move(stored));
  b->body.insert(b->body.begin() + long(at), Entry{pool_.size() - 1});
  Note(*b, at);
  return true;
}

bool SectionedDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
  Block* b = Find(section);
  if (!b) return false;
  Index(*b);
  auto it = b->keys.find(Key(key));
  if (it == b->keys.end()) return false;
  for (size_t at : it->second) b->body[at].gone = true;
  b->keys.erase(it);
  while (b->insertAt > 0 &&
         (b->body[b->insertAt - 1].gone || Trim(Text(*b, b->insertAt - 1)).empty()))
    --b->insertAt;
  return true;
}

bool SectionedDocument::DeleteSection(std::u16string_view section) {
  auto it = sections_.find(Key(section));
  if (it == sections_.end()) return false;
  // Every section of that name goes; the first is where the name points.
  for (size_t i = it->second; i < blocks_.size(); ++i) {
    Block& b = blocks_[i];
    if (b.gone || !b.hasHeader || b.name != it->first) continue;
    b.gone = true;
    b.body.clear();
    b.keys.clear();
  }
  sections_.erase(it);
  return true;
}

bool SectionedDocument::ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries) {
  std::u16string name;
  bool onLines = HasLineFeed(section);
  for (const std::u16string& e : entries) onLines = onLines || HasLineFeed(e) || HeaderLine(Stored(e).text, name);
  if (onLines) return OnLines([&](Document& doc) { return profile::ReplaceSection(doc, section, entries); });
  Block* b = Find(section);
  if (!b) {
    AppendLine(Stored(u"[" + std::u16string(section) + u"]"));
    for (const std::u16string& e : entries) AppendLine(Stored(e));
    return true;
  }
  b->body.clear();
  for (const std::u16string& e : entries) {
    pool_.push_back(Stored(e));
    b->body.push_back(Entry{pool_.size() - 1});
  }
  b->indexed = false;
  return true;
}

Document SectionedDocument::Take() {
  Document doc;
  doc.encoding = encoding_;
  doc.codePage = codePage_;
  size_t count = 0;
  for (const Block& b : blocks_)
    if (!b.gone) count += b.body.size() + (b.hasHeader ? 1 : 0);
  doc.lines.reserve(count);
  for (Block& b : blocks_) {
    if (b.gone) continue;
    if (b.hasHeader) doc.lines.push_back(std::move(pool_[b.header]));
    for (const Entry& e : b.body)
      if (!e.gone) doc.lines.push_back(std::move(pool_[e.line]));
  }
  pool_.clear();
  blocks_.clear();
  sections_.clear();
  return doc;
}

}  // namespace zolp::profile
