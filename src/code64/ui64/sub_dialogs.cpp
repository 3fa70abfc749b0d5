// Sub-dialogs. Until the sheets' sub-dialogs exist none is shown, and none
// reports acceptance.
#include "ui64/sub_dialogs.h"
#include "settings/context.h"

int OpenSubDialog(SettingsContext* ctx, int, int, void*) {
  if (ctx && ctx->workArea) ctx->workArea->subDialogResult = 0;
  return 0;
}
