// SIDs: building, reading, the well-known groups and the user's identity.
#include "security_sid.h"
#include <cstring>
#include <strings.h>
#include "winbase.h"
#include "winsecurity.h"

namespace zolp {

namespace {

struct GroupRow {
  const char* name;
  BYTE authority;
  BYTE count;
  DWORD sub0, sub1;
};

// Each GROUP_ROW of the included list becomes one table row. sub1 matters only when count is not
// 1, as GroupSids then builds a SID with two sub-authorities.
constexpr GroupRow kGroups[] = {
#define GROUP_ROW(name, authority, count, s0, s1) {name, authority, count, s0, s1},
#include "well_known_groups.inc"
#undef GROUP_ROW
};

// A stable 32-bit number of a name, standing for the machine's or the
// user's part of a local account SID.
DWORD NameNumber(const std::string& name, DWORD floor) {
  // FNV-1a over the bytes, with ASCII lower case folded to upper, so "bob" and "BOB" give one
  // number. Changing any step would change the SIDs derived for users and local groups.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= (c >= 'a' && c <= 'z') ? c - 32 : c;
    h *= 16777619u;
  }
  return floor + h % 1000000000u;
}

// The suffixes draw three machine numbers from one name. The user and the local groups share them
// and differ in rid alone.
SidBytes LocalSid(const std::string& computerName, DWORD rid) {
  return MakeSid(5, {21, NameNumber(computerName, 1000), NameNumber(computerName + "#", 1000),
                     NameNumber(computerName + "##", 1000), rid});
}

}  // namespace

// The layout is revision, count, a six-byte authority with its high byte first, then 4 bytes for
// each sub-authority. Only the last authority byte is set, so MakeSid(5, {11}) gives 12 bytes with
// 5 at index 7.
SidBytes MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
  SidBytes sid(8 + 4 * subAuthorities.size());
  sid[0] = SID_REVISION;
  sid[1] = BYTE(subAuthorities.size());
  sid[7] = authority;
  size_t at = 8;
  for (DWORD sub : subAuthorities) {
    std::memcpy(&sid[at], &sub, 4);
    at += 4;
  }
  return sid;
}

SidBytes ReadSid(const void* sid) {
  if (!sid) return {};
  BYTE head[2];
  std::memcpy(head, sid, 2);
  if (head[0] != SID_REVISION || head[1] > SID_MAX_SUB_AUTHORITIES) return {};
  const BYTE* p = static_cast<const BYTE*>(sid);
  // The length comes from the count byte: a SID that claims 2 sub-authorities is read as 16 bytes,
  // and the caller's memory must hold them.
  return SidBytes(p, p + 8 + 4 * head[1]);
}

SidBytes UserSid(const std::string& computerName, const std::string& userName) {
  return LocalSid(computerName, 1000 + NameNumber(userName, 0) % 100000);
}

std::vector<SidBytes> GroupSids(const std::string& computerName, const std::vector<std::string>& groups) {
  std::vector<SidBytes> sids = {MakeSid(1, {0}), MakeSid(5, {11})};
  for (const auto& name : groups) {
    SidBytes sid;
    for (const GroupRow& row : kGroups) {
      // The loop does not stop at a match, so a later row of the same name would win.
      if (strcasecmp(row.name, name.c_str()) != 0) continue;
      sid = row.count == 1 ? MakeSid(row.authority, {row.sub0}) : MakeSid(row.authority, {row.sub0, row.sub1});
    }
    // Any other group is a local group of the machine.
    if (sid.empty()) sid = LocalSid(computerName, 100000 + NameNumber(name, 0) % 100000);
    // Two names can lead to one SID, such as the same group written in another case; it is listed
    // once.
    bool known = false;
    for (const auto& s : sids) known = known || s == sid;
    if (!known) sids.push_back(sid);
  }
  return sids;
}

}  // namespace zolp

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                                     DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2,
                                     DWORD nSubAuthority3, DWORD nSubAuthority4, DWORD nSubAuthority5,
                                     DWORD nSubAuthority6, DWORD nSubAuthority7, PSID* pSid) {
  if (!pIdentifierAuthority || !pSid || nSubAuthorityCount > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD subs[8] = {nSubAuthority0, nSubAuthority1, nSubAuthority2, nSubAuthority3,
                         nSubAuthority4, nSubAuthority5, nSubAuthority6, nSubAuthority7};
  size_t size = 8 + 4 * size_t(nSubAuthorityCount);
  // Must stay paired with the free in FreeSid. Of the eight values passed, only the first
  // nSubAuthorityCount are stored.
  BYTE* sid = static_cast<BYTE*>(std::calloc(1, size));
  if (!sid) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  sid[0] = SID_REVISION;
  sid[1] = nSubAuthorityCount;
  std::memcpy(sid + 2, pIdentifierAuthority->Value, 6);
  std::memcpy(sid + 8, subs, 4 * size_t(nSubAuthorityCount));
  *pSid = sid;
  return TRUE;
}

PVOID WINAPI FreeSid(PSID pSid) {
  std::free(pSid);
  return nullptr;
}

BOOL WINAPI IsValidSid(PSID pSid) { return !zolp::ReadSid(pSid).empty(); }

DWORD WINAPI GetLengthSid(PSID pSid) { return DWORD(zolp::ReadSid(pSid).size()); }

// Two valid but different SIDs give FALSE without touching the last error.
BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
  zolp::SidBytes a = zolp::ReadSid(pSid1), b = zolp::ReadSid(pSid2);
  if (a.empty() || b.empty()) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  return a == b;
}

BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid) {
  // The source is copied out first, so the two buffers may overlap.
  zolp::SidBytes sid = zolp::ReadSid(pSourceSid);
  if (sid.empty() || !pDestinationSid) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  if (nDestinationSidLength < sid.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pDestinationSid, sid.data(), sid.size());
  return TRUE;
}
