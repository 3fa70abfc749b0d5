// Handlers that the status-item and capability tables name.
#pragma once
#include <cstddef>
#include "exclude/entry/query_api.h"

// The common value record of the one-setting items: 32 bytes, its on/off
// switch in the word at byte 28.
constexpr int kValueRecordSize = 32;
// The last word of the record, as 28 + 4 = 32. Handlers that use it take 0 as a request to switch
// the function off.
constexpr size_t kSwitchWord = 28;
// The preset and preset-file records (824 bytes) hold the preset's name and
// comment at the same places.
constexpr size_t kPresetNameAt = 264, kPresetNameBytes = 37;
// The comment follows the name directly, as 264 + 37 = 301, and ends at 301 + 513 = 814, inside
// the 824 bytes. A change to the name's length has to move this offset too.
constexpr size_t kPresetCommentAt = 301, kPresetCommentBytes = 513;

// Items that carry one setting in the common 32-byte value record.
int SetSingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifySingleSettingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                            int32_t versionMode);
int GetSingleSettingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// Records need no check after the set.
int AlwaysVerified(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);

// Status items 1 to 15.
int SetPresetFileItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetPresetFileItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetPaperSizeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetOutputPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                           int32_t versionMode);
int VerifyOutputPaperSizeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                              int32_t versionMode);
int GetOutputPaperSizeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetJobTypeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyJobTypeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetJobTypeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The record holds the type at byte 4, the scales at 8 and 12 and, from version 2, the centering
// at 16. Returns 1 when stored and -1 when refused, and a refused record changes no setting.
int SetScalingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// To be called after the set with the same record. A record that asks for off passes without a
// look at the settings; otherwise the switch must be on and the stored type must equal the
// record's.
int VerifyScalingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Fills the record from the settings and returns its size; a null record just returns 32. The
// scales are reported for every type, and centering only from version 2. For type 2 the call also
// sends a setting notification, so it is more than a plain read.
int GetScalingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The record holds the cover type at byte 4 and the tray at byte 8. The pair has to work together,
// so a type and a tray that are both selectable alone can still be refused. The trial for this
// writes to the settings for a moment, then puts the DEVMODE part back.
int SetCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Unlike the sort and N-up checks this one compares the type and the tray exactly, so a value that
// was changed after the set gives -1.
int VerifyCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Reports the stored type and tray even while covers are off. The caller has to read the switch
// word to know whether they apply.
int GetCoverItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// Uses the same record layout as covers: type, tray and switch. The type must be selectable and
// also an available choice; no trial on the settings is made.
int SetMarkPaperItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Returns 1 for an off record, and otherwise only if the switch is on and both type and tray were
// kept as asked.
int VerifyMarkPaperItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// A null record returns 32 and reads no setting. Otherwise type, tray and switch are copied out as
// stored.
int GetMarkPaperItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The record holds the layout type at byte 4 and, from version 2, the line at byte 8. The set may
// also change the N-up kind, which the record does not carry: it is derived from the type.
int SetNupItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Success does not prove that the type was kept. It means that the switch is on and, for a version
// 2 record whose type takes a line, that the line is the one asked for.
int VerifyNupItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Fails with the record-version code when the version is above the interface's, also for a null
// record. The line is written only from version 2, so an older caller's word at byte 8 stays as it
// was.
int GetNupItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The record holds the type at byte 4 and the odd and even margins at bytes 8 and 12, in tenths of
// a millimetre. For a type with margins the set also switches the margin function on, so it
// reaches beyond duplex. There is no verify handler of its own; VerifySwitchOn serves item 15.
int SetDuplexItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// The margins come back in tenths of a millimetre, and both are 0 while the margin switch is off,
// even if widths are stored. They pass through whole dots on the way, so a caller should allow for
// rounding when comparing them with what was set.
int GetDuplexItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The item has a switch field and the record's switch word is 0 or the
// switch field is set (items 15, 18, 20, 21 and 51).
int VerifySwitchOn(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);

