// Engine palettes: the indexed colours or the masks a device reports.
#include <mutex>
#include <set>
#include <vector>
#include "eng_objects.h"
#include "eng_xlate.h"
#include "winbase.h"

namespace zolp {

namespace {

// Keeps palettes as heap objects whose address serves as the handle, with the set of live
// addresses and one lock shared by all functions here. Creation checks the arguments, fills the
// object and only then enters it in the set; deletion takes it out before freeing it. Readers look
// the handle up and copy the contents under the same lock, so a palette cannot be freed halfway
// through a read.
struct EnginePalette {
  ULONG mode = 0;
  std::vector<ULONG> colours;  // PAL_INDEXED
  FLONG masks[3] = {};         // PAL_BITFIELDS
};

std::mutex g_paletteLock;
// Allocated once and never freed, so the set still exists while other static objects are destroyed
// at exit.
std::set<EnginePalette*>& Palettes() {
  static auto* s = new std::set<EnginePalette*>();
  return *s;
}

}  // namespace

bool PaletteColours(HPALETTE palette, ColourDescription& out) {
  std::lock_guard<std::mutex> hold(g_paletteLock);
  auto* p = reinterpret_cast<EnginePalette*>(palette);
  // The address is compared before it is followed; on failure `out` keeps its old contents.
  if (!Palettes().count(p)) return false;
  out = ColourDescription{};
  out.mode = p->mode == PAL_CMYK ? PAL_BGR : p->mode;
  // Swaps the lowest and third bytes and drops the top one: 0x00112233 becomes 0x00332211.
  for (ULONG c : p->colours) out.entries.push_back((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
  for (int i = 0; i < 3; ++i) out.masks[i] = p->masks[i];
  return true;
}

size_t LiveEnginePaletteCount() {
  std::lock_guard<std::mutex> hold(g_paletteLock);
  return Palettes().size();
}

}  // namespace zolp

HPALETTE WINAPI EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                                 FLONG flBlue) {
  // Bit fields need at least one nonzero mask, an indexed palette 1 to 65536 colours.
  bool valid = iMode == PAL_RGB || iMode == PAL_BGR || iMode == PAL_CMYK ||
               (iMode == PAL_BITFIELDS && (flRed | flGreen | flBlue)) ||
               (iMode == PAL_INDEXED && cColors > 0 && cColors <= 65536 && pulColors);
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new (std::nothrow) zolp::EnginePalette();
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  p->mode = iMode;
  if (iMode == PAL_INDEXED) p->colours.assign(pulColors, pulColors + cColors);
  if (iMode == PAL_BITFIELDS) {
    p->masks[0] = flRed;
    p->masks[1] = flGreen;
    p->masks[2] = flBlue;
  }
  std::lock_guard<std::mutex> hold(zolp::g_paletteLock);
  zolp::Palettes().insert(p);
  return reinterpret_cast<HPALETTE>(p);
}

BOOL WINAPI EngDeletePalette(HPALETTE hpal) {
  std::lock_guard<std::mutex> hold(zolp::g_paletteLock);
  auto* p = reinterpret_cast<zolp::EnginePalette*>(hpal);
  // Erasing by address refuses null, unknown and already deleted handles without touching their
  // memory.
  if (!zolp::Palettes().erase(p)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete p;
  return TRUE;
}
