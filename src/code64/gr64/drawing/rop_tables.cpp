// Conversions between ROP codes and mixes.
#include <array>
#include "gr64/drawing/drawing_state.h"

namespace {

struct RopMix {
  BYTE rop3;
  BYTE mix;
};
constexpr RopMix kRopMixes[] = {
#define ZOLP_ROP_MIX(rop3, mix) {rop3, mix},
#include "gr64/drawing/rop_mixes.def"
#undef ZOLP_ROP_MIX
};

// The mix of every ROP3, 0 where the code needs a source.
constexpr std::array<BYTE, 256> MakeRop3Mixes() {
  std::array<BYTE, 256> table{};
  for (const RopMix& r : kRopMixes) table[r.rop3] = r.mix;
  return table;
}
constexpr std::array<BYTE, 256> kRop3Mix = MakeRop3Mixes();
static_assert(kRop3Mix[0xF0] == 13 && kRop3Mix[0xCC] == 0 && kRop3Mix[0x00] == 1);

}  // namespace

BYTE RopCodeToRop3(DWORD code) { return BYTE((code >> 16) & 0xFF); }

MIX Rop4ToMix(ROP4 rop4) { return MIX(kRop3Mix[rop4 & 0xFF]) | MIX(kRop3Mix[(rop4 >> 8) & 0xFF]) << 8; }
