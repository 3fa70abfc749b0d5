// Administrator lock data kept in printer data.
#pragma once
#include <windows.h>

struct SettingsContext;

// Forces the fields of every lock group that is on from its lock data; 1.
int ApplyAdministratorLocks(HANDLE printer, SettingsContext* ctx);
