// INI files are outside input (users exchange settings files): parse any bytes,
// query and edit them, and write them back, in both code pages the driver meets.
#include <cstdint>
#include <string_view>
#include "profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (UINT codePage : {1252u, 932u}) {
    auto doc = zolp::profile::Parse(bytes, codePage);
    auto names = zolp::profile::SectionNames(doc);
    std::u16string value;
    for (const auto& section : names) {
      for (const auto& key : zolp::profile::KeyNames(doc, section)) zolp::profile::Lookup(doc, section, key, value);
      zolp::profile::SectionEntries(doc, section);
    }
    if (!names.empty()) {
      zolp::profile::SetValue(doc, names.front(), u"Key", u"Value");
      zolp::profile::DeleteSection(doc, names.back());
    }
    auto again = zolp::profile::Parse(zolp::profile::Serialize(doc), codePage);
    (void)again;
  }
  return 0;
}
