// Public DEVMODE merge. The members are taken as the incoming dmFields
// selects them; their checks against the option model, the mapping onto the
// private options and the derived settings come with the public-merge rules.
#include "settings/public_devmode_merge.h"
#include <cstddef>
#include <cstring>
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

namespace {

// Ties a dmFields bit to the bytes it governs, so one loop can copy both the 2-byte members and
// the form name.
struct PublicMember {
  DWORD field;  // DM_ bit
  size_t offset;
  size_t size;
};

constexpr PublicMember kPublicMembers[] = {
    {DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation), 2},
    {DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize), 2},
    {DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength), 2},
    {DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth), 2},
    {DM_SCALE, offsetof(DEVMODEW, dmScale), 2},
    {DM_COPIES, offsetof(DEVMODEW, dmCopies), 2},
    {DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource), 2},
    {DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality), 2},
    {DM_COLOR, offsetof(DEVMODEW, dmColor), 2},
    {DM_DUPLEX, offsetof(DEVMODEW, dmDuplex), 2},
    {DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution), 2},
    {DM_TTOPTION, offsetof(DEVMODEW, dmTTOption), 2},
    {DM_COLLATE, offsetof(DEVMODEW, dmCollate), 2},
    {DM_FORMNAME, offsetof(DEVMODEW, dmFormName), sizeof(DEVMODEW::dmFormName)},
};

}  // namespace

void MergePublicDevmodeFields(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext*) {
  if (!settings || !incoming) return;
  for (const PublicMember& m : kPublicMembers) {
    // A DEVMODE from an older caller can be shorter than the current structure, so a member must
    // lie wholly within dmSize. dmCollate ends at byte 102: with a dmSize of 100 it is skipped
    // even when DM_COLLATE is set.
    if (!(incoming->dmFields & m.field) || m.offset + m.size > incoming->dmSize) continue;
    std::memcpy(reinterpret_cast<BYTE*>(settings) + m.offset, reinterpret_cast<const BYTE*>(incoming) + m.offset,
                m.size);
    // Bits are added and not cleared, so a member the incoming DEVMODE leaves out keeps its value
    // and its bit.
    settings->dmFields |= m.field;
  }
}

void MapPublicFieldsToOptions(DEVMODEW*, const DEVMODEW*, SettingsContext*) {}

void RecomputeDerivedSettings(SettingsRecord* record, SettingsContext* ctx, int) {
  if (record) SyncDevmodeDuplex(reinterpret_cast<DEVMODEW*>(record->bytes), ctx);
}

void SyncDevmodeDuplex(DEVMODEW* devmode, SettingsContext* ctx) {
  if (!devmode || !ctx) return;
  // The duplex options come through the context, while orientation and the present dmDuplex come
  // from the DEVMODE. Switched-off duplex is settled first and overrides the duplex type.
  if (GetOptionValue(ctx, kField_zdmFuncSelectDuplex) == 0) {
    devmode->dmDuplex = DMDUP_SIMPLEX;
    return;
  }
  // With this option set, a DEVMODE that is not already duplex is left as it is, so simplex stays
  // simplex whatever the duplex type says.
  if (GetOptionValue(ctx, kField_wdmCustomFunc0) != 0 && devmode->dmDuplex != DMDUP_VERTICAL &&
      devmode->dmDuplex != DMDUP_HORIZONTAL)
    return;
  uint64_t type = GetOptionValue(ctx, kField_zdmDuplexType);
  bool landscape = devmode->dmOrientation == DMORIENT_LANDSCAPE;
  // Landscape swaps the two duplex modes. Type 17 gives DMDUP_HORIZONTAL in portrait and
  // DMDUP_VERTICAL in landscape; a type not named here, such as 2, gives the reverse. Any
  // orientation other than landscape counts as portrait.
  if (type == 0) devmode->dmDuplex = DMDUP_SIMPLEX;
  else if (type == 1 || type == 17 || type == 20) devmode->dmDuplex = landscape ? DMDUP_VERTICAL : DMDUP_HORIZONTAL;
  else devmode->dmDuplex = landscape ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
}
