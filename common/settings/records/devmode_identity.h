// Whether a DEVMODE's private part belongs to this driver.
#pragma once
#include <windows.h>

// 1 when the private tag, the private size (1016) and the model (machine id
// and driver type) match; the private version is not compared.
int IsPrivateDevmodeSameLayout(const DEVMODEW* devmode);
// The tag, the machine id and a driver type the model allows (neither size
// nor version).
int IsPrivateDevmodeSameModel(const DEVMODEW* devmode);
// The same model with the private size and the model's current version.
int IsPrivateDevmodeCurrent(const DEVMODEW* devmode);
