// Bitmap files (".bmp") that the user chooses, checked before a byte of
// them is used: a 40-byte info header, bounded width and height, 1, 4, 8,
// 16, 24 or 32 bits per pixel, uncompressed rows, and a file at least as
// long as its header says.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr DWORD kBitmapFileHeaderSize = 14;
constexpr DWORD kBitmapInfoHeaderBytes = 40;
constexpr LONG kMaxBitmapSide = 16384;
constexpr uint64_t kMaxBitmapImageBytes = 64u << 20;

// Where the parts of a checked file lie.
struct BitmapFileLayout {
  LONG width;
  LONG height;  // negative: rows top-down
  WORD bitCount;
  DWORD paletteEntries;  // colour table entries after the header
  DWORD infoBytes;       // header and colour table, from file offset 14
  DWORD rowBytes;
  DWORD imageBytes;  // rows directly after the colour table
};

// Checks the info header (40 bytes read from file offset 14) against the
// file's size; 1 with the layout filled, else 0.
int CheckBitmapInfoHeader(const BYTE* header, uint64_t fileSize, BitmapFileLayout* layout);

// A checked bitmap: its info (header with biSizeImage set, and colour
// table) and its rows.
struct BitmapFileImage {
  BitmapFileLayout layout;
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
};
// The whole file in memory; 1 with the image, else 0.
int ParseBitmapFile(const BYTE* data, size_t size, BitmapFileImage* image);
// The file by its path (OpenBitmapFile), read in chunks of at most 16384
// bytes; 1 with the image, else 0.
int ReadBitmapFile(const WCHAR* path, BitmapFileImage* image);
