/*
 * Describes, as constant data, which field each installable option choice switches, what it
 * requires and which other fields change with it. The rows point to small lists of field values,
 * and a lookup by choice id hands a row to the caller, who has to carry out what it says. Rows and
 * lists both end with an all-zero entry instead of carrying a length. Everything is static, so the
 * returned pointers stay valid and must not be freed.
 */
#include "ui64/modules/option_check_table.h"
#include "settings/fields/field_ids.h"

namespace {

// The bank and this unit exclude each other: the row of either one has the other's clearing list
// as its switch-on list.
constexpr OptionFieldValue kClearLct2[] = {{kField_zdmSourceOptionTypeLCT2, 0, 0}, {0, 0, 0}};
// Used when the bank or LCT2 is switched off, because LCT1 requires one of them and must not
// remain alone.
constexpr OptionFieldValue kClearLct1[] = {{kField_zdmSourceOptionTypeLCT1, 0, 0}, {0, 0, 0}};
constexpr OptionFieldValue kClearBank[] = {{kField_zdmSourceOptionTypeBank, 0, 0}, {0, 0, 0}};
// Tray 5 hangs under the bank or under the tray-3-only unit.
constexpr OptionFieldValue kBankOrTray3Only[] = {
    {kField_zdmSourceOptionTypeBank, 0, 273}, {kField_zdmSourceOptionTypeLCT2, 0, 365}, {0, 0, 0}};

// One finisher family: switching one member on clears the others.
constexpr OptionFieldValue kFinisherBut15[] = {
    {kField_zdmOutputOption2TypeFIN2NA, 0, 0}, {kField_zdmOutputOption2TypeFIN2EU, 0, 0}, {kField_zdmOutputOption2TypeFIN2NE, 0, 0}, {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0}, {kField_zdmOutputOption2TypeFIN4NA2, 0, 0}, {kField_zdmOutputOption2TypeFIN4EU, 0, 0}, {kField_zdmOutputOption2TypeFIN4NE, 0, 0}, {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0}, {0, 0, 0}};
// Each list names the eight other members of a group of nine and leaves out its own. A new member
// therefore has to be added to every other list too, or two finishers could stay on together.
constexpr OptionFieldValue kFinisherButNoPunch[] = {
    {kField_zdmOutputOptionType15, 0, 0}, {kField_zdmOutputOption2TypeFIN2NA, 0, 0}, {kField_zdmOutputOption2TypeFIN2EU, 0, 0}, {kField_zdmOutputOption2TypeFIN2NE, 0, 0}, {kField_zdmOutputOption2TypeFIN4NA2, 0, 0}, {kField_zdmOutputOption2TypeFIN4EU, 0, 0}, {kField_zdmOutputOption2TypeFIN4NE, 0, 0}, {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0}, {0, 0, 0}};
constexpr OptionFieldValue kFinisherButNA[] = {
    {kField_zdmOutputOptionType15, 0, 0}, {kField_zdmOutputOption2TypeFIN2EU, 0, 0}, {kField_zdmOutputOption2TypeFIN2NE, 0, 0}, {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0}, {kField_zdmOutputOption2TypeFIN4NA2, 0, 0}, {kField_zdmOutputOption2TypeFIN4EU, 0, 0}, {kField_zdmOutputOption2TypeFIN4NE, 0, 0}, {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0}, {0, 0, 0}};
constexpr OptionFieldValue kFinisherButEU[] = {
    {kField_zdmOutputOptionType15, 0, 0}, {kField_zdmOutputOption2TypeFIN2NA, 0, 0}, {kField_zdmOutputOption2TypeFIN2NE, 0, 0}, {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0}, {kField_zdmOutputOption2TypeFIN4NA2, 0, 0}, {kField_zdmOutputOption2TypeFIN4EU, 0, 0}, {kField_zdmOutputOption2TypeFIN4NE, 0, 0}, {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0}, {0, 0, 0}};
constexpr OptionFieldValue kFinisherButNE[] = {
    {kField_zdmOutputOptionType15, 0, 0}, {kField_zdmOutputOption2TypeFIN2NA, 0, 0}, {kField_zdmOutputOption2TypeFIN2EU, 0, 0}, {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0}, {kField_zdmOutputOption2TypeFIN4NA2, 0, 0}, {kField_zdmOutputOption2TypeFIN4EU, 0, 0}, {kField_zdmOutputOption2TypeFIN4NE, 0, 0}, {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0}, {0, 0, 0}};

// Fills in the columns that are the same for all rows. A null list means no requirement or no side
// effect. The values are placed by position, so they must follow the member order of
// OptionCheckRow.
constexpr OptionCheckRow Row(uint16_t choice, uint16_t field, const OptionFieldValue* needs,
                             const OptionFieldValue* on, const OptionFieldValue* off, uint32_t relist) {
  return {choice, 0, field, 0, 1, 0, 0, 0, 0, nullptr, needs, on, off, relist, 1};
}

// Switching on choice 365 clears the bank, and switching on 273 clears LCT2. Only the four tray
// rows, 273, 272, 421 and 365, ask for the trays to be listed again.
constexpr OptionCheckRow kOptionCheckTable[] = {
    // choice, field, requires one of, switch-on list, switch-off list, re-list trays
    Row(146, kField_zdmSourceOptionTypeDuplex, nullptr, nullptr, nullptr, 0),
    Row(145, kField_zdmOutputOptionTypeHDD, nullptr, nullptr, nullptr, 0),
    Row(273, kField_zdmSourceOptionTypeBank, nullptr, kClearLct2, kClearLct1, 1),
    Row(272, kField_zdmSourceOptionTypeManual, nullptr, nullptr, nullptr, 1),
    Row(421, kField_zdmSourceOptionTypeLCT1, kBankOrTray3Only, nullptr, nullptr, 1),
    Row(365, kField_zdmSourceOptionTypeLCT2, nullptr, kClearBank, kClearLct1, 1),
    Row(13731, kField_zdmOutputOptionType15, nullptr, kFinisherBut15, nullptr, 0),
    Row(13608, kField_zdmOutputOption2TypeFIN2NoPunch, nullptr, kFinisherButNoPunch, nullptr, 0),
    Row(13609, kField_zdmOutputOption2TypeFIN2NA, nullptr, kFinisherButNA, nullptr, 0),
    Row(13610, kField_zdmOutputOption2TypeFIN2EU, nullptr, kFinisherButEU, nullptr, 0),
    Row(13611, kField_zdmOutputOption2TypeFIN2NE, nullptr, kFinisherButNE, nullptr, 0),
    {},
};
// Eleven options plus the closing row; adding or removing a row means changing this count.
static_assert(sizeof kOptionCheckTable / sizeof kOptionCheckTable[0] == 11 + 1);

}  // namespace

// The model code is ignored, so each model gets the same table.
const OptionCheckRow* GetOptionCheckTable(uint32_t) { return kOptionCheckTable; }

// Choice 0 is the mark of the closing row and so finds nothing. An unknown id runs to that row and
// also gives null, while 365 stops at the sixth row.
const OptionCheckRow* FindOptionCheckRow(uint32_t choiceId, uint32_t modelCode) {
  if (choiceId == 0) return nullptr;
  for (const OptionCheckRow* row = GetOptionCheckTable(modelCode); row->choiceId; ++row)
    if (row->choiceId == choiceId) return row;
  return nullptr;
}
