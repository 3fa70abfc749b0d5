// zolpres: builds a resource bundle (the data file that stands for a
// resource-only library) from a text source.
//
//   zolpres SOURCE OUTPUT
//
// The source is UTF-8, one resource per line:
//   <id>, <text>          a string of the string table (id 0 to 65535); the
//                         text runs to the end of the line, or is written in
//                         double quotes to keep outer blanks; escapes \n \t
//                         \" and \\ are understood
//   @rcdata <id>, <file>  the bytes of a file (relative to the source's
//                         folder) as RT_RCDATA resource <id> (1 to 65535)
//   @dialog ... @end      a dialog template (RT_DIALOG), see dialog_source.h
//   @page ... @end        a property-sheet page template
//   @bitmap, @icon,       pictures from .bmp files, see picture_source.h
//   @cursor
//   @menu ... @end        a menu (RT_MENU), see menu_source.h
//   @include <file>       the lines of another source (relative to this one's
//                         folder), read in place
//   # or ;                a comment; blank lines are skipped
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "dialog_source.h"
#include "menu_source.h"
#include "modules/resource_bundle.h"
#include "picture_source.h"
#include "resource_bytes.h"
#include "source_text.h"
#include "text/utf.h"

namespace {

// Everything read so far, shared by the main source and its includes, so an id given twice is
// caught across files too. Each map is keyed by resource id, and Build walks it in that order. The
// image and group maps of icons and cursors always hold the same ids.
struct Source {
  std::map<uint32_t, std::u16string> strings;
  std::map<uint32_t, std::string> rcdata;
  std::map<uint32_t, std::string> dialogs;
  std::map<uint32_t, std::string> bitmaps;
  std::map<uint32_t, std::string> icons;         // RT_ICON images
  std::map<uint32_t, std::string> iconGroups;    // RT_GROUP_ICON directories
  std::map<uint32_t, std::string> cursors;       // RT_CURSOR images
  std::map<uint32_t, std::string> cursorGroups;  // RT_GROUP_CURSOR directories
  std::map<uint32_t, std::string> menus;
  // These two keep a half-read block between lines: while one is open, ParseLine hands it each
  // line that is neither blank nor a comment.
  zolpres::DialogSource dialog;
  zolpres::MenuSource menu;
};

constexpr uint32_t kResourceCursor = 1;        // RT_CURSOR
constexpr uint32_t kResourceBitmap = 2;        // RT_BITMAP
constexpr uint32_t kResourceIcon = 3;          // RT_ICON
constexpr uint32_t kResourceMenu = 4;          // RT_MENU
constexpr uint32_t kResourceDialog = 5;        // RT_DIALOG
constexpr uint32_t kResourceGroupCursor = 12;  // RT_GROUP_CURSOR
constexpr uint32_t kResourceGroupIcon = 14;    // RT_GROUP_ICON

using zolpres::ParseId;
using zolpres::Put16;
using zolpres::Trim;

// Appends to out without clearing it, so callers pass an empty string. Quotes inside the text need
// no escape; only one outer pair is removed.
bool Unescape(const std::string& in, std::string& out, std::string& error) {
  std::string text = in;
  // The size test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Steps onto the character after the backslash; the end must be tested before text[i] is read
    // below.
    if (++i == text.size()) {
      error = "a lone \\ ends the text";
      return false;
    }
    switch (text[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: error = std::string("unknown escape \\") + text[i]; return false;
    }
  }
  return true;
}

// "@bitmap <id>, <file>", "@icon <id>, <file> [, <RRGGBB>]" or
// "@cursor <id>, <file>, <x>, <y> [, <RRGGBB>]".
bool ParsePicture(const std::string& line, const std::string& folder, Source& src, std::string& error) {
  // ParseLine calls this only for the three picture prefixes, so the letter after the @ tells them
  // apart, and neither i nor c means a bitmap.
  bool icon = line[1] == 'i', cursor = line[1] == 'c';
  std::vector<std::string> parts;
  std::stringstream ss(line.substr(icon ? 6 : 8));
  for (std::string part; std::getline(ss, part, ',');) parts.push_back(Trim(part));
  uint32_t id = 0, hotX = 0, hotY = 0;
  // Fields required and allowed: 2 and 2 for a bitmap, 2 and 3 for an icon, 4 and 5 for a cursor.
  // The count is tested first below, so parts[2] and parts[3] are read only when they exist.
  size_t fixed = cursor ? 4 : 2, most = icon || cursor ? fixed + 1 : fixed;
  if (parts.size() < fixed || parts.size() > most || !ParseId(parts[0], id) || id == 0 ||
      parts[1].empty() || (cursor && (!ParseId(parts[2], hotX) || !ParseId(parts[3], hotY)))) {
    error = cursor ? "expected @cursor <id>, <file>, <x>, <y> [, <RRGGBB>]"
            : icon ? "expected @icon <id>, <file> [, <RRGGBB>]"
                   : "expected @bitmap <id>, <file>";
    return false;
  }
  // -1 stands for no transparent colour; it cannot clash with a colour, which lies between 0 and
  // 0xFFFFFF.
  long key = -1;
  // The second test keeps bitmaps out: their two fields already equal most, and the last of them
  // is the file name.
  if (parts.size() == most && most > fixed) {
    const std::string& colour = parts.back();
    if (colour.size() != 6 || colour.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      error = "the transparent colour is six hexadecimal digits RRGGBB";
      return false;
    }
    key = std::stol(colour, nullptr, 16);
  }
  std::string dib;
  if (!zolpres::ReadBitmapFile(folder + parts[1], dib, error)) return false;
  if (!icon && !cursor) {
    if (!src.bitmaps.emplace(id, dib).second) {
      error = "bitmap " + std::to_string(id) + " given twice";
      return false;
    }
    return true;
  }
  std::string image, group;
  // ParseId has limited the id and the hot spot to 65535, so the casts to 16 bits lose nothing.
  bool built = cursor ? zolpres::BuildCursor(dib, key, uint16_t(id), uint16_t(hotX), uint16_t(hotY), image, group, error)
                      : zolpres::BuildIcon(dib, key, uint16_t(id), image, group, error);
  if (!built) return false;
  // The group map is the one tested for a repeated id. The image is stored under the same id only
  // after that test, because operator[] would silently replace an earlier one.
  auto& groups = cursor ? src.cursorGroups : src.iconGroups;
  if (!groups.emplace(id, group).second) {
    error = std::string(cursor ? "cursor " : "icon ") + std::to_string(id) + " given twice";
    return false;
  }
  (cursor ? src.cursors : src.icons)[id] = image;
  return true;
}

// Handles one line, in a fixed order: skip blanks and comments, feed an open block, start a block
// or read a picture, and last take the line as @rcdata or a string. A stray @end or an unknown
// directive therefore ends in the id check near the bottom.
bool ParseLine(const std::string& raw, const std::string& folder, Source& src, std::string& error) {
  std::string line = Trim(raw);
  if (line.empty() || line[0] == '#' || line[0] == ';') return true;
  // Must come before the directive tests, so that the lines of an open dialog are not taken for
  // strings or new resources.
  if (src.dialog.Open()) {
    bool done = false;
    uint32_t id = 0;
    std::string bytes;
    if (!src.dialog.Add(line, error, done, id, bytes)) return false;
    // id and bytes are meant only when done is set, so a repeated id shows up at the @end line.
    // Dialogs and pages share this map and therefore one range of ids.
    if (done && !src.dialogs.emplace(id, bytes).second) {
      error = "dialog " + std::to_string(id) + " given twice";
      return false;
    }
    return true;
  }
  if (src.menu.Open()) {
    bool done = false;
    uint32_t id = 0;
    std::string bytes;
    if (!src.menu.Add(line, error, done, id, bytes)) return false;
    if (done && !src.menus.emplace(id, bytes).second) {
      error = "menu " + std::to_string(id) + " given twice";
      return false;
    }
    return true;
  }
  if (line.compare(0, 6, "@menu ") == 0) return src.menu.Begin(line.substr(6), error);
  if (line.compare(0, 8, "@bitmap ") == 0 || line.compare(0, 6, "@icon ") == 0 ||
      line.compare(0, 8, "@cursor ") == 0)
    return ParsePicture(line, folder, src, error);
  if (line.compare(0, 8, "@dialog ") == 0) return src.dialog.Begin(Trim(line.substr(8)), false, error);
  if (line.compare(0, 6, "@page ") == 0) return src.dialog.Begin(Trim(line.substr(6)), true, error);
  bool rcdata = line.compare(0, 8, "@rcdata ") == 0;
  if (rcdata) line = Trim(line.substr(8));
  // Only the first comma separates, so the text may hold more: "7, Yes, all" gives id 7 and the
  // text "Yes, all".
  size_t comma = line.find(',');
  uint32_t id = 0;
  if (comma == std::string::npos || !ParseId(Trim(line.substr(0, comma)), id)) {
    error = "expected \"<id>, <text>\" with an id from 0 to 65535";
    return false;
  }
  std::string value = Trim(line.substr(comma + 1));
  if (rcdata) {
    if (id == 0 || value.empty()) {
      error = "@rcdata needs an id from 1 to 65535 and a file";
      return false;
    }
    // Binary mode keeps the bytes as they are, with no line-end conversion.
    std::ifstream in(folder + value, std::ios::binary);
    if (!in) {
      error = "cannot read " + value;
      return false;
    }
    if (!src.rcdata.emplace(id, std::string(std::istreambuf_iterator<char>(in), {})).second) {
      error = "resource " + std::to_string(id) + " given twice";
      return false;
    }
    return true;
  }
  std::string text;
  if (!Unescape(value, text, error)) return false;
  std::u16string wide = zolp::Utf8ToUtf16(text);
  // Converting back and comparing rejects input that does not survive the trip unchanged.
  if (zolp::Utf16ToUtf8(wide) != text) {
    error = "the text is not UTF-8";
    return false;
  }
  // Build writes the length as a 16-bit count, which a longer text would overflow. A character
  // outside the basic plane takes two units.
  if (wide.size() > 0xFFFF) {
    error = "the text is longer than 65535 units";
    return false;
  }
  if (!src.strings.emplace(id, wide).second) {
    error = "string " + std::to_string(id) + " given twice";
    return false;
  }
  return true;
}

// Works in three passes: collect the rows, give each one its offset, then write header, table and
// data. The rows point into src and blocks, which stay unchanged and alive until the end.
std::string Build(const Source& src) {
  // String blocks: name (id / 16) + 1, sixteen counted strings each.
  std::map<uint32_t, std::string> blocks;
  // Naming the key is enough to create an empty block. Id 35 falls in block (35 >> 4) + 1 = 3,
  // which covers ids 32 to 47.
  for (const auto& [id, text] : src.strings) blocks[(id >> 4) + 1];
  for (auto& [name, data] : blocks) {
    for (uint32_t i = 0; i < 16; ++i) {
      // Turns the block name back into an id: block 3 with i = 3 gives (2 << 4) | 3 = 35.
      auto it = src.strings.find(((name - 1) << 4) | i);
      // An id without a string still gets a zero count, because a string is found by its position
      // among the sixteen.
      std::u16string text = it == src.strings.end() ? std::u16string() : it->second;
      Put16(data, uint16_t(text.size()));
      for (char16_t c : text) Put16(data, uint16_t(c));
    }
  }
  std::vector<std::pair<zolp::BundleEntry, const std::string*>> rows;
  for (const auto& [name, data] : blocks) rows.push_back({{zolp::kResourceString, name, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.dialogs) rows.push_back({{kResourceDialog, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.rcdata) rows.push_back({{zolp::kResourceRcData, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.bitmaps) rows.push_back({{kResourceBitmap, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.icons) rows.push_back({{kResourceIcon, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.iconGroups) rows.push_back({{kResourceGroupIcon, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.cursors) rows.push_back({{kResourceCursor, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.cursorGroups)
    rows.push_back({{kResourceGroupCursor, id, 0, uint32_t(data.size())}, &data});
  for (const auto& [id, data] : src.menus) rows.push_back({{kResourceMenu, id, 0, uint32_t(data.size())}, &data});

  zolp::BundleHeader header{};
  std::memcpy(header.magic, zolp::kBundleMagic, sizeof header.magic);
  header.version = zolp::kBundleVersion;
  header.count = uint32_t(rows.size());
  // Data starts behind the header and the full table, so offsets can be set only once the number
  // of rows is known.
  size_t at = sizeof header + rows.size() * sizeof(zolp::BundleEntry);
  for (auto& row : rows) {
    // Rounds up to a multiple of 4: 101 becomes 104, while 104 stays.
    at = (at + 3) & ~size_t(3);
    row.first.offset = uint32_t(at);
    at += row.second->size();
  }
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  for (const auto& row : rows) out.append(reinterpret_cast<const char*>(&row.first), sizeof row.first);
  for (const auto& row : rows) {
    // Fills the gap before an aligned resource with zeros. This loop must visit the rows in the
    // same order as the offset loop, or data would land at the wrong place.
    out.resize(row.first.offset, '\0');
    out += *row.second;
  }
  return out;
}

// Reads a source file into src, following its @include lines; reports the
// first error with its file and line.
bool ReadSource(const std::string& path, Source& src, int depth) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "zolpres: cannot read " << path << "\n";
    return false;
  }
  size_t slash = path.find_last_of('/');
  // Keeps the slash, so names can simply be appended: "res/app.txt" gives "res/". Without a slash
  // the folder is empty and names are relative to the current directory.
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string line, error;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string trimmed = Trim(line);
    // Includes are followed only between blocks; inside an open dialog or menu the line goes to
    // that block's reader instead.
    if (trimmed.compare(0, 9, "@include ") == 0 && !src.dialog.Open() && !src.menu.Open()) {
      std::string name = Trim(trimmed.substr(9));
      // The main source has depth 0, so eight levels of includes are allowed. The limit also stops
      // a file that includes itself.
      if (name.empty() || depth >= 8) {
        std::cerr << path << ":" << number << ": " << (name.empty() ? "@include needs a file" : "includes nest too deep")
                  << "\n";
        return false;
      }
      // The inner call has already printed its message, so failure is just passed on.
      if (!ReadSource(folder + name, src, depth + 1)) return false;
      continue;
    }
    if (!ParseLine(line, folder, src, error)) {
      std::cerr << path << ":" << number << ": " << error << "\n";
      return false;
    }
  }
  // Tested at the end of each file, so a block opened in an included file must also end there.
  if (src.dialog.Open() || src.menu.Open()) {
    std::cerr << path << ": a dialog or menu lacks its @end\n";
    return false;
  }
  return true;
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failed read or write and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zolpres SOURCE OUTPUT\n";
    return 2;
  }
  Source src;
  // The output is opened only after the whole source has been read, so an error in the source
  // leaves an existing output file untouched.
  if (!ReadSource(argv[1], src, 0)) return 1;
  std::string bundle = Build(src);
  if (bundle.size() > 0xFFFFFFFFu) {
    std::cerr << "zolpres: the bundle is larger than 4 GB\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  // The flush brings out write errors that buffering would otherwise hold back until the stream
  // closes, when nobody checks.
  if (!out.write(bundle.data(), std::streamsize(bundle.size())) || !out.flush()) {
    std::cerr << "zolpres: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
