// Colours of pixel values and the translation of pixel values between two
// bitmaps' formats.
#include <bit>
#include "raster.h"

namespace zolp {

namespace {

ULONG SwapRedBlue(ULONG v) { return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF); }

// A channel of a bitfield value scaled to 8 bits, and back.
ULONG FromMask(ULONG value, ULONG mask) {
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  ULONG max = mask >> shift;
  return ((value & mask) >> shift) * 255 / max;
}
ULONG ToMask(ULONG channel, ULONG mask) {
  if (!mask) return 0;
  int shift = std::countr_zero(mask);
  ULONG max = mask >> shift;
  return ((channel * max + 127) / 255) << shift & mask;
}

LONG Distance(ULONG a, ULONG b) {
  LONG dr = LONG((a >> 16) & 0xFF) - LONG((b >> 16) & 0xFF);
  LONG dg = LONG((a >> 8) & 0xFF) - LONG((b >> 8) & 0xFF);
  LONG db = LONG(a & 0xFF) - LONG(b & 0xFF);
  // Weighed as the eye sees lightness: green most, blue least.
  return 30 * dr * dr + 59 * dg * dg + 11 * db * db;
}

}  // namespace

ColourDescription ColourDescription::ForFormat(ULONG format) {
  ColourDescription d;
  ULONG bits = RasterFormatBits(format);
  if (bits && bits <= 8) {
    d.mode = PAL_INDEXED;
    ULONG n = 1u << bits;
    for (ULONG i = 0; i < n; ++i) d.entries.push_back((i * 255 / (n - 1)) * 0x010101);
  } else if (bits == 16) {
    d.mode = PAL_BITFIELDS;
    d.masks[0] = 0x7C00, d.masks[1] = 0x03E0, d.masks[2] = 0x001F;
  }
  return d;
}

ULONG ColourDescription::ColourOf(ULONG value) const {
  switch (mode) {
    case PAL_INDEXED: return value < entries.size() ? entries[value] & 0xFFFFFF : 0;
    case PAL_RGB: return SwapRedBlue(value);
    case PAL_BITFIELDS:
      return FromMask(value, masks[0]) << 16 | FromMask(value, masks[1]) << 8 | FromMask(value, masks[2]);
    default: return value & 0xFFFFFF;
  }
}

ULONG ColourDescription::ValueOf(ULONG rgb) const {
  rgb &= 0xFFFFFF;
  switch (mode) {
    case PAL_INDEXED: {
      ULONG best = 0;
      LONG bestDistance = 0x7FFFFFFF;
      for (ULONG i = 0; i < entries.size(); ++i) {
        LONG d = Distance(rgb, entries[i]);
        if (d < bestDistance) best = i, bestDistance = d;
        if (d == 0) break;
      }
      return best;
    }
    case PAL_RGB: return SwapRedBlue(rgb);
    case PAL_BITFIELDS:
      return ToMask((rgb >> 16) & 0xFF, masks[0]) | ToMask((rgb >> 8) & 0xFF, masks[1]) | ToMask(rgb & 0xFF, masks[2]);
    default: return rgb;
  }
}

PixelTranslation PixelTranslation::Table(std::vector<ULONG> table) {
  PixelTranslation t;
  t.kind_ = kTable;
  t.table_ = std::move(table);
  return t;
}

PixelTranslation PixelTranslation::Between(const ColourDescription& source, ULONG sourceFormat,
                                           const ColourDescription& target, ULONG targetFormat) {
  PixelTranslation t;
  t.Describe(source, target);
  ULONG bits = RasterFormatBits(sourceFormat);
  bool same = sourceFormat == targetFormat && source.mode == target.mode && source.entries == target.entries &&
              source.masks[0] == target.masks[0] && source.masks[1] == target.masks[1] &&
              source.masks[2] == target.masks[2];
  // 24 and 32 bits hold the same BGR colours.
  bool bgr = source.mode == PAL_BGR && target.mode == PAL_BGR && bits >= 24 && RasterFormatBits(targetFormat) >= 24;
  if (same || bgr) return t;
  if (bits && bits <= 8) {
    t.kind_ = kTable;
    for (ULONG i = 0; i < (1u << bits); ++i) t.table_.push_back(target.ValueOf(source.ColourOf(i)));
    return t;
  }
  t.kind_ = kColours;
  return t;
}

void PixelTranslation::Describe(const ColourDescription& source, const ColourDescription& target) {
  source_ = source;
  target_ = target;
  described_ = true;
}

void PixelTranslation::Run(ULONG* values, size_t count) const {
  switch (kind_) {
    case kIdentity: return;
    case kTable:
      for (size_t i = 0; i < count; ++i) values[i] = values[i] < table_.size() ? table_[values[i]] : 0;
      return;
    case kColours: {
      // A page has few colours next to each other but many over all: a
      // direct-mapped cache of recent answers.
      if (cache_.empty()) cache_.assign(4096, {0, 0});
      for (size_t i = 0; i < count; ++i) {
        ULONG v = values[i];
        auto& slot = cache_[(v ^ (v >> 12) ^ (v >> 20)) & 4095];
        const ULONGLONG key = v | 1ull << 32;
        if (slot.first != key) slot = {key, target_.ValueOf(source_.ColourOf(v))};
        values[i] = slot.second;
      }
      return;
    }
  }
}

bool PixelTranslation::TwoColourTables(LONG tables[3][256]) const {
  if (kind_ != kColours || source_.mode != PAL_BGR || target_.mode != PAL_INDEXED || target_.entries.size() != 2)
    return false;
  // Distance(c, a) - Distance(c, b) is, channel by channel,
  // weight * (b - a) * (2c - a - b): the colour goes to the second entry
  // when the sum is above 0 (a tie keeps the first, as ValueOf does).
  static const LONG kWeights[3] = {11, 59, 30};  // blue, green, red
  for (int k = 0; k < 3; ++k) {
    const LONG a = LONG((target_.entries[0] >> (8 * k)) & 0xFF), b = LONG((target_.entries[1] >> (8 * k)) & 0xFF);
    for (LONG c = 0; c < 256; ++c) tables[k][c] = kWeights[k] * (b - a) * (2 * c - a - b);
  }
  return true;
}

ULONG PixelTranslation::operator()(ULONG value) const {
  switch (kind_) {
    case kIdentity: return value;
    case kTable: return value < table_.size() ? table_[value] : 0;
    case kColours:
      // Neighbouring pixels repeat their colour: the last answer is kept.
      if (value != lastIn_) {
        lastOut_ = target_.ValueOf(source_.ColourOf(value));
        lastIn_ = value;
      }
      return lastOut_;
  }
  return value;
}

}  // namespace zolp
