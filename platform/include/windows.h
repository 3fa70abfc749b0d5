// The Windows stand-in as the driver code sees it: one header, Windows names.
#pragma once
#include "wintypes.h"
#include "winerror.h"
#include "winbase.h"
#include "winprofile.h"
#include "winreg.h"
#include "winnls.h"
#include "winsync.h"
