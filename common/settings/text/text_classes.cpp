// Character classes of 8-bit text.
#include "settings/text/text_classes.h"

// Checks byte by byte against fixed ASCII ranges, so accented letters fail whatever the locale.
bool IsAlphanumericString(const char* text) {
  if (!text) return false;
  for (; *text; ++text) {
    char c = *text;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}
