// Strings of the model's resource library, decorated with current settings,
// and the number formatting they use.
#pragma once
#include <windows.h>

struct SettingsContext;

// Kinds of decoration of the decoration table.
enum ResourceDecoration {
  kDecorateNone = 0,
  kDecorateFieldText = 1,     // ":" and a field's text
  kDecorateSize = 2,          // a user size's name and size, or a free size
  kDecorateUnit = 3,          // the current length unit
  kDecorateModuleText = 4,    // text an option module supplies (event 16)
  kDecorateSizeRange = 5,     // a custom size range
  kDecorateCustomMedium = 6,  // the user-given name of a custom medium
};

// The context's resource module, loaded on first use; null when it cannot be
// loaded (tried again next time).
HMODULE GetResourceModule(SettingsContext* ctx);
// While one lives on the thread, a resource library that the context could not
// load is not looked for again in the same language: a field reset asks for a
// string of every text field at once, and each look costs a driver lookup and
// a file probe. The first string after the scope looks again.
class ResourceLibraryProbeScope {
 public:
  explicit ResourceLibraryProbeScope(const SettingsContext* ctx);
  ~ResourceLibraryProbeScope();
  ResourceLibraryProbeScope(const ResourceLibraryProbeScope&) = delete;
  ResourceLibraryProbeScope& operator=(const ResourceLibraryProbeScope&) = delete;

 private:
  const SettingsContext* outerContext_;
  const WCHAR* outerAbsentLanguage_;
};
// Reads string `id` into `buffer` (capacity in characters), decorated with the
// current settings when `decorate` is set; the empty text when the library is
// not available. Returns the buffer.
WCHAR* LoadResourceString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, int decorate);
// Applies the decoration table's row of the id, if any.
void DecorateResourceString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity);
// Frees both resource modules of the context and clears their handles.
void UnloadResourceModules(SettingsContext* ctx);
// The value in units of 1/scale (1 to 4 decimals for 10 to 10000) into a
// buffer of at least kFixedPointChars characters.
constexpr int kFixedPointChars = 32;
// A resource string with its end, in characters, as the bundles hold them.
constexpr int kResourceStringChars = 1025;
// A unit's resource string (" mm", " in.") with its end, in characters.
constexpr int kUnitChars = 16;
WCHAR* FormatFixedPoint(WCHAR* buffer, int scale, LONG value, SettingsContext* ctx);
// Every "." after the last "(" (or in the whole text) becomes ",".
WCHAR* UseDecimalComma(WCHAR* text);
// 1 with the file open when it is a bitmap whose info header is 40 bytes.
int OpenBitmapFile(const WCHAR* path, HANDLE* file);
