// Capability queries over the option model: what the printer description
// offers, minus what the constraints currently disable, in the layouts of the
// Windows device-capability answers.
//
// The list operations answer the number of items, or -1 when the option is
// missing, of the wrong type, without values, a value lacks its value-name row
// or field value, or no value is offered; a null buffer asks for the count
// alone. A buffer holds as many items as the count query answered.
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

// Paper sources (DC_BINS): the field values of the offered dmDefaultSource
// values; fieldId is ignored. A module answering event 33 offers every source.
int CollectOfferedValueIds(SettingsContext* ctx, uint16_t* out, uint16_t fieldId);
// Paper source names (DC_BINNAMES): the same sources, one cleared slot of
// `width` characters each holding the value's resource string; needs no
// value-name row.
int CollectOfferedValueTexts(SettingsContext* ctx, WCHAR* out, int width, uint16_t fieldId);
// dmPaperSize: the paper codes of the offered papers (DC_PAPERS); any other
// field: the field values of all values of its PickOne option.
int CollectOfferedFieldValues(SettingsContext* ctx, uint16_t* out, uint16_t fieldId);
// The names of the same selection in cleared slots of `width` characters
// (DC_PAPERNAMES): registered user sizes by their user-given names, the others
// by resource string.
int CollectPaperNamesWithUserSizes(SettingsContext* ctx, WCHAR* out, int width, uint16_t fieldId);
// The user-given name of a user-size slot into `out` (`width` characters,
// terminated, cut to fit); the empty text for a slot out of range.
void CopyUserSizeName(SettingsContext* ctx, int slot, WCHAR* out, int width);
// Width and length in tenths of a millimetre of the same selection, two 32-bit
// values per paper (DC_PAPERSIZE); user sizes and the free size from their
// slots, rounded up.
int GetPaperSizeList(SettingsContext* ctx, int32_t* out, uint16_t fieldId);
// The smallest (kind 4) or largest (other kinds) free paper in tenths of a
// millimetre, clamped to the free-size ranges, written as {width, length}
// when out is not null (DC_MINEXTENT, DC_MAXEXTENT); length * 65536 + width.
int32_t GetPaperExtent(SettingsContext* ctx, int16_t* out, int kind);
// The same extent as 32-bit {width, length} (kind 0 smallest, other largest); 1.
int32_t GetPaperExtentLong(SettingsContext* ctx, int32_t* out, int kind);
// The model's landscape rotation (DC_ORIENTATION).
int GetLandscapeRotation(SettingsContext* ctx);
// The maximum of the dmCopies numeric option, else the model's maximum copies.
int32_t GetMaxCopies(SettingsContext* ctx);
// Minimum and maximum of zdmScaleH and zdmScaleV, each out {horizontal,
// vertical} or null; 1, or 0 when both outs are null or either option is
// missing, not numeric or without data.
int GetScaleRanges(SettingsContext* ctx, int16_t* minimums, int16_t* maximums);
// Minimum and maximum in 1200-dpi dots of a pair of numeric options: each out
// that is not null is filled; 1, or 0 when all four are null or an option a
// requested out needs is missing, not numeric or without data (outs of the
// first option already filled stay filled).
int GetShiftMarginRanges(SettingsContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY);
int GetOddEvenMarginRanges(SettingsContext* ctx, int32_t* minOdd, int32_t* maxOdd, int32_t* minEven,
                           int32_t* maxEven);
int GetCreepMarginRanges(SettingsContext* ctx, int32_t* minInside, int32_t* maxInside, int32_t* minOutside,
                         int32_t* maxOutside);
// The 32-bit field values of the offered values of a PickOne option.
int GetEnabledOptionValues(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId);
int GetOfferedValueCount(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId);
// 1 when the field has an option node that is not of an unknown type.
int IsOptionPresent(SettingsContext* ctx, void* ignored, uint16_t fieldId);
// 1 when a duplex unit is installed (zdmSourceOptionTypeDuplex non-zero).
int IsDuplexUnitInstalled(SettingsContext* ctx);

// Item forms of the resolution list.
constexpr int kResolutionItemPair = 0;  // two 32-bit values {x dpi, y dpi}
constexpr int kResolutionItemCode = 1;  // one 32-bit resolution code
// The offered resolutions (DC_ENUMRESOLUTIONS) of zdmDstResolutionW, or of
// zdmDstResolutionBoth when the first is numeric. Never fails: without a
// usable option the count is 1 and the item the model's default resolution.
int EnumResolutions(SettingsContext* ctx, int32_t* buffer, int mode);
// EnumResolutions in the calling library's item form: pairs in the user-
// interface and graphics libraries, codes in the settings library.
int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer);