// Watermarks: item 16 defines the query interface's stamp slot, item 17
// selects the stamp a job prints, item 55 sets the anti-copy pattern.
int SetStampItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetStampItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetStampSelectionItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetStampSelectionItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The number is one of the stored stamps that capability 32 lists (code 100
// when the list cannot be held).
bool IsListedStampNumber(SettingsContext* ctx, uint32_t number);
// Copies stored stamp `number` (1-based) into slot 256, leaving the settings
// as they were; 1, or -1 with code 100 when the slot could not be written.
int CopyStampToApiSlot(SettingsContext* ctx, uint32_t number);
int SetCopyProtectItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyCopyProtectItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetCopyProtectItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// The job's user and authentication: user ID (26), miscellaneous values
// (50), authentication mode (54), user name and password (59), mode and
// network key (60).
int SetUserIdItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetUserIdItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetMiscValuesItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyMiscValuesItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetMiscValuesItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int GetAuthenticationModeItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetAuthenticationAccountItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                                 int32_t versionMode);
int GetAuthenticationAccountItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetAuthenticationModeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                              int32_t versionMode);
int VerifyAuthenticationModeItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                                 int32_t versionMode);
int GetAuthenticationNetworkItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// Presets (56), tray paper limits (63) and chapters (67).
int SetPresetItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyPresetItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetPresetItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int GetTrayLimitsItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetChapterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyChapterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetChapterItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// Item 61, load-share mode.
int SetLoadShareItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyLoadShareItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetLoadShareItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// Status items of finishing and page layout.
int SetSortItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Fails for an item without a switch field. Success does not confirm the sort type, so a caller
// that needs the exact type must read it back with GetSortItem.
int VerifySortItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Returns 32 for a null record and -1 with the record-version code for a version above the
// interface's. From version 2 it also reports the separation sheet and its cycle at bytes 8 and
// 12.
int GetSortItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// One handler for several functions: the id picks both the type field and the switch field. The
// type is tried with the function switched on, which can touch the work blocks even when the
// record is then refused.
int SetFinishingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Takes no notice of the version. The id must be one the set handler serves, as it selects the
// fields to read in the same way.
int GetFinishingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The record holds the type at byte 4, the sub-type at 8 and the punch and corner flags at 12. It
// does not use the switch word: off is asked for with type 255, so a record of zeros is a request
// for type 0, not for off.
int SetFoldingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Confirms the folding switch alone. Type 255 passes at once for an item with a switch field, and
// an item without one gives -1.
int VerifyFoldingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Reports type 255 while folding is off, so the record can be given back to SetFoldingItem and
// means off again. The switch word at byte 28 is not written.
int GetFoldingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The on word is at byte 4 and the orientation at byte 8; byte 28 is not used. Switching off keeps
// the stored orientation, and switching on checks both words before either is written.
int SetManualTrayOrientationItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// The on word must match in both directions, so an off record fails while the setting is still on.
// Most other items accept an off record without looking.
int VerifyManualTrayOrientationItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Copies both fields as stored, so an orientation can be reported although the on word is 0.
int GetManualTrayOrientationItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// The record holds one mode from 0 to 2 at byte 4. Any other paper than index paper is refused
// with the out-of-range code; a mode above 2 is refused without setting a code here.
int SetIndexPaperItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Turns modes 0 to 2 back into the two switches and compares both, so mode 1 fails if the shift is
// still on.
int VerifyIndexPaperItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Builds the mode from the two switches: 0 without rotation, 1 with rotation alone, 2 with
// rotation and shift. Byte 4 is the one word written.
int GetIndexPaperItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetBackCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyBackCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetBackCoverItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetReverseCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyReverseCoverItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetReverseCoverItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
// Item 47, header and footer.
int SetHeaderFooterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// Compares what the set handler wrote: the three switches, the position and form of the parts that
// are on, the caller's text if it is used and, with any part on, the face, the point size and the
// order where it is carried.
int VerifyHeaderFooterItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
// The size differs from the common 32 bytes and depends on the version, so callers should ask with
// a null record first and then pass a buffer of that size with the same version.
int GetHeaderFooterItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetCoverMediaItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetCoverMediaItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetShiftMarginItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetShiftMarginItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetPaperRotationItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyPaperRotationItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetPaperRotationItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetEdgeCornerItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyEdgeCornerItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetEdgeCornerItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetMarginOverlapItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int SetCropMarksItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyCropMarksItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetCropMarksItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetCreepMarginItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyCreepMarginItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetCreepMarginItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// Status items of print quality.
int SetResolutionItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetResolutionItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetColorPlanesItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyColorPlanesItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetColorPlanesItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetColorValueItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyColorValueItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetColorValueItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetColorBalanceItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyColorBalanceItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetColorBalanceItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// Status items 257 to 269.
int SetSimpleQualityItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifySimpleQualityItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                            int32_t versionMode);
int GetSimpleQualityItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetColorMatchingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyColorMatchingItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                            int32_t versionMode);
int GetColorMatchingItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetQualityMacroItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyQualityMacroItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed,
                           int32_t versionMode);
int GetQualityMacroItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);
int SetTonerSaveItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int VerifyTonerSaveItem(SettingsContext* ctx, uint32_t id, const void* record, BYTE* changed, int32_t versionMode);
int GetTonerSaveItem(SettingsContext* ctx, uint32_t id, void* record, uint32_t version);

// Would the value of the field be selectable with the item's function
// switched on? Tried on the settings; only the DEVMODE part is put back.
bool IsValueSelectableWithSwitchOn(SettingsContext* ctx, uint32_t statusId, uint16_t switchField, uint16_t fieldId,
                                   uint32_t value);

// Capabilities. Family handlers find their field by the capability id.
int32_t CapsAllowedNames(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAllowedValues(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAlwaysOne(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsApiFunctionFlag4(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsApiVersionAbove12(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsApiVersionAbove9(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAuthentication(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAuthenticationMode(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAuthenticationModes(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorModes(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorPrinting(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorValues(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsCornerPositions(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsDuplex(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsDuplexKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsEmulations(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsFinishingKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsFolding(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsFoldingKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsHardDisk(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsJobBindingApp(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsLandscapeRotation(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsLoadShareModes(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsMarginOverlap(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsMarkPaperKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsMostChapters(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsMostCopies(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsNupLayouts(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsOptionAvailable(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsOptionPresent(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPageSeparationSwitch(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperExtent(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperExtentLong(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperNames(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperSizes(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperSourceChoice(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPaperValues(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPresetNames(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPresetNumbers(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPrintMethods(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPrintableAreas(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsRangeLimit(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsResolutions(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsScalingKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsScalingRange(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsSorting(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsSpecialMedia(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsStampKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsStampNames(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsStampNumbers(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsTextLimit(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsTwoPlaneStampKinds(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAdjustObject(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsAdjustRange(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsQualityMacros(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsUserPrintMacros(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsUserPrintMacroNames(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsEcoColor(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsTonerSave(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsTonerSaveValues(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorMatching(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorMatchingLists(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorMatchingModes(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsColorMatchingModeNames(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsPrinterSide(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsShiftMargins(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsSeparationSheetCycle(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsUserMacroPresent(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsMachineTypeColor(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsApiSwitch400(SettingsContext* ctx, uint32_t id, void* buffer);
int32_t CapsHeaderFooterLock(SettingsContext* ctx, uint32_t id, void* buffer);
