/*
 * Builds a constant table of help ids and topic paths from the .def rows and searches it linearly
 * up to its end row.
 */
#include "ui64/sheets/help_topics.h"
#include <iterator>

namespace {

constexpr HelpTopicEntry kHelpTopics[] = {
#define ZOLP_HELP_TOPIC(helpId, path) {helpId, {}, path},
#include "ui64/sheets/help_topics.def"
#undef ZOLP_HELP_TOPIC
    {0, {}, nullptr},
};
// A row added or removed in the .def stops the build until kHelpTopicRows agrees.
static_assert(std::size(kHelpTopics) == kHelpTopicRows + 1);

}  // namespace

const HelpTopicEntry* GetHelpTopicTable() { return kHelpTopics; }

const WCHAR* FindHelpTopicPath(uint16_t helpId) {
  if (helpId == 0) return nullptr;
  for (const HelpTopicEntry* row = kHelpTopics; row->helpId; ++row)
    if (row->helpId == helpId) return row->path;
  return nullptr;
}
