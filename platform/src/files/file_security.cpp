// File security: the owner and DACL of a file or folder, kept per host inode
// in <root>/security (one small file each: the owner SID and the DACL bytes
// in hex, one a line), and the ACE list calls the descriptors are built with.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "file_security_store.h"
#include "file_store.h"
#include "process/machine.h"
#include "security/security_sid.h"
#include "winbase.h"
#include "winsecurity.h"

namespace {

using Bytes = std::vector<BYTE>;

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// Both fields hold raw bytes: the SID as one block, and the ACL with its header.
struct Security {
  Bytes owner;  // empty: never set
  Bytes dacl;   // empty: none
};

// The key is device and inode, so device 2049 and inode 77 give "2049-77". A rename on the same
// device keeps the entry, and hard links to one file share it.
std::string StorePath(const struct stat& st) {
  return zolp::RootPath("security/" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino));
}

std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (BYTE c : b) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// Reads two digits per byte, the reverse of Hex, so "1f00" gives 0x1F and 0x00. An empty line
// gives an empty vector, which is how an unset owner or DACL survives the round trip.
Bytes Unhex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) out.push_back(BYTE(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

// A missing store file is no error: both fields stay empty, the same state as a file whose
// security was never set.
Security Load(const struct stat& st) {
  Security s;
  std::ifstream in(StorePath(st));
  std::string owner, dacl;
  if (std::getline(in, owner)) s.owner = Unhex(owner);
  if (std::getline(in, dacl)) s.dacl = Unhex(dacl);
  return s;
}

// The folder is made on first use, and one that already exists is accepted. The flush comes before
// the return so that a failed write shows in the result.
bool Save(const struct stat& st, const Security& s) {
  std::string folder = zolp::RootPath("security");
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  std::ofstream out(StorePath(st), std::ios::trunc);
  out << Hex(s.owner) << "\n"
      << Hex(s.dacl) << "\n";
  return bool(out.flush());
}

// It uses stat, which follows symbolic links, so a link leads to the entry of its target. On
// failure the last error is already set, and callers just return FALSE.
bool Locate(LPCWSTR path, struct stat& st) {
  std::string host;
  if (!zolp::ResolveFilePath(path, host)) return false;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? zolp::MissingFileCode(host) : zolp::ErrorFromErrno(errno));
    return false;
  }
  return true;
}

zolp::SidBytes CurrentUser() {
  zolp::MachineSettings m = zolp::Machine();
  return zolp::UserSid(m.computerName, m.userName);
}

// The ACL's header and the end of its last ACE; false for a malformed ACL.
bool AclExtent(const ACL* acl, ACL& head, size_t& end, std::vector<size_t>* starts = nullptr) {
  // Headers are copied out rather than read in place, so the ACL needs no particular alignment.
  std::memcpy(&head, acl, sizeof head);
  if (head.AclSize < sizeof(ACL)) return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(acl);
  end = sizeof(ACL);
  for (WORD i = 0; i < head.AceCount; ++i) {
    ACE_HEADER ace;
    // At each step end stays within AclSize, and the header is checked to fit before it is read.
    // An ACE smaller than its own header is refused, as a size of 0 would never advance. With an
    // 8-byte ACL header and two 20-byte ACEs, starts gets 8 and 28, and end becomes 48.
    if (end + sizeof ace > head.AclSize) return false;
    std::memcpy(&ace, bytes + end, sizeof ace);
    if (ace.AceSize < sizeof ace || end + ace.AceSize > head.AclSize) return false;
    if (starts) starts->push_back(end);
    end += ace.AceSize;
  }
  return true;
}

// True when every ACE that allows something names the one SID: a DACL that
// lets no one else in.
bool AllowsOnly(const ACL* acl, const zolp::SidBytes& only) {
  ACL head;
  size_t end = 0;
  std::vector<size_t> starts;
  if (!AclExtent(acl, head, end, &starts)) return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(acl);
  for (size_t at : starts) {
    ACE_HEADER ace;
    std::memcpy(&ace, bytes + at, sizeof ace);
    if (ace.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    // The SID's fixed part, then its sub-authorities, inside the ACE.
    const size_t sid = at + offsetof(ACCESS_ALLOWED_ACE, SidStart);
    // The first test makes sure that the sub-authority count at byte 1 lies inside the ACE before
    // the second reads it. A count of 5 needs 8 + 4 * 5 = 28 bytes. Both must hold before ReadSid
    // runs over the SID.
    if (at + ace.AceSize < sid + 8 || at + ace.AceSize < sid + 8 + 4 * size_t(bytes[sid + 1])) return false;
    if (zolp::ReadSid(bytes + sid) != only) return false;
  }
  return true;
}

}  // namespace

