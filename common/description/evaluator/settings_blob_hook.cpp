// Whether the settings blob is wanted in the print stream.
#include "description/evaluator/settings_blob_hook.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

// Hook fields other than this one answer 0 before a setting is read.
int IsSettingsBlobWanted(SettingsContext* ctx, uint16_t fieldId) {
  if (fieldId != kField_wdmJudgeHookCore00 || !ctx) return 0;
  // The front function and the pass-through field are tested by single bits, the last two by their
  // low byte, so higher bits there do not count.
  return (GetOptionValue(ctx, kField_zdmFrontFunc) & 0x100) && GetOptionValue(ctx, kField_zdmAPIUseFlag) == 0 &&
                 !(GetOptionValue(ctx, kField_zdmLiaset) & 1) && (GetOptionValue(ctx, kField_zdmPreviewPrint) & 0xFF) &&
                 (GetOptionValue(ctx, kField_zdmTAInstalled) & 0xFF)
             ? 1
             : 0;
}
