// References to the font arrays that the settings record carries in 4-byte
// slots. A reference is a number that this process resolves to the array; it
// is never reused, so a record copied byte for byte (undo levels, the initial
// copy) that outlives the array resolves to nothing instead of to freed memory.
#pragma once
#include <cstdint>

// A new reference to the array (0 for none). The array stays the caller's.
uint32_t AttachFontArray(void* array);
// The array of a reference, or null when it is 0 or was detached.
void* ResolveFontArray(uint32_t reference);
// Ends a reference and hands back its array (null when there is none), which
// the caller then frees.
void* DetachFontArray(uint32_t reference);
