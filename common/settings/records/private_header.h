// The private DEVMODE header of a settings record: signature, job-binding
// mode, tag, size, version and the positions of the three blocks.
#pragma once
#include "settings/context/context.h"

// Byte positions in the settings record (the DEVMODE starts at 0).
constexpr DWORD kHeaderSignatureAt = 220;
constexpr DWORD kHeaderLiasetAt = 224;
constexpr DWORD kHeaderTagAt = 349;
constexpr DWORD kHeaderPrivateSizeAt = 353;
constexpr DWORD kHeaderPrivateVersionAt = 357;
constexpr DWORD kHeaderBlockPositionsAt = 361;  // three 16-bit positions

// Writes the header: "ZOLP", zdmLiaset 0, tag, private size, version and the
// block positions; the model constants come from the context (or the catalogue).
void WritePrivateHeader(SettingsRecord* record, const SettingsContext* ctx);
// Writes the block positions 0, 1236 and 6500.
void SetSettingsBlockOffsets(SettingsRecord* record);
// The stored position of block 1, 2 or 3 inside the record.
uint32_t GetSettingsBlockPosition(const SettingsRecord* record, uint32_t block);
