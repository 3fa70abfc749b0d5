// The sections and keys of a document as its reads and unchanged writes find
// them, gathered in one pass over its lines (internal). A caller that reads a
// file key by key (a save that checks each of its thousand keys) reads the
// lines once, where the line scans of profile_text read them from the top at
// every key. Each answer is the one those scans give: the first section of a
// name, its lines up to the next header, the first line of a key in them;
// names matched as written and without regard to case.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "profile_text.h"

namespace zolp::profile {

class DocumentIndex {
 public:
  // doc is read now and again by the lookups: it must outlive the index, unchanged.
  explicit DocumentIndex(const Document& doc);

  // As Lookup of profile_text.
  bool Lookup(std::u16string_view section, std::u16string_view key, std::u16string& value) const;
  // Whether SetValue, DeleteKey and DeleteSection of profile_text would change the document.
  bool SetValueChanges(std::u16string_view section, std::u16string_view key, std::u16string_view value) const;
  bool DeleteKeyChanges(std::u16string_view section, std::u16string_view key) const;
  bool DeleteSectionChanges(std::u16string_view section) const;

 private:
  static constexpr size_t kNone = size_t(-1);
  // A name asked for as the document's file holds it once written, folded.
  std::u16string Key(std::u16string_view name) const;
  // The line of the key in the first section of the name, or kNone.
  size_t KeyLine(std::u16string_view section, std::u16string_view key) const;

  const Document& doc_;
  // Folded section name -> its first section's keys: folded key -> first line.
  std::unordered_map<std::u16string, std::unordered_map<std::u16string, size_t>> sections_;
};

}  // namespace zolp::profile
