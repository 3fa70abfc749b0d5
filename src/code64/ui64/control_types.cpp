/*
 * Builds the constant table that ties each control type number to its handlers and window
 * procedure. The rows come from control_types.def, which is included inside the array while the
 * macro turns each entry into an initialiser. Lookups scan the table in order and give null for an
 * unknown type.
 */
#include "ui64/control_types.h"
#include <iterator>
#include "ui64/check_and_preset_lists.h"
#include "ui64/control_activation.h"
#include "ui64/control_window_procedure.h"
#include "ui64/edit_controls.h"
#include "ui64/list_controls.h"
#include "ui64/picture_controls.h"
#include "ui64/scroll_controls.h"
#include "ui64/tab_and_tree_controls.h"
#include "ui64/value_text_controls.h"

namespace {

constexpr ControlTypeEntry kControlTypes[] = {
#define ZOLP_CONTROL_TYPE(type, activate, init, update, command, message, windowProcedure) \
  {type, activate, init, update, command, message, windowProcedure},
#include "ui64/control_types.def"
#undef ZOLP_CONTROL_TYPE
};
// The table is handed out as a bare pointer without a length, so the count constant must match the
// rows; a row added to the .def alone stops the build.
static_assert(std::size(kControlTypes) == kControlTypeCount);

}  // namespace

const ControlTypeEntry* FindControlType(int type) {
  for (const ControlTypeEntry& entry : kControlTypes)
    if (entry.type == type) return &entry;
  return nullptr;
}

const ControlTypeEntry* GetControlTypeTable() { return kControlTypes; }
