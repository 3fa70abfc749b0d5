// Bitmap files the user chooses for the illustration: any bytes, checked
// and taken apart as the picture loader does before it makes a bitmap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "ui64/services/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BitmapFileImage image;
  if (!ParseBitmapFile(data, size, &image)) return 0;
  // What was accepted lies inside the input and agrees with its header.
  const BitmapFileLayout& l = image.layout;
  if (image.info.size() != l.infoBytes || image.bits.size() != l.imageBytes) __builtin_trap();
  if (kBitmapFileHeaderSize + uint64_t(l.infoBytes) + l.imageBytes > size) __builtin_trap();
  DWORD sizeImage;
  std::memcpy(&sizeImage, image.info.data() + 20, sizeof sizeImage);
  if (sizeImage != l.imageBytes) __builtin_trap();
  return 0;
}
