// The custom paper size limits of each tray and orientation.
#pragma once
#include <cstdint>
#include "settings/catalogue/static_tables.h"

struct SettingsContext;

// 1 and the limits in 1200-dpi dots narrowed to whole display units, or 0
// (outputs untouched) when no row has the tray and orientation.
int GetCustomPaperSizeLimits(SettingsContext* ctx, uint32_t tray, uint32_t orientation, int32_t* maximum,
                             int32_t* minimum, int isLength);
// The widest range any row allows, in 1200-dpi metric dots: a size that comes
// from outside the sheets is kept within it.
void GetCustomPaperSizeEnvelope(int32_t* lengthMax, int32_t* lengthMin, int32_t* widthMax, int32_t* widthMin);
struct ControlRecord;
struct PageRecord;
// The limits for the tray and orientation of the free-size dialog being
// shown; 0 when the page or the control is not a free-size one.
int GetFreeSizeControlLimits(SettingsContext* ctx, const ControlRecord* control, int32_t* maximum, int32_t* minimum);
// The model's own size-limit table; none in this build.
const CustomSizeLimitEntry* FindModelSizeLimitTable(SettingsContext* ctx);
// The first usable length (2682 to 2684) or width (2689 to 2691) edit box of
// the page, or null.
ControlRecord* FindActiveFreeSizeEditControl(SettingsContext* ctx, const PageRecord* page, int isLength);
// Keeps the inch fields in range of the boxes shown.
void SyncCustomPaperInchSize(SettingsContext* ctx);
