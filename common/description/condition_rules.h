// Condition rules of settings files: the section lookup over a length-bounded
// INI image that the settings-file transfers share.
#pragma once
#include <windows.h>

// The line that opens section "[name]" (ANSI name, compared without regard
// to case) in the first length bytes of image, or null. When length is given
// it receives the bytes from the "[" to the next line that starts with "["
// or to the end of the image.
const char* FindSectionInIniImage(const char* name, const char* image, DWORD imageLength, DWORD* sectionLength);
