// INI files are outside input: section lookup and key scans over any bytes
// stay inside the image, and the length-bounded lookup inside its length.
#include <cstddef>
#include <cstdint>
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_text_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bounded lookup reads exactly the given bytes.
  std::string bounded(reinterpret_cast<const char*>(data), size);
  DWORD length = 0;
  persistence::FindSectionInIniImage("P,1,", bounded.data(), DWORD(bounded.size()), &length);
  persistence::FindSectionInIniImage("", bounded.data(), DWORD(bounded.size()), &length);
  // A set's own bytes, a header glued to zero bytes: the set stays inside them.
  if (const char* set = persistence::FindSetInIniBytes("P,1,", bounded.data(), DWORD(bounded.size()), &length))
    if (size_t(set - bounded.data()) + length > bounded.size()) __builtin_trap();
  // The image engine reads a zero-terminated image, as LoadIniImage makes it.
  std::string image = bounded + '\0';
  for (const char* name : {"P,1,", "A", ""}) {
    const char* section = persistence::FindSectionInImage(image.c_str(), name);
    if (!section) continue;
    DWORD position = 0;
    std::string_view value;
    for (const char* key : {"K1", "k2", "", "K1", "Z"}) persistence::ScanSectionForKey(section, key, &position, &value);
  }
  DWORD count = 0;
  for (const char* p = image.c_str(); *p;) p = SkipTextLine(p, &count);
  return 0;
}
