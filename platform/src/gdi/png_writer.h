// PNG files of pictures (internal): what tests and zolphost save of windows
// and surfaces, written with libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "winddi.h"

namespace zolp {

// A picture as 0x00RRGGBB pixels, rows top-down.
struct RgbPicture {
  LONG width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(LONG x, LONG y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The pixels of an engine bitmap of any depth (indexed ones through the
// colour table of the bitmap behind the surface). False for a surface
// without bits.
bool ReadSurfacePicture(SURFOBJ* surface, RgbPicture& out);
// Writes an 8-bit RGB PNG; false with a message.
bool WritePng(const std::string& hostPath, const RgbPicture& picture, std::string* error);
// Reads a PNG back as RGB (tests compare pictures); false with a message.
bool ReadPng(const std::string& hostPath, RgbPicture& out, std::string* error);

}  // namespace zolp
