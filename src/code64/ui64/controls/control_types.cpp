/*
 * Builds the constant table that maps a control type to its handlers and window procedure, one row
 * per entry of the .def list. Callers look a row up by type with a linear search and must expect
 * null for an unknown type.
 */
#include "ui64/controls/control_types.h"
#include <iterator>
#include "ui64/controls/check_and_preset_lists.h"
#include "ui64/controls/control_activation.h"
#include "ui64/controls/control_window_procedure.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/scroll_controls.h"
#include "ui64/controls/tab_and_tree_controls.h"
#include "ui64/controls/value_text_controls.h"

namespace {

constexpr ControlTypeEntry kControlTypes[] = {
#define ZOLP_CONTROL_TYPE(type, activate, init, update, command, message, windowProcedure) \
  {kControlType_##type, activate, init, update, command, message, windowProcedure},
#include "ui64/controls/control_types.def"
#undef ZOLP_CONTROL_TYPE
};
// A row added to the list without raising the count stops the build here.
static_assert(std::size(kControlTypes) == kControlTypeCount);

}  // namespace

const ControlTypeEntry* FindControlType(int type) {
  for (const ControlTypeEntry& entry : kControlTypes)
    if (entry.type == type) return &entry;
  return nullptr;
}

const ControlTypeEntry* GetControlTypeTable() { return kControlTypes; }
