// Security identifiers as byte strings (internal), and the identity of the
// machine settings' current user.
#pragma once
#include "wintypes.h"
#include <string>
#include <vector>

namespace zolp {

using SidBytes = std::vector<BYTE>;

SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities);
// The bytes of a caller's SID, or empty when it is not a valid SID.
SidBytes ReadSid(const void* sid);

// The user's SID (S-1-5-21-<machine>-<user>) and the group SIDs of the
// user's groups, Everyone and Authenticated Users first.
SidBytes UserSid(const std::string& computerName, const std::string& userName);
std::vector<SidBytes> GroupSids(const std::string& computerName, const std::vector<std::string>& groups);

}  // namespace zolp
