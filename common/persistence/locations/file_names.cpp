// File-name parsing and extension replacement. Pure text work: no file is
// touched, and every result points into (or is bounded by) the caller's text.
#include <string>
#include "persistence/locations/settings_locations.h"
#include "settings/text/wide_text.h"

// Splits a path at its last backslash and the name behind it at its dots. FindFileName is the base
// of the stem and extension searches, and ReplaceFileExtension builds on the latter to swap the
// text after the last dot. The optional counts give lengths, since a stem is not zero-ended at its
// dot.
const WCHAR* FindFileName(const WCHAR* path) {
  if (!path) return nullptr;
  const WCHAR* slash = WideFindLast(path, u'\\');
  return slash ? slash + 1 : path;
}

const WCHAR* FindFileExtension(const WCHAR* path, DWORD* count) {
  if (count) *count = 0;
  if (!path) return nullptr;
  const WCHAR* name = FindFileName(path);
  if (!*name) return path;
  const WCHAR* dot = WideFindLast(name, u'.');
  // Without a dot the name itself comes back with count 0, so the count tells whether an extension
  // exists.
  if (!dot) return name;
  if (count) *count = DWORD(WideLength(dot + 1));
  return dot + 1;
}

// The stem ends at the first dot while the extension starts after the last: "a.b.c" has stem "a"
// and extension "c".
const WCHAR* FindFileStem(const WCHAR* path, DWORD* count) {
  if (count) *count = 0;
  if (!path) return nullptr;
  const WCHAR* name = FindFileName(path);
  if (!*name) return path;
  DWORD n = 0;
  while (name[n] && name[n] != u'.') ++n;
  if (count) *count = n;
  return name;
}

int HasShortExtension(const WCHAR* path) {
  DWORD stem = 0, ext = 0;
  if (!FindFileStem(path, &stem) || stem == 0) return 0;
  FindFileExtension(path, &ext);
  // "data.ini" passes and "data.json" does not; ".ini" has already failed for its empty stem.
  return ext >= 1 && ext <= 3;
}

// "C:name" is not absolute, as it depends on the drive's current directory.
int IsAbsolutePath(const WCHAR* path) {
  if (!path) return 0;
  if (path[0] == u'\\' && path[1] == u'\\') return 1;
  bool letter = (path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z');
  return letter && path[1] == u':' && path[2] == u'\\';
}

// The source may be the destination itself: the work is done on a copy.
WCHAR* ReplaceFileExtension(WCHAR* dest, const WCHAR* source, const WCHAR* extension, DWORD capacity) {
  if (!dest || capacity == 0) return nullptr;
  if (!source || !*source) {
    dest[0] = 0;
    return nullptr;
  }
  std::u16string text(source);
  const WCHAR* cut = FindFileExtension(text.c_str(), nullptr);
  // The dot stays in the text, so the extension is passed without one.
  text.resize(size_t(cut - text.c_str()));
  text += extension ? extension : u"";
  return WideCopy(dest, capacity, text.c_str()) ? dest : nullptr;
}

WCHAR* SetSettingFileExtension(WCHAR* dest, const WCHAR* source, DWORD capacity) {
  return ReplaceFileExtension(dest, source, kSettingFileExtension, capacity);
}

WCHAR* SetQualityFileExtension(WCHAR* dest, const WCHAR* source, DWORD capacity) {
  return ReplaceFileExtension(dest, source, kQualityFileExtension, capacity);
}
