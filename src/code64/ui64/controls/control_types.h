// The control types: how each kind of dialog item is filled, updated and
// answered, keyed by the control type of its control record.
#pragma once
#include <cstdint>
#include "ui64/controls/control_handlers.h"

struct ControlTypeEntry {
  int16_t type;
  ControlActivateHandler activate;
  ControlInitHandler init;
  ControlUpdateHandler update;
  ControlCommandHandler command;
  ControlMessageHandler message;
  WNDPROC windowProcedure;
};

inline constexpr int kControlTypeCount = 34;

// The row of that type, or null.
const ControlTypeEntry* FindControlType(int type);
// The rows in table order, for tests and diagnostics.
const ControlTypeEntry* GetControlTypeTable();
