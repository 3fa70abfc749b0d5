// Device code lookups over the tables of bidi_code_maps.def.
#include "persistence/bidi/bidi_code_maps.h"
#include <iterator>
#include "settings/fields/field_ids.h"

namespace {

// Turns the printer's numeric codes into field ids and field values by linear search through
// constant tables. One .def file is included once per table, each time with another row macro
// defined, so each include fills one array. The per-tray maps read different columns of the same
// rows; the option, paper and media maps go through LookupCodeMap and need a closing zero row. The
// first matching row wins, and a result of 0 means no match.
constexpr uint16_t kPaperNone = 2048;
constexpr uint16_t kPaperNoneToo = 2049;
constexpr uint16_t kMediaNone = 2048;

// The per-tray maps share their key: one row per tray code with each map's result.
struct TrayCodeRow {
  int32_t code;
  uint16_t tray, orient, paper, media, lock, value;
};
#define ZOLP_BIDI_TRAY(code, tray, orient, paper, media, lock, value) \
  {code, kField_##tray, kField_##orient, kField_##paper, kField_##media, kField_##lock, value},
constexpr TrayCodeRow kTrays[] = {
#include "persistence/bidi/bidi_code_maps.def"
};
#undef ZOLP_BIDI_TRAY

// The first row of the tray code; 0 when the code is unknown.
uint16_t LookupTray(int32_t code, uint16_t TrayCodeRow::*column) {
  for (const TrayCodeRow& row : kTrays)
    if (row.code == code) return row.*column;
  return 0;
}

#define ZOLP_BIDI_OPTION(code, field) {kField_##field, 0, code},
constexpr BidiCodeMapRow kOptions[] = {
#include "persistence/bidi/bidi_code_maps.def"
    {0, 0, 0}};
#undef ZOLP_BIDI_OPTION
#define ZOLP_BIDI_PAPER(code, size) {size, 0, code},
constexpr BidiCodeMapRow kPapers[] = {
#include "persistence/bidi/bidi_code_maps.def"
    {0, 0, 0}};
#undef ZOLP_BIDI_PAPER
#define ZOLP_BIDI_ROTATED(code, size) {size, 0, code},
constexpr BidiCodeMapRow kRotatedPapers[] = {
#include "persistence/bidi/bidi_code_maps.def"
    {0, 0, 0}};
#undef ZOLP_BIDI_ROTATED
#define ZOLP_BIDI_MEDIA(code, media) {media, 0, code},
constexpr BidiCodeMapRow kMedia[] = {
#include "persistence/bidi/bidi_code_maps.def"
    {0, 0, 0}};
#undef ZOLP_BIDI_MEDIA
#define ZOLP_BIDI_PREFERRED(code) code,
constexpr int32_t kPreferredTrays[] = {
#include "persistence/bidi/bidi_code_maps.def"
};
#undef ZOLP_BIDI_PREFERRED

// The tables hold the rows the printer's code lists give, plus the end row.
static_assert(std::size(kTrays) == 7);
static_assert(std::size(kOptions) == 10 + 1);
static_assert(std::size(kPapers) == 62 + 1);
static_assert(std::size(kRotatedPapers) == 35 + 1);
static_assert(std::size(kMedia) == 65 + 1);
static_assert(std::size(kPreferredTrays) == 24);

}  // namespace

// The loop knows no length: without a closing row whose result is 0 it would run past the table.
uint16_t LookupCodeMap(int32_t code, const BidiCodeMapRow* map) {
  for (const BidiCodeMapRow* row = map; row->result; ++row)
    if (row->code == code) return row->result;
  return 0;
}

uint16_t MapTrayFieldCode(int32_t trayCode) { return LookupTray(trayCode, &TrayCodeRow::tray); }
uint16_t MapTrayOrientCode(int32_t trayCode) { return LookupTray(trayCode, &TrayCodeRow::orient); }
uint16_t MapTrayPaperCode(int32_t trayCode) { return LookupTray(trayCode, &TrayCodeRow::paper); }
uint16_t MapTrayMediaCode(int32_t trayCode) { return LookupTray(trayCode, &TrayCodeRow::media); }
uint16_t MapTrayLockCode(int32_t trayCode) { return LookupTray(trayCode, &TrayCodeRow::lock); }
uint16_t MapDeviceTrayCode(int32_t trayCode) { return LookupTray(trayCode, &TrayCodeRow::value); }

uint16_t MapPaperSizeCode(int32_t paperCode, int* rotated) {
  int turned = 0;
  uint16_t size = LookupCodeMap(paperCode, kPapers);
  if (!size) {
    // Also stays set when neither table has the code: the result is then 0 with rotated 1.
    turned = 1;
    size = LookupCodeMap(paperCode, kRotatedPapers);
  }
  if (rotated) *rotated = turned;
  // A "none" row counts as found in the lookup above, so its code does not go on to the rotated
  // table; it becomes 0 only here.
  return size == kPaperNone || size == kPaperNoneToo ? 0 : size;
}

uint16_t MapMediaTypeCode(int32_t mediaCode) {
  uint16_t media = LookupCodeMap(mediaCode, kMedia);
  return media == kMediaNone ? 0 : media;
}

uint16_t MapDeviceOptionCode(int32_t optionCode, SettingsContext*) { return LookupCodeMap(optionCode, kOptions); }

int32_t PickPreferredTray(const int32_t* trayCodes, int count) {
  if (!trayCodes || count <= 0) return 0;
  // The preference table is the outer loop, so its order decides and not the order of the reply.
  // Zero entries are skipped because they mark trays that do not qualify.
  for (int32_t preferred : kPreferredTrays)
    for (int i = 0; i < count; ++i)
      if (trayCodes[i] && trayCodes[i] == preferred) return preferred;
  return 0;
}
