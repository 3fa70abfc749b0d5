// Message templates come from the model's resource library: any text, with
// any conversions, must format into its buffer without reading an argument
// of the wrong kind or writing past the end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "ui64/services/message_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the arguments and the buffer size.
  const uint8_t mode = data[0];
  std::vector<WCHAR> pattern((size - 1) / 2 + 1, 0);
  std::memcpy(pattern.data(), data + 1, (size - 1) / 2 * 2);
  const int32_t numbers[8] = {0, -1, 65535, 7, 0x7FFFFFFF, -2147483647 - 1, 42, 9};
  const WCHAR text[] = u"C:\\files\\settings.zst";
  std::vector<WCHAR> out(size_t(mode & 0x3F) + 1);
  FormatMessageTemplate(pattern.data(), (mode & 0x40) ? text : nullptr,
                        std::span<const int32_t>(numbers, (mode & 0x80) ? 8 : 0), out.data(), out.size());
  return 0;
}
