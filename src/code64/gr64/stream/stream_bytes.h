// Byte emitters of the print stream: every value little-endian, whatever the
// host.
#pragma once
#include <windows.h>

inline void PutU16(BYTE* at, WORD value) {
  at[0] = BYTE(value);
  at[1] = BYTE(value >> 8);
}
inline void PutU32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = BYTE(value >> (8 * i));
}
inline DWORD GetU32(const BYTE* at) {
  return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
}
// A record length: n rounded up to a multiple of 4.
inline DWORD RoundUp4(size_t n) { return DWORD((n + 3) & ~size_t(3)); }
// The first four bytes of a record: opcode and three parameter bytes.
inline void PutRecordHead(BYTE* at, BYTE opcode, BYTE p1 = 0, BYTE p2 = 0, BYTE p3 = 0) {
  at[0] = opcode;
  at[1] = p1;
  at[2] = p2;
  at[3] = p3;
}
