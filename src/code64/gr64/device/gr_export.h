// The library's exports: only the specified entry points leave the library.
#pragma once

#define GR_EXPORT extern "C" __attribute__((visibility("default")))
