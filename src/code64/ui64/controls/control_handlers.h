// The signatures every control-type handler slot shares.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// A click on a linked label or picture; non-zero: focus the control and repaint.
using ControlActivateHandler = int (*)(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                       WPARAM wParam, LPARAM lParam);
// Fills the control when it is attached to a page.
using ControlInitHandler = int (*)(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
// Shows the current setting in the control.
using ControlUpdateHandler = void (*)(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
// WM_COMMAND of the control; non-zero: handled.
using ControlCommandHandler = int (*)(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam,
                                      LPARAM lParam);
// Other messages for the control; non-zero: handled.
using ControlMessageHandler = int (*)(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                      WPARAM wParam, LPARAM lParam);

#define ZOLP_ACTIVATE_HANDLER(name) \
  int name(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam, LPARAM lParam)
#define ZOLP_INIT_HANDLER(name) int name(SettingsContext* ctx, PageRecord* page, ControlRecord* control)
#define ZOLP_UPDATE_HANDLER(name) void name(SettingsContext* ctx, PageRecord* page, ControlRecord* control)
#define ZOLP_COMMAND_HANDLER(name) \
  int name(SettingsContext* ctx, PageRecord* page, ControlRecord* control, WPARAM wParam, LPARAM lParam)
#define ZOLP_MESSAGE_HANDLER(name) \
  int name(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam, LPARAM lParam)
