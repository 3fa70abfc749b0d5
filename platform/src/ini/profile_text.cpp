/*
 * Turns the bytes of an INI file into a list of lines, answers questions about sections and keys
 * from that list, edits it, and turns it back into bytes. A parsed line carries its bytes in raw
 * and their decoded form in text; searches read text, while Serialize writes raw unless the line
 * is marked edited, so untouched lines keep bytes that the code page could not reproduce. Lookups
 * and edits find their section through FindSection, which picks the first of that name.
 * SectionedDocument falls back on the edits here and has to leave the same lines, so a change to a
 * rule of matching or placing belongs in both.
 */
#include "profile_text.h"
#include <algorithm>
#include "profile_case.h"
#include "profile_codepage.h"

namespace zolp::profile {

// Space and tab alone count as blank; a stray carriage return inside a line is content.
bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }

namespace {

// The first section of that name: [begin, end) are the lines after its header.
bool FindSection(const Document& doc, std::u16string_view section, size_t& header, size_t& begin, size_t& end) {
  // For the lines "[A]", "x=1", "[B]" a search for A gives header 0, begin 1, end 2. Without a
  // match the three outputs stay unset, so callers read them after true only.
  std::u16string name;
  const std::u16string wanted = AsWritten(doc, section);
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (!HeaderLine(doc.lines[i].text, name) || !EqualsNoCase(name, wanted)) continue;
    header = i;
    begin = i + 1;
    end = begin;
    while (end < doc.lines.size() && !HeaderLine(doc.lines[end].text, name)) ++end;
    return true;
  }
  return false;
}

// Marked edited with raw left empty: Serialize then encodes text.
Line NewLine(std::u16string text) { return Line{{}, std::move(text), true}; }

// Low byte first, the order in which Parse joins two bytes to a unit.
void AppendUnits(std::string& out, std::u16string_view text) {
  for (char16_t c : text) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
}

}  // namespace

// Characters the code page lacks change when a name is written. Searching for the name in its
// changed form finds the line an earlier write left; the plain name would miss it, and SetValue
// would add the key again.
std::u16string AsWritten(const Document& doc, std::u16string_view name) {
  return doc.encoding == Encoding::Ansi ? RoundTripAnsi(name, doc.codePage) : std::u16string(name);
}

// "[name]" with blanks allowed around; text after "]" is ignored.
bool HeaderLine(std::u16string_view text, std::u16string& name) {
  size_t i = 0;
  while (i < text.size() && Blank(text[i])) ++i;
  if (i == text.size() || text[i] != u'[') return false;
  // An unclosed header still counts: "[ab" names the section "ab".
  size_t close = text.find(u']', i + 1);
  name = Trim(text.substr(i + 1, close == std::u16string_view::npos ? std::u16string_view::npos : close - i - 1));
  return true;
}

bool CommentLine(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && Blank(text[i])) ++i;
  return i < text.size() && text[i] == u';';
}

// Splits at the first "=", so "a = b = c" gives "a" and "b = c". The views point into text and
// live no longer than it. On "=x" the result is false although both outputs have been set.
bool KeyValueView(std::u16string_view text, std::u16string_view& key, std::u16string_view& value) {
  // A header or a comment is told by its first character after the blanks.
  size_t i = 0;
  while (i < text.size() && Blank(text[i])) ++i;
  if (i < text.size() && (text[i] == u'[' || text[i] == u';')) return false;
  const size_t eq = text.find(u'=');
  if (eq == std::u16string_view::npos) return false;
  key = TrimmedView(text.substr(0, eq));
  value = TrimmedView(text.substr(eq + 1));
  return !key.empty();
}

// "key=value" with the key and the value trimmed; comments and headers are not.
bool KeyValueLine(std::u16string_view text, std::u16string& key, std::u16string& value) {
  // Copies the parts, so the caller may replace the line they came from, as SetValue does.
  std::u16string_view k, v;
  if (!KeyValueView(text, k, v)) return false;
  key = k;
  value = v;
  return true;
}

