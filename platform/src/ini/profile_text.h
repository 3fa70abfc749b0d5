// The text of an INI file as a list of lines (internal). Lines that are not
// edited are written back byte for byte, so text the code page cannot
// represent survives a rewrite. Sections and keys match without regard to
// case; the first match wins; lines before the first section belong to none.
#pragma once
#include "wintypes.h"
#include <string>
#include <string_view>
#include <vector>

namespace zolp::profile {

enum class Encoding { Ansi,
                      Utf16 };

struct Line {
  std::string raw;      // the bytes as stored, without the end of line
  std::u16string text;  // the decoded text
  bool edited = false;  // written from text instead of raw
};

struct Document {
  Encoding encoding = Encoding::Ansi;
  UINT codePage = 1252;
  std::vector<Line> lines;
};

// Reads ANSI text in codePage, or UTF-16LE after a byte-order mark; lines end
// with LF or CR LF.
Document Parse(std::string_view bytes, UINT codePage);
// Writes the lines back in the document's encoding, each ended by CR LF.
std::string Serialize(const Document& doc);

// A blank or a tab: what trimming takes off a line's ends.
bool Blank(char16_t c);
// Blanks and tabs trimmed from both ends.
std::u16string Trim(std::u16string_view text);
std::u16string_view TrimmedView(std::u16string_view text);
// The value as a read returns it: quotes around it removed.
std::u16string Unquote(std::u16string_view value);

// What a line is. A header "[name]" (blanks allowed around, text after "]"
// ignored) gives its trimmed name; a comment starts with ";" after blanks; a
// key line is "key=value" that is neither, with a key that is not empty once
// trimmed, and gives the key and the value trimmed.
bool HeaderLine(std::u16string_view text, std::u16string& name);
bool CommentLine(std::u16string_view text);
bool KeyValueLine(std::u16string_view text, std::u16string& key, std::u16string& value);
// The same, as views into the line.
bool KeyValueView(std::u16string_view text, std::u16string_view& key, std::u16string_view& value);

// A section or key name as the document's file holds it once written: an
// ANSI file writes the characters its code page lacks as '?', and a name is
// looked for as it was written, so a write finds what an earlier one wrote.
std::u16string AsWritten(const Document& doc, std::u16string_view name);

// Lookups in the first section of that name (matched as written).
bool Lookup(const Document& doc, std::u16string_view section, std::u16string_view key, std::u16string& value);
std::vector<std::u16string> SectionNames(const Document& doc);
std::vector<std::u16string> KeyNames(const Document& doc, std::u16string_view section);
// Every line of the section that is neither blank nor a comment, a key line
// as "key=value".
std::vector<std::u16string> SectionEntries(const Document& doc, std::u16string_view section);

// Edits; each returns true when the document changed.
bool SetValue(Document& doc, std::u16string_view section, std::u16string_view key, std::u16string_view value);
bool DeleteKey(Document& doc, std::u16string_view section, std::u16string_view key);
bool DeleteSection(Document& doc, std::u16string_view section);
bool ReplaceSection(Document& doc, std::u16string_view section, const std::vector<std::u16string>& entries);

}  // namespace zolp::profile
