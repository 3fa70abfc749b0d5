// The generic list operations that capability handlers are built from:
// allowed values and their names, enabled values and their names.
#pragma once
#include "exclude/entry/query_api.h"

// A value-id source: 16-bit field values, the count or -1 (null out counts).
typedef int (*CapsValueIdSource)(SettingsContext* ctx, uint16_t* out, uint16_t fieldId);
// A name source: fixed-width UTF-16 slots, the count or -1 (null out counts).
typedef int (*CapsNameSource)(SettingsContext* ctx, WCHAR* out, int width, uint16_t fieldId);

// A capability's output buffer as the 32-bit values of a values list.
inline uint32_t* CapsValueWords(void* buffer) { return static_cast<uint32_t*>(buffer); }

// The values the PJL command table allows now; for zdmOutputTrayID a leading 0.
int32_t ListAllowedCapsValues(SettingsContext* ctx, uint32_t id, uint32_t* out, uint16_t fieldId);
// A name for every allowed value, in slots of `width` bytes.
int32_t ListAllowedCapsNames(SettingsContext* ctx, uint32_t id, char* out, uint16_t fieldId, int width,
                             CapsValueIdSource values, CapsNameSource names);
// The values of the pick-one option that the constraints leave enabled.
int32_t ListEnabledCapsValues(SettingsContext* ctx, uint32_t id, uint32_t* out, uint16_t fieldId);
// A resource-string name for every enabled value; mode 0 through the choice
// string table, mode 1 by the choice id itself.
// The bytes of one name slot of a names capability.
inline constexpr int kNameSlotBytes = 64;
int32_t ListEnabledCapsNames(SettingsContext* ctx, uint32_t id, char* out, uint16_t fieldId, int width, int mode);
// A value-id source's list widened to 32 bits.
int32_t WidenCapsValueList(SettingsContext* ctx, uint32_t id, uint32_t* out, uint16_t fieldId,
                           CapsValueIdSource values);
// A name source's list converted to ANSI slots of `width` bytes.
int32_t ConvertCapsNameList(SettingsContext* ctx, uint32_t id, char* out, int width, uint16_t fieldId,
                            CapsNameSource names);
// The resource string of a choice for the capability name lists; 0 when none.
uint16_t FindCapsChoiceString(uint16_t choiceId);
