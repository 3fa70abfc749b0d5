// DEVMODE versions: specification versions by public size, private versions
// and their upgrade, and merging DEVMODE records of other layouts.
#pragma once
#include <windows.h>

#include <cstddef>

struct SettingsContext;
struct SettingsRecord;

// The shortest public part of any layout this driver reads (the 188-byte one).
constexpr DWORD kShortestPublicDevmodeSize = 188;
// Whether a DEVMODE's size members can be believed: a public part of at
// least 188 bytes, and dmSize + dmDriverExtra within the `held` bytes its
// holder knows it has (SIZE_MAX when only the caller knows). Everything that
// reads past the public members asks this first.
bool IsDevmodeSizeClaimSound(const DEVMODEW* devmode, size_t held);

// The DEVMODE specification version by public size: 188 bytes 0x320, 212
// bytes 0x400, 220 bytes 0x401, any other size its own dmSpecVersion; 0 for none.
WORD GetDevmodeSpecVersion(const DEVMODEW* devmode);
// 1 same major, older minor; 0 same or newer; 2 incompatible (versions are
// major * 100 + minor).
int CompareDriverVersions(DWORD have, DWORD want);
// -1 for none; else CompareDriverVersions(the DEVMODE's private version, 330).
// The DEVMODE must carry its whole private header.
int CheckPrivateDevmodeVersion(const DEVMODEW* devmode);
// Upgrades the context's settings from the DEVMODE's private version to the
// current one when that is due, and stamps the current version into the
// context's header; the conversion's result, 0 when nothing was due.
int UpgradePrivateDevmode(const DEVMODEW* devmode, SettingsContext* ctx);
// Runs the description's conversion rules for each version after `from` up
// to `to`; 0 when the description has none.
int ConvertPrivateDevmodeVersion(DWORD from, DWORD to, SettingsContext* ctx);
// Merges a DEVMODE of an older public size (or of this size) into the
// destination, private part whatever its size; bytes copied, or -1 (also for
// a source or destination whose sizes are not sound). The destination's
// buffer must hold its own dmSize + dmDriverExtra bytes.
int MergeDevmodeVersions(const DEVMODEW* source, DEVMODEW* destination);
// Merges a DEVMODE into one of this driver's layout: the public part always,
// the private part only when it is this driver's (size 1016, same
// dmDriverVersion); bytes copied, or -1 when the private part was not taken.
int MergeDriverDevmode(const DEVMODEW* source, DEVMODEW* destination);
