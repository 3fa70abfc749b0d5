// The control types by name: the keys of the control-type table that the
// control rows name in their type column (controls.def writes the name less
// kControlType_). The types no row uses are keys of the table all the same.
#pragma once
#include <cstdint>

enum ControlTypeId : uint16_t {
  kControlType_ValueText = 1,  // static text showing the setting
  kControlType_Picture = 2,    // bitmap control
  kControlType_Icon = 3,       // icon of the current value
  kControlType_GroupBox = 4,   // group box with value text
  kControlType_ValueText5 = 5,
  kControlType_ValueText6 = 6,
  kControlType_OwnerDrawnButton = 21,  // owner-drawn push button
  kControlType_CheckBox = 22,
  kControlType_Spin = 23,           // vertical up-down bar
  kControlType_TwoLineButton = 24,  // owner-drawn push button, two-line caption
  kControlType_RadioButton = 41,
  kControlType_ListBox = 42,
  kControlType_ComboBox = 43,
  kControlType_ValueText44 = 44,
  kControlType_ComboText = 45,  // value text of a combo box
  kControlType_ValueText46 = 46,
  kControlType_OwnerDrawnList = 47,   // owner-drawn list box
  kControlType_OwnerDrawnCombo = 48,  // owner-drawn combo box
  kControlType_CheckList = 49,        // owner-drawn list of on/off fields
  kControlType_PresetList = 50,
  kControlType_TextEdit = 61,
  kControlType_TextEdit62 = 62,
  kControlType_NumericEdit = 63,  // numeric edit with its unit
  kControlType_ValueText64 = 64,
  kControlType_ValueText65 = 65,
  kControlType_LengthSpin = 81,  // spin control for lengths in display units
  kControlType_ScrollBar = 82,   // horizontal scroll bar
  kControlType_ValueText83 = 83,
  kControlType_Slider = 84,  // custom-painted horizontal scroll bar
  kControlType_Trackbar = 85,
  kControlType_ValueText101 = 101,
  kControlType_ValueText102 = 102,
  kControlType_TabControl = 104,
  kControlType_SettingsTree = 105,  // read-only tree of every page's settings
};
