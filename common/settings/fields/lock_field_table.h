// The fields an administrator lock pins to one value: the field, its lock
// bit and the field that holds the locked value.
#pragma once
#include <cstdint>

struct LockFieldRow {
  uint16_t fieldId;  // 0: the row applies to no field
  uint16_t lockBitField;
  uint16_t lockInfoField;
  uint16_t zero;
};
static_assert(sizeof(LockFieldRow) == 8);

const LockFieldRow* GetLockFieldTable();
int GetLockFieldTableCount();
