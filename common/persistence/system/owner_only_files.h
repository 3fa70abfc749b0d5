// Files that hold what a person typed (user codes): readable by their owner
// alone.
#pragma once

#include <windows.h>

// Makes the file at path owner-only: a missing file is made (an empty line) with a
// DACL that lets only the caller in, an existing one gets that DACL (the
// caller must own it). 1 when the file is there and secured.
int SecureOwnerOnlyFile(const WCHAR* path);
