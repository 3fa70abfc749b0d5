// The window procedure every attached control gets unless its type has its
// own: the option modules see each message first; then the framework paints
// pictures and sliders, turns the cursor into a hand over what is clickable,
// picks trays from the printer illustration, activates linked controls,
// steps numeric edits with the arrow keys, filters typed characters and
// repeats auto-repeat buttons while they are held.
#pragma once
#include "ui64/controls/control_handlers.h"

// Private messages of the controls.
// Flag-word bit of the numeric edits that the arrow keys do not step.
inline constexpr uint32_t kControlNoArrowStepping = 0x200000;
inline constexpr UINT kAutoRepeatMessage = WM_APP + 2;  // wParam non-zero starts the loop, 0 ends it
inline constexpr UINT_PTR kAutoRepeatTimer = 2;
inline constexpr UINT kAutoRepeatPeriod = 100;
inline constexpr int kAutoRepeatSkippedTicks = 3;
// wParam of kAutoRepeatMessage when the space key pressed the button.
inline constexpr WPARAM kAutoRepeatFromKey = WM_KEYDOWN;

// One message for one control of a page.
struct ControlCall {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  SettingsContext* ctx;
  PageRecord* page;
  ControlRecord* control;
};

LRESULT CALLBACK ControlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// What the control's own window procedure answers.
LRESULT CallSavedProcedure(const ControlCall& call);
