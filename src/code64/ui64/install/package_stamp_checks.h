// The numbers a watermark stamp of a settings package gives, held to what the
// driver prints. A package may come from any user of the machine; a field
// stores a number cut to its width, so the numbers are read as the package
// writes them, not as the settings hold them after the load.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

enum StampValueRule : uint8_t {
  kStampRange,   // low to high
  kStampListed,  // a value of the field's supported list
  kStampStored,  // what the field's storage holds
};

// Which stamp kinds (zdmWmKind) a row holds for.
enum StampKinds : uint8_t {
  kAnyStamp = 0,
  kTextStamps = 1,    // text, text with a security pattern
  kBitmapStamps = 2,  // a bitmap file
};

struct StampValueRow {
  uint16_t field;
  StampKinds kinds;
  StampValueRule rule;
  int32_t low, high;  // kStampRange
};
static_assert(sizeof(StampValueRow) == 12);

// The rows of the table, `count` written.
const StampValueRow* GetStampValueRows(size_t* count);

// Checks every number that section `section` of the package image `image`
// (LoadIniImage) gives a stamp field, every time the section gives it, for
// the stamp kind now loaded in ctx; tells each number refused through
// ReportPackageNotice under the name `package`. The count refused: 0 when the
// stamp may be stored.
int CountRefusedPackageStampValues(const WCHAR* package, char* image, const WCHAR* section, SettingsContext* ctx);
