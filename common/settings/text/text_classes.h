// Character classes of 8-bit text that outside callers hand in.
#pragma once

// True when every character is 0-9, A-Z or a-z; an empty text is true, a
// null text false.
bool IsAlphanumericString(const char* text);
