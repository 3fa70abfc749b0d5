// INI files are outside input (users exchange settings files): parse any bytes,
// query and edit them, and write them back, in both code pages the driver meets.
// A batch's edits through the sections must leave the lines the line edits leave.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "ini/profile_sections.h"
#include "ini/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (UINT codePage : {1252u, 932u}) {
    auto doc = zolp::profile::Parse(bytes, codePage);
    zolp::profile::SectionedDocument sections(zolp::profile::Parse(bytes, codePage));
    auto names = zolp::profile::SectionNames(doc);
    std::u16string value;
    for (const auto& section : names) {
      for (const auto& key : zolp::profile::KeyNames(doc, section)) zolp::profile::Lookup(doc, section, key, value);
      zolp::profile::SectionEntries(doc, section);
    }
    if (!names.empty()) {
      const std::u16string& first = names.front();
      const std::u16string& last = names.back();
      bool same = zolp::profile::SetValue(doc, first, u"Key", u"Value") == sections.SetValue(first, u"Key", u"Value");
      for (const auto& key : zolp::profile::KeyNames(doc, last)) {
        same = same && zolp::profile::SetValue(doc, last, key, u"1") == sections.SetValue(last, key, u"1");
        same = same && zolp::profile::DeleteKey(doc, first, key) == sections.DeleteKey(first, key);
        same = same && zolp::profile::SetValue(doc, first, key, u"2") == sections.SetValue(first, key, u"2");
      }
      same = same && zolp::profile::DeleteSection(doc, last) == sections.DeleteSection(last);
      same = same && zolp::profile::SetValue(doc, last, u"k", u"v") == sections.SetValue(last, u"k", u"v");
      if (!same || zolp::profile::Serialize(doc) != zolp::profile::Serialize(sections.Take())) abort();
    }
    auto again = zolp::profile::Parse(zolp::profile::Serialize(doc), codePage);
    (void)again;
  }
  return 0;
}
