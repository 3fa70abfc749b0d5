// Blocks the system hands out as Windows would: contexts, settings records,
// printer information, module rows and the blocks that hang from them. Each is
// zero-filled GlobalAlloc memory and goes back with FreeZeroed (GlobalFree),
// never with free() or delete. C++ objects own their memory through RAII
// types instead.
#pragma once
#include <windows.h>

// A zero-filled block of `bytes`, or null; free with FreeZeroed.
void* AllocZeroed(SIZE_T bytes);
// Frees a block of AllocZeroed (or of a call that says GlobalFree); null is fine.
void FreeZeroed(void* block);
