// Whether a DEVMODE's private part belongs to this driver.
#pragma once
#include <windows.h>
#include "settings/devmode_versions.h"

// 1 when the private tag, the private size (1016) and the model (machine id
// and driver type) match; the private version is not compared.
int IsPrivateDevmodeSameLayout(const DEVMODEW* devmode);
