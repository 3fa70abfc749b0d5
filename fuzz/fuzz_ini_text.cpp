// INI files are outside input (users exchange settings files): parse any bytes,
// query and edit them, and write them back, in both code pages the driver meets.
// A batch's edits through the sections must leave the lines the line edits
// leave, and a read answered from the writes and the bytes as their base must
// find what the written lines give.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>
#include "ini/profile_codepage.h"
#include "ini/profile_pending.h"
#include "ini/profile_sections.h"
#include "ini/profile_text.h"

namespace {

// Reads of the keys of the first section, and of a new one, after a few
// writes: answered from the writes with the bytes as base, against the lines
// the writes leave once written and read back.
void CheckReadsAfterWrites(std::string_view bytes) {
  using namespace zolp::profile;
  const UINT codePage = AnsiCodePage();
  const std::string base(bytes);
  Document doc = Parse(base, codePage);
  // A name with a zero in it cannot reach a call that takes zero-ended text.
  auto callable = [](const std::u16string& name) { return name.find(u'\0') == std::u16string::npos; };
  std::vector<std::u16string> names = SectionNames(doc);
  std::erase_if(names, [&](const std::u16string& name) { return !callable(name); });
  if (names.empty()) return;
  const std::u16string first = names.front(), last = names.back();
  std::vector<std::u16string> keys = KeyNames(doc, first);
  std::erase_if(keys, [&](const std::u16string& key) { return !callable(key); });
  // A few of each: every read parses the base again.
  if (names.size() > 8) names.resize(8);
  if (keys.size() > 8) keys.resize(8);
  keys.push_back(u"Key");
  const std::u16string lastKey = keys.front();
  const char16_t lines[] = u"Key=entry\0; note\0";
  const ZOLP_PROFILE_WRITE writes[] = {{first.c_str(), u"Key", u"V a", nullptr},
                                       {last.c_str(), lastKey.c_str(), nullptr, nullptr},
                                       {u"New", nullptr, nullptr, lines},
                                       {first.c_str(), lastKey.c_str(), u"2", nullptr}};
  SectionedDocument sections(Parse(base, codePage));
  sections.SetValue(first, u"Key", u"V a");
  sections.DeleteKey(last, lastKey);
  sections.ReplaceSection(u"New", {u"Key=entry", u"; note"});
  sections.SetValue(first, lastKey, u"2");
  const Document written = Parse(Serialize(sections.Take()), codePage);
  names.push_back(u"New");
  for (const std::u16string& section : names)
    for (const std::u16string& key : keys) {
      bool found = false;
      std::u16string value, expected;
      if (ReadAfterWrites(&base, writes, 4, section, key, found, value) != PendingRead::Answered) continue;
      if (Lookup(written, section, key, expected) != found || (found && value != expected)) abort();
    }
}

}  // namespace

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
  CheckReadsAfterWrites(bytes);
  return 0;
}
