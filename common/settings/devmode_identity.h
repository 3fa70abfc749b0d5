// Whether a DEVMODE's private part belongs to this driver.
#pragma once
#include <windows.h>
#include "settings/devmode_versions.h"

// 1 when the private tag, the private size (1016) and the model (machine id
// and driver type) match; the private version is not compared.
int IsPrivateDevmodeSameLayout(const DEVMODEW* devmode);
// 1 when the private tag and the model match (size and version not compared).
int IsPrivateDevmodeSameModel(const DEVMODEW* devmode);
// 1 when tag, private size, private version (330) and model match.
int IsPrivateDevmodeCurrent(const DEVMODEW* devmode);
