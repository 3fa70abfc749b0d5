// Custom media slots.
#include "persistence/custom_media.h"
#include "settings/build_features.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"

// Tells whether custom media are available and resets the slot fields to their empty state.
int IsCustomMediaSupported(const SettingsContext* ctx) {
  return HasModelCapability(ctx, 1) && IsBuildFeatureEnabled(12) ? 1 : 0;
}

void ResetCustomMedia(SettingsContext* ctx) {
  if (!ctx) return;
  SetOptionChoice(ctx, kField_wdmCustomMediaDataNum, uint32_t(GetOptionValue(ctx, kField_wdmCustomMediaMaxNum)));
  // The difference of the first and last ids is the highest index, so the ids of each field group
  // must be consecutive.
  for (unsigned k = 0; k <= kField_wdmCustomMedia16Quot - kField_wdmCustomMedia1Quot; ++k) {
    SetOptionValue(ctx, uint16_t(kField_wdmCustomMedia1Quot + k), 1);
    if (FieldEntry* name = FindFieldDescriptor(ctx, uint16_t(kField_wdmCustomMedia1Name + k)))
      SetFieldString(ctx, name, u"");
    SetOptionValue(ctx, uint16_t(kField_wdmMedia1NameCharSet + k), 0);
  }
}
