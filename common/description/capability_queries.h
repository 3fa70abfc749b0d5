// Capability queries over the option model. The list operations answer the
// number of items, or -1 when the option is missing, of the wrong type,
// without values, a value lacks its field value, or no value is offered; a
// null buffer asks for the count alone.
#pragma once
#include <cstdint>

struct ResolutionEntry;
struct SettingsContext;

// The resolution table's row of a code; none for 0 or an unknown code.
const ResolutionEntry* FindResolutionEntry(uint32_t code);
// The code of the first row with both values; 0 when either is 0 or none.
uint16_t FindResolutionPair(uint16_t xDpi, uint16_t yDpi);
// The code of the first row whose x dpi equals; 0 if none.
uint16_t FindResolutionCodeByDpi(uint16_t dpi);
// The code of the first row after code's row whose x dpi equals; 0 if none.
uint16_t FindNextResolutionCodeByDpi(uint16_t dpi, uint16_t code);

// Paper sources (DC_BINS): the field values of the offered dmDefaultSource values.
int CollectOfferedValueIds(SettingsContext* ctx, uint16_t* buffer, uint16_t fieldId, uint16_t ignored);
// dmPaperSize: the paper codes of the offered papers (DC_PAPERS); any other
// field: the field values of all values of its PickOne option.
int CollectOfferedFieldValues(SettingsContext* ctx, uint16_t* buffer, uint16_t fieldId);
// The 32-bit field values of the offered values of a PickOne option.
int GetEnabledOptionValues(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId);
int GetOfferedValueCount(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId);
// The model's landscape rotation (DC_ORIENTATION).
int GetLandscapeRotation(SettingsContext* ctx);
// 1 when the field has an option node that is not of an unknown type.
int IsOptionPresent(SettingsContext* ctx, uint16_t ignored, uint16_t fieldId);
// 1 when a duplex unit is installed (zdmSourceOptionTypeDuplex non-zero).
int IsDuplexUnitInstalled(SettingsContext* ctx);
// The offered resolutions of zdmDstResolutionW; with a buffer each is written
// as two 32-bit values {horizontal, vertical}. The count, or -1.
int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer);
