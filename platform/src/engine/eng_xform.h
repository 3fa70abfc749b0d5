// The engine's transform objects (internal): a drawing call's world-to-device
// matrix, made by the caller that hands it to the driver.
#pragma once
#include "winddi.h"

namespace zolp {

// A transform object for the matrix; freed with DeleteXform.
XFORMOBJ* NewXform(const XFORML& matrix);
void DeleteXform(XFORMOBJ* xform);
// The matrix of a transform object; the identity for null or a foreign one.
XFORML XformMatrix(XFORMOBJ* xform);

}  // namespace zolp
