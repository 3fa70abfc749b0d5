// User profiles.
#pragma once
#include "wintypes.h"
#include "winerror.h"

// "C:\Users\<name>" of the token's user. lpcchSize is read as the buffer's
// capacity and written with the size needed, terminator included; a buffer
// too small gives 122.
WINBASEAPI BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize);
