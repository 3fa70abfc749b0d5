// The installed-option table of the device option page.
#include "ui64/option_check_table.h"
#include <iterator>
#include "settings/field_ids.h"

namespace {

// Holds constant data that ties each installable option to the settings field that records it. A
// row can point to three lists: conditions of which one must hold, fields to write when the option
// goes on, and fields to write when it goes off. The tray rows use these to keep dependent trays
// consistent, the finisher rows to keep one finisher at a time. Lists and table both end in an
// empty entry, and one getter hands out the table.
constexpr uint16_t kOptionBankTray = 273;
constexpr uint16_t kOptionTray3Only = 365;

constexpr OptionFieldValue kBankOn[] = {{kField_zdmSourceOptionTypeLCT2, 0, 0}, {}};
// With the bank gone, the condition in kTray5Requires can no longer be met through it, so the
// dependent LCT1 field is zeroed too.
constexpr OptionFieldValue kBankOff[] = {{kField_zdmSourceOptionTypeLCT1, 0, 0}, {}};
// Alternatives, not a sum: Bank holding 273 or LCT2 holding 365 is enough. These are the choice
// numbers of those options' own rows, so a number changed here must change there as well.
constexpr OptionFieldValue kTray5Requires[] = {
    {kField_zdmSourceOptionTypeBank, 0, kOptionBankTray}, {kField_zdmSourceOptionTypeLCT2, 0, kOptionTray3Only}, {}};
// Mirror of kBankOn: each of the two zeroes the other's field, so Bank and LCT2 do not stay on
// together.
constexpr OptionFieldValue kTray3OnlyOn[] = {{kField_zdmSourceOptionTypeBank, 0, 0}, {}};
constexpr OptionFieldValue kTray3OnlyOff[] = {{kField_zdmSourceOptionTypeLCT1, 0, 0}, {}};

// The finishers of one family: switching one on clears the others.
constexpr OptionFieldValue kFinisher15On[] = {
    {kField_zdmOutputOption2TypeFIN2NA, 0, 0},    {kField_zdmOutputOption2TypeFIN2EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN2NE, 0, 0},    {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NA2, 0, 0},   {kField_zdmOutputOption2TypeFIN4EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NE, 0, 0},    {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0},
    {}};
// Each finisher list leaves out its own row's field, here FIN2NoPunch; listing it would clear the
// choice just made. The FIN4 fields are cleared although no row below offers them.
constexpr OptionFieldValue kFinisherNoPunchOn[] = {
    {kField_zdmOutputOptionType15, 0, 0},         {kField_zdmOutputOption2TypeFIN2NA, 0, 0},
    {kField_zdmOutputOption2TypeFIN2EU, 0, 0},    {kField_zdmOutputOption2TypeFIN2NE, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NA2, 0, 0},   {kField_zdmOutputOption2TypeFIN4EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NE, 0, 0},    {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0},
    {}};
constexpr OptionFieldValue kFinisherNaOn[] = {
    {kField_zdmOutputOptionType15, 0, 0},         {kField_zdmOutputOption2TypeFIN2EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN2NE, 0, 0},    {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NA2, 0, 0},   {kField_zdmOutputOption2TypeFIN4EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NE, 0, 0},    {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0},
    {}};
constexpr OptionFieldValue kFinisherEuOn[] = {
    {kField_zdmOutputOptionType15, 0, 0},         {kField_zdmOutputOption2TypeFIN2NA, 0, 0},
    {kField_zdmOutputOption2TypeFIN2NE, 0, 0},    {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NA2, 0, 0},   {kField_zdmOutputOption2TypeFIN4EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NE, 0, 0},    {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0},
    {}};
constexpr OptionFieldValue kFinisherNeOn[] = {
    {kField_zdmOutputOptionType15, 0, 0},         {kField_zdmOutputOption2TypeFIN2NA, 0, 0},
    {kField_zdmOutputOption2TypeFIN2EU, 0, 0},    {kField_zdmOutputOption2TypeFIN2NoPunch, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NA2, 0, 0},   {kField_zdmOutputOption2TypeFIN4EU, 0, 0},
    {kField_zdmOutputOption2TypeFIN4NE, 0, 0},    {kField_zdmOutputOption2TypeFIN4NoPunch, 0, 0},
    {}};

constexpr OptionCheckRow Row(uint16_t choice, uint16_t field, const OptionFieldValue* requiresOneOf,
                             const OptionFieldValue* on, const OptionFieldValue* off, uint32_t relist) {
  // Values are positional and must follow the member order of OptionCheckRow; the literals are
  // shared by all rows built here.
  return {choice, 0, field, 0, 1, 0, 0, 0, 0, nullptr, requiresOneOf, on, off, relist, 1};
}

constexpr OptionCheckRow kOptionChecks[] = {
    Row(146, kField_zdmSourceOptionTypeDuplex, nullptr, nullptr, nullptr, 0),
    Row(145, kField_zdmOutputOptionTypeHDD, nullptr, nullptr, nullptr, 0),
    Row(kOptionBankTray, kField_zdmSourceOptionTypeBank, nullptr, kBankOn, kBankOff, 1),
    Row(272, kField_zdmSourceOptionTypeManual, nullptr, nullptr, nullptr, 1),
    Row(421, kField_zdmSourceOptionTypeLCT1, kTray5Requires, nullptr, nullptr, 1),
    Row(kOptionTray3Only, kField_zdmSourceOptionTypeLCT2, nullptr, kTray3OnlyOn, kTray3OnlyOff, 1),
    Row(13731, kField_zdmOutputOptionType15, nullptr, kFinisher15On, nullptr, 0),
    Row(13608, kField_zdmOutputOption2TypeFIN2NoPunch, nullptr, kFinisherNoPunchOn, nullptr, 0),
    Row(13609, kField_zdmOutputOption2TypeFIN2NA, nullptr, kFinisherNaOn, nullptr, 0),
    Row(13610, kField_zdmOutputOption2TypeFIN2EU, nullptr, kFinisherEuOn, nullptr, 0),
    Row(13611, kField_zdmOutputOption2TypeFIN2NE, nullptr, kFinisherNeOn, nullptr, 0),
    {},
};
// Eleven options plus the empty end row; leaving out that end row gives 11 and stops the build.
static_assert(std::size(kOptionChecks) == 12);

}  // namespace

// The argument is ignored and no count is returned, so a caller finds the end by the empty row.
// The table is static and must not be freed.
const OptionCheckRow* GetOptionCheckTable(uint32_t) { return kOptionChecks; }