std::u16string_view TrimmedView(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && Blank(text[b])) ++b;
  while (e > b && Blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::u16string Trim(std::u16string_view text) { return std::u16string(TrimmedView(text)); }

std::u16string Unquote(std::u16string_view value) {
  // One matching pair comes off. The size test keeps a lone quote from being taken as both its own
  // start and end.
  if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
    return std::u16string(value.substr(1, value.size() - 2));
  return std::u16string(value);
}

Document Parse(std::string_view bytes, UINT codePage) {
  Document doc;
  doc.codePage = codePage;
  if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
    doc.encoding = Encoding::Utf16;
    bytes.remove_prefix(2);
    // An odd last byte reads as the unit it becomes once the file is written
    // back (a zero added), so what is read before a rewrite is what is read after.
    std::string padded;
    if (bytes.size() % 2) {
      // padded is declared outside this block because bytes views it until the return.
      padded.assign(bytes);
      padded += '\0';
      bytes = padded;
    }
    size_t start = 0, n = bytes.size();
    while (start < n) {
      // Steps of two from an even start keep to whole units, so a 0x0A that is the high byte of a
      // unit is not taken for a line feed.
      size_t i = start;
      while (i + 1 < n && !(bytes[i] == '\n' && bytes[i + 1] == 0)) i += 2;
      bool found = i + 1 < n;
      size_t stop = found ? i : n;
      // For 61 00 0D 00 0A 00, i is 4, stop drops to 2 and the next line starts at 6. The test
      // against start keeps an empty line from reaching back into the one before.
      if (found && stop >= start + 2 && bytes[stop - 2] == '\r' && bytes[stop - 1] == 0) stop -= 2;
      Line line;
      line.raw.assign(bytes.substr(start, stop - start));
      for (size_t k = 0; k + 1 < line.raw.size(); k += 2)
        line.text += char16_t((unsigned char)line.raw[k] | ((unsigned char)line.raw[k + 1] << 8));
      doc.lines.push_back(std::move(line));
      start = found ? i + 2 : n;
    }
    return doc;
  }
  // Sized once: a settings file has a thousand lines.
  doc.lines.reserve(size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t start = 0;
  // A line feed at the very end starts no further line: "a\n" is one line, and empty input gives
  // none.
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    size_t next = nl == std::string_view::npos ? bytes.size() : nl + 1;
    size_t stop = nl == std::string_view::npos ? bytes.size() : nl;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    Line line;
    line.raw.assign(bytes.substr(start, stop - start));
    line.text = DecodeAnsi(line.raw, codePage);
    doc.lines.push_back(std::move(line));
    start = next;
  }
  return doc;
}

// Every line ends in CR LF here, whatever ended it before, so a last line without an ending gains
// one.
std::string Serialize(const Document& doc) {
  std::string out;
  if (doc.encoding == Encoding::Utf16) {
    out += "\xFF\xFE";
    for (const auto& line : doc.lines) {
      if (line.edited) AppendUnits(out, line.text);
      else out += line.raw;
      AppendUnits(out, u"\r\n");
    }
    return out;
  }
  // Only a reservation: an edited line is counted in units, and its encoded form may be longer.
  size_t size = 0;
  for (const auto& line : doc.lines) size += (line.edited ? line.text.size() : line.raw.size()) + 2;
  out.reserve(size);
  for (const auto& line : doc.lines) {
    out += line.edited ? EncodeAnsi(line.text, doc.codePage) : line.raw;
    out += "\r\n";
  }
  return out;
}

bool Lookup(const Document& doc, std::u16string_view section, std::u16string_view key, std::u16string& value) {
  size_t header, begin, end;
  if (!FindSection(doc, section, header, begin, end)) return false;
  const std::u16string wanted = AsWritten(doc, key);
  std::u16string k, v;
  for (size_t i = begin; i < end; ++i) {
    if (KeyValueLine(doc.lines[i].text, k, v) && EqualsNoCase(k, wanted)) {
      // Quotes come off here, while SectionEntries keeps them.
      value = Unquote(v);
      return true;
    }
  }
  return false;
}

