// The finisher table: the output-tray codes of each finisher option.
#pragma once
#include <cstdint>

struct SettingsContext;

struct FinisherCodeEntry {
  uint16_t optionField;  // 0xFFFF in the end row
  int16_t codeA;         // -1: none
  int16_t codeB;
};

inline constexpr int kFinisherRowCount = 35;
// Kind of IsFinisherCode that asks for code B.
inline constexpr int kFinisherCodeB = 0x20;

// The 35 rows and the end row.
const FinisherCodeEntry* GetFinisherTable();
// The first row whose option field is non-zero, else the end row {0xFFFF, 0, 0}.
const FinisherCodeEntry* FindInstalledFinisherRow(SettingsContext* ctx);
// 1 when some row's code B (kind 0x20) or code A (any other kind) is the code.
int IsFinisherCode(int32_t code, int kind);
