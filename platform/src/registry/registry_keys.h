// Open registry keys (internal): the predefined roots and the key handles
// that RegOpenKeyEx and RegCreateKeyEx hand out through the handle table.
#pragma once
#include <string>
#include <vector>
#include "registry_hive.h"
#include "winreg.h"

namespace zolp::registry {

struct OpenKey {
  Hive hive = Hive::LocalMachine;
  std::vector<std::u16string> path;
  REGSAM access = 0;
};

// The key a handle stands for: 0, or 6 for an unknown or closed handle.
DWORD ResolveKey(HKEY handle, OpenKey& key);
// Whether the current user may change keys of this hive (HKLM and HKCR are
// the administrators').
bool MayWrite(Hive hive);
// The access a request grants: generic rights mapped, MAXIMUM_ALLOWED
// expanded; 5 when it asks to write where the user may not.
DWORD GrantAccess(Hive hive, REGSAM requested, REGSAM& granted);
// A new handle for a key.
HKEY NewKeyHandle(const OpenKey& key);
bool CloseKeyHandle(HKEY handle);

}  // namespace zolp::registry
