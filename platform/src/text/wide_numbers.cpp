// Decimal numbers in wide text, as the C runtime reads them.
#include <climits>
#include "winstring.h"

int _wtoi(LPCWSTR text) {
  if (!text) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    // Out of range: the runtime answers the nearest limit.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) return value > static_cast<long long>(INT_MAX) + 1 ? INT_MIN : int(-value);
  return value > INT_MAX ? INT_MAX : int(value);
}
