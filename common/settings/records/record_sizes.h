// Sizes of the settings record and its parts.
#pragma once
#include <windows.h>

constexpr DWORD kPublicDevmodeSize = 220;
constexpr DWORD kPrivateDevmodeSize = 1016;
// Also the position of block B, which follows the DEVMODE directly.
constexpr DWORD kDevmodeSize = kPublicDevmodeSize + kPrivateDevmodeSize;
constexpr DWORD kBlockBSize = 5264;
constexpr DWORD kBlockCSize = 4184;
// The blocks lie back to back: B from 1236, C from 6500, the end at 10684. A changed size moves
// everything after it, and the assertion below then stops the build.
constexpr DWORD kSettingsRecordSize = kDevmodeSize + kBlockBSize + kBlockCSize;
static_assert(kDevmodeSize == 1236 && kSettingsRecordSize == 10684);

inline DWORD GetPublicDevmodeSize() { return kPublicDevmodeSize; }
inline DWORD GetPrivateDevmodeSize() { return kPrivateDevmodeSize; }
inline DWORD GetDevmodeSize() { return kDevmodeSize; }
inline DWORD GetBlockBSize() { return kBlockBSize; }
inline DWORD GetBlockCSize() { return kBlockCSize; }
inline DWORD GetSettingsRecordSize() { return kSettingsRecordSize; }