// The ACL and the whole list are checked before any byte moves, so a refused call leaves the
// caller's ACL unchanged.
BOOL WINAPI AddAce(PACL pAcl, DWORD dwAceRevision, DWORD dwStartingAceIndex, LPVOID pAceList, DWORD nAceListLength) {
  if (!pAcl || (!pAceList && nAceListLength)) return Fail(ERROR_INVALID_PARAMETER);
  ACL head;
  size_t end = 0;
  std::vector<size_t> starts;
  if (!AclExtent(pAcl, head, end, &starts)) return Fail(ERROR_INVALID_PARAMETER);
  // Count the ACEs of the list; it must consist of whole ACEs.
  const BYTE* list = static_cast<const BYTE*>(pAceList);
  WORD added = 0;
  for (DWORD at = 0; at < nAceListLength; ++added) {
    ACE_HEADER ace;
    if (at + sizeof ace > nAceListLength) return Fail(ERROR_INVALID_PARAMETER);
    std::memcpy(&ace, list + at, sizeof ace);
    if (ace.AceSize < sizeof ace || at + ace.AceSize > nAceListLength) return Fail(ERROR_INVALID_PARAMETER);
    at += ace.AceSize;
  }
  // AclSize is the fixed capacity, not the space in use. With AclSize 64 and end 48, a list of up
  // to 16 bytes fits.
  if (end + nAceListLength > head.AclSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // An index past the last ACE appends, so a caller can pass the largest DWORD to add at the end.
  size_t insertAt = dwStartingAceIndex < starts.size() ? starts[dwStartingAceIndex] : end;
  BYTE* bytes = reinterpret_cast<BYTE*>(pAcl);
  // The tail shifts up by the list's length. The two ranges can overlap, hence memmove.
  std::memmove(bytes + insertAt + nAceListLength, bytes + insertAt, end - insertAt);
  std::memcpy(bytes + insertAt, list, nAceListLength);
  head.AceCount = WORD(head.AceCount + added);
  // The revision is only raised, never lowered, so ACEs already present keep the revision they
  // need.
  if (dwAceRevision > head.AclRevision) head.AclRevision = BYTE(dwAceRevision);
  std::memcpy(pAcl, &head, sizeof head);
  return TRUE;
}

// The result points into the caller's own ACL and is not a copy. A later AddAce can shift the ACEs
// and leave it pointing at another place.
BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce) {
  if (!pAcl || !pAce) return Fail(ERROR_INVALID_PARAMETER);
  ACL head;
  size_t end = 0;
  std::vector<size_t> starts;
  if (!AclExtent(pAcl, head, end, &starts) || dwAceIndex >= starts.size()) return Fail(ERROR_INVALID_PARAMETER);
  *pAce = reinterpret_cast<BYTE*>(pAcl) + starts[dwAceIndex];
  return TRUE;
}

BOOL WINAPI SetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION SecurityInformation,
                             PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  if (!pSecurityDescriptor) return Fail(ERROR_INVALID_PARAMETER);
  SECURITY_DESCRIPTOR sd;
  std::memcpy(&sd, pSecurityDescriptor, sizeof sd);
  // Only the absolute form is taken, because sd.Owner and sd.Dacl are used as pointers below; the
  // self-relative form holds offsets instead.
  if (sd.Revision != SECURITY_DESCRIPTOR_REVISION || (sd.Control & SE_SELF_RELATIVE))
    return Fail(ERROR_INVALID_SECURITY_DESCR);
  struct stat st {};
  if (!Locate(lpFileName, st)) return FALSE;
  Security now = Load(st);
  bool administrator = zolp::CurrentUserIsAdministrator();
  zolp::SidBytes user = CurrentUser();
  if (SecurityInformation & OWNER_SECURITY_INFORMATION) {
    zolp::SidBytes owner = zolp::ReadSid(sd.Owner);
    if (owner.empty()) return Fail(ERROR_INVALID_OWNER);
    if (owner != user && !administrator) return Fail(ERROR_INVALID_OWNER);
  }
  if (SecurityInformation & DACL_SECURITY_INFORMATION) {
    // The right to change the DACL is judged by the owner stored before this call, and a file with
    // no stored owner counts as the user's. Both permission checks precede any change to the
    // entry.
    bool owns = now.owner.empty() || now.owner == user;
    if (!owns && !administrator) return Fail(ERROR_ACCESS_DENIED);
  }
  if (SecurityInformation & OWNER_SECURITY_INFORMATION) now.owner = zolp::ReadSid(sd.Owner);
  if (SecurityInformation & DACL_SECURITY_INFORMATION) {
    // A DACL that is absent or null is stored as empty, so GetFileSecurityW then reports none. An
    // ACL with no ACEs is different: its header bytes are kept.
    now.dacl.clear();
    if ((sd.Control & SE_DACL_PRESENT) && sd.Dacl) {
      ACL head;
      size_t end = 0;
      if (!AclExtent(sd.Dacl, head, end)) return Fail(ERROR_INVALID_ACL);
      const BYTE* bytes = reinterpret_cast<const BYTE*>(sd.Dacl);
      // The full AclSize is kept, including free space after the last ACE.
      now.dacl.assign(bytes, bytes + head.AclSize);
    }
  }
  if (!Save(st, now)) return Fail(ERROR_ACCESS_DENIED);
  // A DACL that lets only the owner in makes the host file owner-only too,
  // so no other local account reads it either. A wider DACL leaves the
  // file's mode as it was.
  const zolp::SidBytes owner = now.owner.empty() ? user : now.owner;
  if ((SecurityInformation & DACL_SECURITY_INFORMATION) && !now.dacl.empty() &&
      AllowsOnly(reinterpret_cast<const ACL*>(now.dacl.data()), owner) && !S_ISDIR(st.st_mode)) {
    std::string host;
    // The mask keeps the owner's bits and the special bits and clears those of group and others:
    // 0644 becomes 0600.
    if (zolp::ResolveFilePath(lpFileName, host)) chmod(host.c_str(), st.st_mode & 07700);
  }
  return TRUE;
}

