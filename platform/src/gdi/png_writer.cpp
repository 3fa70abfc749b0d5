// PNG writing and reading through libpng.
#include "png_writer.h"
#include <cstdio>
#include <memory>
#include <png.h>
#include "gdi_objects.h"

namespace zolp {

namespace {

// The unique_ptr calls this only for a non-null FILE, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadSurfacePicture(SURFOBJ* surface, RgbPicture& out) {
  // Rejected surfaces return before out is touched, so the caller's picture keeps its old contents
  // on false.
  if (!surface || !surface->pvScan0 || surface->sizlBitmap.cx <= 0 || surface->sizlBitmap.cy <= 0) return false;
  switch (surface->iBitmapFormat) {
    case BMF_1BPP:
    case BMF_4BPP:
    case BMF_8BPP:
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: break;
    default: return false;
  }
  out.width = surface->sizlBitmap.cx;
  out.height = surface->sizlBitmap.cy;
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  for (LONG y = 0; y < out.height; ++y) {
    for (LONG x = 0; x < out.width; ++x) {
      COLORREF c = ColourOfSurface(surface, SurfacePixel(surface, x, y));
      // COLORREF keeps red in its low byte, so the channels are repacked: pure red 0x000000FF
      // becomes 0x00FF0000.
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] =
          uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
  }
  return true;
}

bool WritePng(const std::string& hostPath, const RgbPicture& picture, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // At does no bounds check, so the pixel count must match width times height before the row loop
  // reads through it.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    return fail("the picture is empty");
  std::unique_ptr<FILE, FileCloser> file(std::fopen(hostPath.c_str(), "wb"));
  if (!file) return fail("cannot write " + hostPath);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Reached with png null as well as with only info missing; the destroy call accepts a pointer
    // to a null png.
    png_destroy_write_struct(&png, nullptr);
    return fail("libpng did not start");
  }
  std::vector<png_byte> row(size_t(picture.width) * 3);
  // libpng reports errors by jumping back here. The file and the row buffer are constructed before
  // this point, so the return below still destroys both.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("libpng failed writing " + hostPath);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (LONG y = 0; y < picture.height; ++y) {
    for (LONG x = 0; x < picture.width; ++x) {
      uint32_t p = picture.At(x, y);
      // Each cast keeps the low 8 bits: 0x00123456 is stored as 0x12, 0x34, 0x56.
      row[size_t(x) * 3] = png_byte(p >> 16);
      row[size_t(x) * 3 + 1] = png_byte(p >> 8);
      row[size_t(x) * 3 + 2] = png_byte(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushed while a failure can still be returned, since FileCloser discards the result of fclose.
  if (std::fflush(file.get()) != 0) return fail("cannot write " + hostPath);
  return true;
}

bool ReadPng(const std::string& hostPath, RgbPicture& out, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, hostPath.c_str())) {
    if (error) *error = "cannot read " + hostPath + ": " + image.message;
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 3 bytes per pixel,
  // so 2 by 2 pixels take 12.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // Stride 0 means tightly packed rows, so pixel i starts at byte 3 * i. With no background given,
  // transparent pixels are blended onto the zeroed buffer, that is, onto black.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    if (error) *error = "cannot read " + hostPath + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  out.width = LONG(image.width);
  out.height = LONG(image.height);
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = uint32_t(bytes[3 * i]) << 16 | uint32_t(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
  return true;
}

}  // namespace zolp
