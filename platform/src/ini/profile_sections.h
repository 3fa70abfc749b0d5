// An INI document held as its sections, each with its keys found by name
// (internal): a batch of a thousand writes finds each section and key
// without reading the lines before it, where the line edits of profile_text
// read the file from its top at every write. The edits leave exactly the
// lines those edits leave, in every case, including the odd ones: twin
// sections and keys, keys that trim or fold to another's name, and written
// lines that read as headers.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "profile_text.h"

namespace zolp::profile {

class SectionedDocument {
 public:
  explicit SectionedDocument(Document doc);

  // As SetValue, DeleteKey, DeleteSection and ReplaceSection of profile_text.
  bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  bool DeleteSection(std::u16string_view section);
  bool ReplaceSection(std::u16string_view section, const std::vector<std::u16string>& entries);

  // The lines in their order; the object is empty afterwards.
  Document Take();

 private:
  // A line of the pool; a deleted one stays in place so that the indices
  // after it hold.
  struct Entry {
    size_t line;
    bool gone = false;
  };
  // A header and the lines up to the next header; the first block holds the
  // lines before any header and has none.
  struct Block {
    bool hasHeader = false;
    bool gone = false;
    size_t header = 0;
    std::u16string name;  // the header's name folded
    std::vector<Entry> body;
    // Built at the first edit of the block: each folded key's lines in order.
    bool indexed = false;
    std::unordered_map<std::u16string, std::vector<size_t>> keys;
    size_t insertAt = 0;  // after the last line that is not blank
  };

  Line Stored(std::u16string text) const;
  std::u16string Key(std::u16string_view name) const;
  void Split(Document doc);
  void AppendLine(Line line);
  void Classify(size_t line);
  const std::u16string& Text(const Block& b, size_t at) const { return pool_[b.body[at].line].text; }
  Block* Find(std::u16string_view section);
  void Index(Block& b);
  void Note(Block& b, size_t at);
  // An edit the blocks cannot take in place (it writes a line that reads as
  // a header, or a line feed): done on the lines, then split again.
  template <class Edit>
  bool OnLines(Edit edit);

  Encoding encoding_ = Encoding::Ansi;
  UINT codePage_ = 1252;
  std::vector<Line> pool_;  // every line, the document's first, in no order
  std::vector<Block> blocks_;
  std::unordered_map<std::u16string, size_t> sections_;  // folded name -> first block of it
};

}  // namespace zolp::profile
