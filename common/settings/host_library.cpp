// The deliverable the common library is linked into; one copy per library.
#include "settings/host_library.h"

namespace {
HostLibrary g_host = kHostUserInterface;
}

HostLibrary GetHostLibrary() { return g_host; }
void SetHostLibrary(HostLibrary library) { g_host = library; }
