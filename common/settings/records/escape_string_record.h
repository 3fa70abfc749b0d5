// The record of escape 122, by which the user-interface library hands the
// graphics library the localized texts of its header text at the start of
// every document: a table of these, ended by a row with key 0.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

struct EscapeStringRecord {
  uint16_t key;
  uint16_t stringId;
  WCHAR text[261];
};
static_assert(sizeof(EscapeStringRecord) == 526 && offsetof(EscapeStringRecord, text) == 4);

inline constexpr int kLocalizedStringsEscape = 122;