// The descriptor is first built whole in a local buffer, so the needed length is known and
// reported even when the caller passes no buffer or one too small.
BOOL WINAPI GetFileSecurityW(LPCWSTR lpFileName, SECURITY_INFORMATION RequestedInformation,
                             PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD nLength, LPDWORD lpnLengthNeeded) {
  if (!lpnLengthNeeded) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st {};
  if (!Locate(lpFileName, st)) return FALSE;
  Security s = Load(st);
  // An owner never set is reported as the current user but not saved.
  if (s.owner.empty()) s.owner = CurrentUser();
  SECURITY_DESCRIPTOR_RELATIVE head{SECURITY_DESCRIPTOR_REVISION, 0, SE_SELF_RELATIVE, 0, 0, 0, 0};
  Bytes out(sizeof head);
  if (RequestedInformation & OWNER_SECURITY_INFORMATION) {
    // Offsets count from the start of the descriptor, so each is taken just before its part is
    // appended. After the 20-byte header a 28-byte owner SID starts at 20 and the DACL at 48.
    head.Owner = DWORD(out.size());
    out.insert(out.end(), s.owner.begin(), s.owner.end());
  }
  if ((RequestedInformation & DACL_SECURITY_INFORMATION) && !s.dacl.empty()) {
    head.Control |= SE_DACL_PRESENT;
    head.Dacl = DWORD(out.size());
    out.insert(out.end(), s.dacl.begin(), s.dacl.end());
  }
  // The header goes in last, once its offsets and control bits are final; its room was reserved
  // when the buffer was made.
  std::memcpy(out.data(), &head, sizeof head);
  *lpnLengthNeeded = DWORD(out.size());
  if (!pSecurityDescriptor || nLength < out.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pSecurityDescriptor, out.data(), out.size());
  return TRUE;
}

namespace zolp {

void CarryFileSecurity(const struct stat& from, const struct stat& to, bool keepFrom) {
  // With one inode, source and target are the same store file, and the copy below would truncate
  // what it is about to read.
  if (from.st_dev == to.st_dev && from.st_ino == to.st_ino) return;
  const std::string source = StorePath(from), target = StorePath(to);
  if (!keepFrom) {
    // A stale entry at the new inode is replaced; none at the old one leaves
    // the new file with none.
    if (std::rename(source.c_str(), target.c_str()) != 0) unlink(target.c_str());
    return;
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    unlink(target.c_str());
    return;
  }
  std::ofstream(target, std::ios::binary | std::ios::trunc) << in.rdbuf();
}

void DropFileSecurity(const struct stat& st) { unlink(StorePath(st).c_str()); }

void DropFolderSecurity(const std::string& hostFolder) {
  struct stat st {};
  if (lstat(hostFolder.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    std::error_code ec;
    // The error_code forms keep the walk from throwing; an error ends it, and entries not yet
    // reached stay.
    for (auto it = std::filesystem::recursive_directory_iterator(hostFolder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      struct stat inner {};
      // A file with another name elsewhere keeps its entry.
      if (lstat(it->path().c_str(), &inner) == 0 && (S_ISDIR(inner.st_mode) || inner.st_nlink <= 1))
        DropFileSecurity(inner);
    }
  }
  // Link counts are tested only for non-folders, since on many file systems a folder's count also
  // includes its subfolders.
  if (S_ISDIR(st.st_mode) || st.st_nlink <= 1) DropFileSecurity(st);
}

}  // namespace zolp
