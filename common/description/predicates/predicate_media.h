// Custom-media and default-mode predicates.
#pragma once
#include <cstdint>

struct SettingsContext;

// Custom media 1 to 16: zdmMediaType values 1025 to 1040, whose base media
// type is kept in wdmCustomMedia<n>Quot (kCustomMediaQuotFirst + n - 1).
constexpr uint32_t kCustomMediaFirst = 1025;
constexpr uint32_t kCustomMediaLast = 1040;

// 1 when a standard media type code is in media list `list` (0 to 6; list 4
// holds nothing).
int IsMediaTypeInList(uint32_t mediaType, int list);
// 1 when the base type read from the field is in the media list.
int IsCustomMediaBaseInList(SettingsContext* ctx, uint16_t baseField, int list);
// 1 when the selected medium of the kind (0 and 6: zdmMediaType, 5:
// zdmCoverMediaType) is a custom medium whose base type is in list `kind`.
int IsSelectedCustomMediaInList(SettingsContext* ctx, int kind);
// 890 and 891: the default settings are locked and the field is set in the
// default-settings copy.
int EvaluateDefaultModeField(SettingsContext* ctx, uint16_t field);
