// The compact settings block of the private DEVMODE: a 32-byte request that
// an outside program writes (the member array) and the 32 capability bytes
// the library publishes, behind the identification area.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// DEVMODE offsets of the identification area.
inline constexpr DWORD kIniFileNameAt = 228;
inline constexpr DWORD kCdcVersionAt = 244;
inline constexpr DWORD kZpjlVersionAt = 260;
inline constexpr DWORD kCompactMarkAt = 276;
inline constexpr DWORD kCompactVersionAt = 284;
inline constexpr DWORD kCompactMemberAt = 285;
inline constexpr DWORD kCompactCapsAt = 317;
inline constexpr DWORD kCompactArraySize = 32;
inline constexpr BYTE kCompactVersion = 5;
inline constexpr char kCompactMark[8] = "KQOMMON";

// The fields a request may change, in the order their option actions run;
// field n of the list is bit 2^n of a change mask. Ends with 0xFFFF.
const uint16_t* CompactOptionList();
inline constexpr int kCompactOptionCount = 19;

// Writes the identification area of the context's settings: the three model
// texts, the mark, the version and both arrays zero.
void WritePrivateIdentification(SettingsContext* ctx);
// Applies the request of the DEVMODE's member array (the merge's scratch
// copy, read and written); 1 done or not valid, 0 without memory or when the
// printer refresh failed.
int ApplyCompactSettingsBlock(SettingsContext* ctx, DEVMODEW* devmode);
// Writes the capability array and clears the member array in the context's
// settings; 1, or 0 without memory (then neither is written).
int PublishCompactCapabilities(SettingsContext* ctx);
// The field values of the option's values that the constraints leave
// enabled; the count, or -1 (no node, not pick-one, no values, a value
// without a value name, or none enabled). A null array only counts.
int GetOfferedOptionValues(SettingsContext* ctx, uint16_t* values, uint16_t fieldId);
int GetOfferedOutputTrays(SettingsContext* ctx, uint16_t* values);
// Sets the field and answers its bit of the list; 0, setting nothing, for a
// field outside the list.
uint32_t SetCompactMappedOption(SettingsContext* ctx, uint16_t fieldId, uint64_t value);
// Runs the option actions of each listed field whose bit is in the mask.
void ApplyCompactOptionActions(SettingsContext* ctx, uint32_t mask);
