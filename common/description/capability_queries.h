// Capability queries over the option model. The list operations answer the
// number of items, or -1 when the option is missing, of the wrong type,
// without values, a value lacks its field value, or no value is offered; a
// null buffer asks for the count alone.
#pragma once
#include <windows.h>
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
// The offered resolutions: mode 1 one resolution code per item, mode 0 one
// pair {x dpi, y dpi} per item. When the description gives none, one item of
// the model's default resolution. The count.
int EnumResolutions(SettingsContext* ctx, int32_t* buffer, int mode);

// Paper-source names: one cleared slot of `width` characters per offered
// source of dmDefaultSource, the resource string of the value's choice.
int CollectOfferedValueTexts(SettingsContext* ctx, WCHAR* buffer, int width, uint16_t ignored);
// The names of the offered papers (DC_PAPERNAMES); registered user sizes by
// their user-given names, the others by resource string.
int CollectPaperNamesWithUserSizes(SettingsContext* ctx, WCHAR* buffer, int width, uint16_t fieldId);
// Width and length of the offered papers in tenths of a millimetre, two
// 32-bit values per paper (DC_PAPERSIZE); user sizes from their slots.
int GetPaperSizeList(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId);
// The smallest (kind 4) or largest (other kinds) free paper in tenths of a
// millimetre, clamped to the free-size ranges; length * 65536 + width.
int32_t GetPaperExtent(SettingsContext* ctx, int16_t* buffer, int kind);
// The same as two 32-bit values (kind 0 smallest, other largest); 1.
int32_t GetPaperExtentLong(SettingsContext* ctx, int32_t* buffer, int kind);
// The maximum of the dmCopies range, else the model's maximum copy count.
int32_t GetMaxCopies(SettingsContext* ctx);
// Minimum and maximum of zdmScaleH and zdmScaleV, horizontal then vertical;
// 1, or 0 when both outs are null or an option is missing or not a range.
int GetScaleRanges(SettingsContext* ctx, int16_t* minimums, int16_t* maximums);
// Ranges in 1200-dpi dots of zdmShiftMarginX/Y, zdmMarginOdd/Even and
// zdmCreepMarginInside/Outside: each out that is not null is filled; 1, or 0
// when all outs are null or an option a requested out needs is missing or
// not numeric (outs of the first option already filled stay filled).
int GetShiftMarginRanges(SettingsContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY);
int GetOddEvenMarginRanges(SettingsContext* ctx, int32_t* minOdd, int32_t* maxOdd, int32_t* minEven,
                           int32_t* maxEven);
int GetCreepMarginRanges(SettingsContext* ctx, int32_t* minInside, int32_t* maxInside, int32_t* minOutside,
                         int32_t* maxOutside);
