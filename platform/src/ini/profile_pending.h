// What a read of one key finds after a batch of private-profile writes,
// worked out from the writes alone (internal): a saver that keeps its writes
// for one rewrite of the file reads what it wrote without writing it first.
#pragma once
#include <string>
#include <string_view>
#include "zolp_profile_writes.h"

namespace zolp::profile {

enum class PendingRead {
  FromFile,    // no write can change what the read finds: the file answers
  Answered,    // a write (or the base) answers: found and value say what
  WriteFirst,  // a write could start, end or move a section: write, then read
};

// base: the content the writes start from in place of the file, or null.
// found: the key is there (value is its value as a read returns it); else
// the read gives its default.
PendingRead ReadAfterWrites(const std::string* base, const ZOLP_PROFILE_WRITE* writes, DWORD count,
                            std::u16string_view section, std::u16string_view key, bool& found,
                            std::u16string& value);

}  // namespace zolp::profile
