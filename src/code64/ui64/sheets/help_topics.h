// The help topics of the context-help ids: paths into the model's help file.
#pragma once
#include <windows.h>
#include <cstdint>

struct HelpTopicEntry {
  uint16_t helpId;  // 0 ends the table
  uint16_t pad[3];
  const WCHAR* path;
};
static_assert(sizeof(HelpTopicEntry) == 16);

inline constexpr int kHelpTopicRows = 464;

// The 464 rows and the end row.
const HelpTopicEntry* GetHelpTopicTable();
// The path of the first row with the id; null when none has it.
const WCHAR* FindHelpTopicPath(uint16_t helpId);