std::vector<std::u16string> SectionNames(const Document& doc) {
  std::vector<std::u16string> names;
  std::u16string name;
  for (const auto& line : doc.lines) {
    if (!HeaderLine(line.text, name)) continue;
    bool seen = false;
    // Twins are listed once, in the spelling of the first.
    for (const auto& n : names) seen = seen || EqualsNoCase(n, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

std::vector<std::u16string> KeyNames(const Document& doc, std::u16string_view section) {
  std::vector<std::u16string> keys;
  size_t header, begin, end;
  if (!FindSection(doc, section, header, begin, end)) return keys;
  std::u16string k, v;
  for (size_t i = begin; i < end; ++i) {
    if (!KeyValueLine(doc.lines[i].text, k, v)) continue;
    bool seen = false;
    for (const auto& n : keys) seen = seen || EqualsNoCase(n, k);
    if (!seen) keys.push_back(k);
  }
  return keys;
}

std::vector<std::u16string> SectionEntries(const Document& doc, std::u16string_view section) {
  std::vector<std::u16string> entries;
  size_t header, begin, end;
  if (!FindSection(doc, section, header, begin, end)) return entries;
  std::u16string k, v;
  for (size_t i = begin; i < end; ++i) {
    const auto& text = doc.lines[i].text;
    // Entries come out with the blanks around "=" removed and with twin keys kept; a line that is
    // no pair is passed on trimmed.
    if (KeyValueLine(text, k, v)) entries.push_back(k + u"=" + v);
    else if (!CommentLine(text) && !Trim(text).empty()) entries.push_back(Trim(text));
  }
  return entries;
}

bool SetValue(Document& doc, std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  size_t header, begin, end;
  if (!FindSection(doc, section, header, begin, end)) {
    doc.lines.push_back(NewLine(u"[" + std::u16string(section) + u"]"));
    doc.lines.push_back(NewLine(std::u16string(key) + u"=" + std::u16string(value)));
    return true;
  }
  const std::u16string wanted = AsWritten(doc, key);
  std::u16string k, v;
  // Stays right after the header when the section has nothing but blank lines.
  size_t insertAt = begin;
  for (size_t i = begin; i < end; ++i) {
    const auto& text = doc.lines[i].text;
    if (KeyValueLine(text, k, v) && EqualsNoCase(k, wanted)) {
      std::u16string updated = k + u"=" + std::u16string(value);
      // False means the line already reads so. Setting a to 1 on "a = 1" does count as a change,
      // since "a=1" is written. Later twins of the key stay as they are, and Lookup reads the
      // first.
      if (updated == text) return false;
      doc.lines[i] = NewLine(std::move(updated));
      return true;
    }
    // Comments count as content, so a new key lands after a trailing comment.
    if (!Trim(text).empty()) insertAt = i + 1;
  }
  // New keys go after the section's last line, before blank lines that part it from the next.
  doc.lines.insert(doc.lines.begin() + long(insertAt), NewLine(std::u16string(key) + u"=" + std::u16string(value)));
  return true;
}

bool DeleteKey(Document& doc, std::u16string_view section, std::u16string_view key) {
  size_t header, begin, end;
  if (!FindSection(doc, section, header, begin, end)) return false;
  bool changed = false;
  const std::u16string wanted = AsWritten(doc, key);
  std::u16string k, v;
  // Backwards, so that an erase moves only lines already visited; with begin 3 and end 5 it visits
  // 4, then 3. All twins go, else Lookup would find the next one.
  for (size_t i = end; i-- > begin;) {
    if (KeyValueLine(doc.lines[i].text, k, v) && EqualsNoCase(k, wanted)) {
      doc.lines.erase(doc.lines.begin() + long(i));
      changed = true;
    }
  }
  return changed;
}

bool DeleteSection(Document& doc, std::u16string_view section) {
  bool changed = false;
  size_t header, begin, end;
  // Every section of that name goes, so no later twin comes to light.
  while (FindSection(doc, section, header, begin, end)) {
    // The header goes too, so each pass shortens the document and the loop ends.
    doc.lines.erase(doc.lines.begin() + long(header), doc.lines.begin() + long(end));
    changed = true;
  }
  return changed;
}

bool ReplaceSection(Document& doc, std::u16string_view section, const std::vector<std::u16string>& entries) {
  size_t header, begin, end;
  std::vector<Line> body;
  for (const auto& e : entries) body.push_back(NewLine(e));
  if (!FindSection(doc, section, header, begin, end)) {
    doc.lines.push_back(NewLine(u"[" + std::u16string(section) + u"]"));
    doc.lines.insert(doc.lines.end(), body.begin(), body.end());
    return true;
  }
  // Comments and blank lines of the section go as well, but its header stays, even when entries is
  // empty. Later sections of the same name are not touched.
  doc.lines.erase(doc.lines.begin() + long(begin), doc.lines.begin() + long(end));
  doc.lines.insert(doc.lines.begin() + long(begin), body.begin(), body.end());
  return true;
}

}  // namespace zolp::profile
