// The printable area of the current paper. The page tables of the
// description are read with the paper geometry; until then no paper has
// printable-area values.
#include "description/printable_area.h"

int GetPrintableAreaOfCurrentPaper(SettingsContext* ctx, int32_t out[2]) { return 0; }
