// The machine root (ZOLP_WINROOT) and the machine settings file in it.
// Internal to the stand-in: driver code never sees host paths.
#pragma once
#include "wintypes.h"
#include <string>
#include <vector>

namespace zolp {

// Host path of the machine root; empty when ZOLP_WINROOT is not set.
std::string MachineRoot();

// Host path of a folder or file below the root ("registry", "printers/x").
std::string RootPath(const std::string& relative);

// What the machine settings file ("machine.ini" in the root) says. Read anew
// whenever the file changes, so a test can switch users or OS versions.
struct MachineSettings {
  DWORD platformId = 2;  // VER_PLATFORM_WIN32_NT
  DWORD majorVersion = 10;
  DWORD minorVersion = 0;
  DWORD buildNumber = 19045;
  WORD servicePackMajor = 0;
  WORD servicePackMinor = 0;
  WORD suiteMask = 0x100;  // VER_SUITE_SINGLEUSERTS
  BYTE productType = 1;    // VER_NT_WORKSTATION
  UINT ansiCodePage = 1252;
  DWORD country = 1;
  LANGID language = 0x0409;
  std::string computerName = "ZOLPHOST";
  std::string userName = "user";
  std::vector<std::string> groups;  // "Administrators" makes the user an administrator
  bool impersonating = false;
  // System libraries this machine lacks ("compstui.dll"): loading them fails.
  std::vector<std::string> missingLibraries;
  // The display's colour depth: 8 (or fewer) makes it palette-based.
  int displayBits = 32;
  // What "comctl32.dll" answers to DllGetVersion ("windows.CommonControls",
  // "major.minor"): 6.0 for a program that asks for the themed controls.
  DWORD commonControlsMajor = 6;
  DWORD commonControlsMinor = 0;
  // Visual styles ("UxTheme.dll") are on.
  bool themeActive = false;
  // The screen, and the shell's taskbar on it ("left,top,right,bottom"; none when empty).
  int screenWidth = 1280;
  int screenHeight = 1024;
  bool hasTaskbar = false;
  long taskbar[4] = {};  // left, top, right, bottom
};

MachineSettings Machine();
// The ANSI code page alone, for the per-character code page calls.
UINT MachineAnsiCodePage();
bool CurrentUserIsAdministrator();

// Writes a default machine settings file when none exists.
bool EnsureMachineSettingsFile();

}  // namespace zolp
