// The process's loaded modules (internal), as the resource calls see them.
#pragma once
#include "wintypes.h"
#include <memory>
#include "resource_bundle.h"

namespace zolp {

// The resource bundle of a module (null: the program), kept alive while the
// caller holds it. Null with the Windows error in error for an unknown
// module (ERROR_MOD_NOT_FOUND) or one without resources
// (ERROR_RESOURCE_DATA_NOT_FOUND).
std::shared_ptr<const ResourceBundle> ModuleResources(HMODULE module, DWORD& error);

}  // namespace zolp
