// The printable area of the current paper: the left and top of the
// description's printable area for the paper setting's choice.
#include "description/geometry/printable_area.h"
#include "description/geometry/page_geometry.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

int GetPrintableAreaOfCurrentPaper(SettingsContext* ctx, int32_t out[2]) {
  if (!ctx || !ctx->optionModel || !out) return 0;
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_dmPaperSize);
  if (!entry) return 0;
  PaperRect rect{};
  PaperPair size{};
  if (!GetPaperPrintableArea(ctx, &rect, &size, GetFieldChoice(ctx, entry))) return 0;
  out[0] = rect.left;
  out[1] = rect.top;
  return 1;
}
