// Capability queries over the option model.
#include "description/capability_queries.h"

#include "settings/static_tables.h"

const ResolutionEntry* FindResolutionEntry(uint32_t code) {
  if (code == 0) return nullptr;
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}
