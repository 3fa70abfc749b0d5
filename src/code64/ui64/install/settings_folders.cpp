// Settings folders and their security.
#include "ui64/install/settings_folders.h"
#include <cstring>
#include <string>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/location_environments.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/owner_only_files.h"
#include "persistence/system/system_checks.h"
#include "persistence/system/user_code.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"


namespace {

#ifndef FILE_ATTRIBUTE_REPARSE_POINT
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
#endif

// Directory searches return these two entries as well; following ".." in a recursive delete would
// climb out of the folder.
bool IsDots(const WCHAR* name) { return (name[0] == u'.' && !name[1]) || (name[0] == u'.' && name[1] == u'.' && !name[2]); }
// Looks only for a colon in second place: "C:\x" passes, while "\\server\share" and relative paths
// do not.
bool SettingsFolderHasDrive(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

// Calls work(path, found) for every entry of folder except "." and "..".
template <class Work>
bool ForEachEntry(const std::u16string& folder, Work work) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + u"\\*.*").c_str(), &found);
  // False means that the folder could not be listed, not that no entry was found for work.
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    if (!IsDots(found.cFileName)) work(folder + u"\\" + found.cFileName, found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

// A file that no other name shares: securing it secures nothing else.
bool IsSingleLinkFile(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened counts as shared, so ApplyDescriptor leaves it as it is.
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool single = GetFileInformationByHandle(file, &info) && info.nNumberOfLinks == 1;
  CloseHandle(file);
  return single;
}

// A file of the folder that keeps codes people typed: it stays its owner's
// alone, never open to everyone, not even until its next write.
bool KeepsTypedCodes(const WCHAR* name) { return lstrcmpiW(name, kUserCodeIniName) == 0; }

// Applies a descriptor to the path and, with scope 0, to the files directly
// in it; a link is never secured through. A file that keeps typed codes
// keeps its owner and gets the owner-only DACL in place of the one given.
void ApplyDescriptor(const WCHAR* path, int scope, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor) {
  SetFileSecurityW(path, what, descriptor);
  if (scope != 0) return;
  ForEachEntry(path, [&](const std::u16string& entry, const WIN32_FIND_DATAW& found) {
    // Subfolders are not entered: scope 0 reaches one level down and no further.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return;
    if (!IsSingleLinkFile(entry.c_str())) return;
    if (KeepsTypedCodes(found.cFileName)) {
      // An owner change comes without the DACL bit and passes this file by; only the DACL call
      // reaches SecureOwnerOnlyFile.
      if (what & DACL_SECURITY_INFORMATION) SecureOwnerOnlyFile(entry.c_str());
      return;
    }
    SetFileSecurityW(entry.c_str(), what, descriptor);
  });
}

// The descriptor must stay the first member: its address is handed out as the PSECURITY_DESCRIPTOR
// and cast back to the whole struct when freed. The descriptor only points at the SID, so the SID
// is kept beside it and lives just as long.
struct OwnerDescriptor {
  SECURITY_DESCRIPTOR descriptor;
  PSID owner;
};

// Laid out like OwnerDescriptor and for the same reason: descriptor first, and next to it the ACL
// it points at.
struct DaclDescriptor {
  SECURITY_DESCRIPTOR descriptor;
  PACL dacl;
};

}  // namespace

DWORD UiGetSharedSettingsDir(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* record) {
  persistence::LocationEnvironment env = persistence::PrinterEnvironment(printer);
  // The caller's record, not the handle, tells where the printer lives.
  bool remote = record && record->pServerName && record->pServerName[0];
  // This replaces the environment's own test. A null record or an empty server name makes the
  // printer local.
  env.isRemotePrinter = remote ? [](void*) { return 1; } : [](void*) { return 0; };
  return persistence::ChainSharedSettingsDir(env, buffer, capacity);
}

DWORD UiGetSettingsDirectory(WCHAR* buffer, DWORD capacity, HANDLE printer, const PRINTER_INFO_2W* record) {
  // Before NT 5 the settings directory is the system directory, and neither the printer nor the
  // record has a say.
  if (IsNt5OrLater()) return UiGetSharedSettingsDir(buffer, capacity, printer, record);
  return GetSystemDirectoryW(buffer, capacity);
}

DWORD GetDefaultSharedSettingsDir(WCHAR* buffer, DWORD capacity) {
  WCHAR system[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  // Fewer than three characters hold no drive root, and a length of MAX_PATH or more means that
  // the path did not fit the buffer.
  if (n < 3 || n >= MAX_PATH) return 0;
  // Cuts after the root: "C:\Windows\system32" becomes "C:\", the folder "C:\_zolp" and the
  // returned length 8.
  system[3] = 0;
  std::u16string folder = std::u16string(system) + kSettingsFolderName;
  if (!WideCopy(buffer, capacity, folder.c_str())) return 0;
  return DWORD(folder.size());
}

PSECURITY_DESCRIPTOR BuildAdministratorsOwnerDescriptor() {
  // LPTR zeroes the block, so owner is null until the SID exists and FreeOwnerDescriptor can clean
  // up after a failure at any step.
  auto* d = static_cast<OwnerDescriptor*>(LocalAlloc(LPTR, sizeof(OwnerDescriptor)));
  if (!d) return nullptr;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  // The two sub-authorities name the built-in Administrators group, S-1-5-32-544, which is the
  // same on every machine and in every display language.
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &d->owner) ||
      !InitializeSecurityDescriptor(&d->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorOwner(&d->descriptor, d->owner, FALSE)) {
    FreeOwnerDescriptor(d);
    return nullptr;
  }
  return d;
}

void FreeOwnerDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  auto* d = static_cast<OwnerDescriptor*>(descriptor);
  if (!d) return;
  // The SID came from AllocateAndInitializeSid and needs FreeSid; LocalFree is for the struct
  // alone.
  if (d->owner) FreeSid(d->owner);
  LocalFree(d);
}

PSECURITY_DESCRIPTOR BuildEveryoneFullAccessDescriptor() {
  auto* d = static_cast<DaclDescriptor*>(LocalAlloc(LPTR, sizeof(DaclDescriptor)));
  if (!d) return nullptr;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  bool ok = AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  if (ok) {
    DWORD sidLength = GetLengthSid(everyone);
    // The 8 bytes are the ACE header (4) and the access mask (4) in front of the SID. The Everyone
    // SID takes 12 bytes, so the ACE has 20, and the ACL with its own 8-byte header has 28.
    DWORD aceSize = sidLength + 8;
    d->dacl = static_cast<PACL>(LocalAlloc(LPTR, aceSize + 8));
    auto* ace = static_cast<BYTE*>(LocalAlloc(LPTR, aceSize));
    ok = d->dacl && ace && InitializeAcl(d->dacl, aceSize + 8, ACL_REVISION);
    if (ok) {
      // Both inherit flags pass the access on to files and subfolders created in the folder later.
      ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, WORD(aceSize)};
      DWORD mask = kSharedFolderAccess;
      // The ACE is put together by offset: header at 0, mask at 4, SID from 8. These offsets and
      // aceSize have to change together.
      std::memcpy(ace, &header, sizeof header);
      std::memcpy(ace + 4, &mask, 4);
      CopySid(sidLength, ace + 8, everyone);
      // MAXDWORD appends the entry at the end of the list. AddAce copies it, so the local ACE and
      // the SID can go afterwards.
      ok = AddAce(d->dacl, ACL_REVISION, MAXDWORD, ace, aceSize) &&
           InitializeSecurityDescriptor(&d->descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&d->descriptor, TRUE, d->dacl, FALSE);
    }
    // Freed on success and failure alike, unlike the ACL, which the returned descriptor still
    // points at.
    if (ace) LocalFree(ace);
    FreeSid(everyone);
  }
  if (!ok) {
    FreeDaclDescriptor(d);
    return nullptr;
  }
  return d;
}

void FreeDaclDescriptor(PSECURITY_DESCRIPTOR descriptor) {
  auto* d = static_cast<DaclDescriptor*>(descriptor);
  if (!d) return;
  if (d->dacl) LocalFree(d->dacl);
  LocalFree(d);
}

int ApplyAdministratorsOwner(const WCHAR* path, int scope) {
  PSECURITY_DESCRIPTOR d = BuildAdministratorsOwnerDescriptor();
  if (!d) return 0;
  ApplyDescriptor(path, scope, OWNER_SECURITY_INFORMATION, d);
  FreeOwnerDescriptor(d);
  return 1;
}

int ApplyOpenDacl(const WCHAR* path, int scope) {
  PSECURITY_DESCRIPTOR d = BuildEveryoneFullAccessDescriptor();
  if (!d) return 0;
  ApplyDescriptor(path, scope, DACL_SECURITY_INFORMATION, d);
  FreeDaclDescriptor(d);
  return 1;
}

// Makes only the last step of the path, so the parent must be there already and callers work from
// the top down. Calling it again for an existing folder gives 1.
int EnsureDirectory(const WCHAR* path) {
  if (!path) return 0;
  return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
}

int CreateSharedSettingsFolder(HANDLE printer) {
  WCHAR folder[MAX_PATH] = {};
  if (!GetSharedSettingsDirForPrinter(folder, MAX_PATH, printer)) return 0;
  int result = EnsureDirectory(folder);
  // Attribute, owner and DACL are set again on a folder that was already there; the result still
  // tells only whether the folder exists.
  SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);
  ApplyAdministratorsOwner(folder, 1);
  ApplyOpenDacl(folder, 1);
  return result;
}

int CreateContextSharedSettingsFolder(SettingsContext* ctx) { return CreateSharedSettingsFolder(ctx->printer); }

int SecureSharedSettingsFolder(HANDLE printer) {
  WCHAR folder[MAX_PATH] = {};
  if (!GetSharedSettingsDirForPrinter(folder, MAX_PATH, printer)) return 0;
  // Scope 0 is needed here because SetFileSecurityW does not pass a folder's new DACL on to files
  // already in it; each file has to be set by itself.
  ApplyAdministratorsOwner(folder, 0);
  return ApplyOpenDacl(folder, 0);
}

void EnsureBidiIniSecured(SettingsContext* ctx) {
  WCHAR path[MAX_PATH] = {};
  if (!MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, ctx)[0]) return;
  // Built before the file is made, so a failure here leaves no new file behind without its DACL.
  PSECURITY_DESCRIPTOR d = BuildEveryoneFullAccessDescriptor();
  if (!d) return;
  if (!IsFilePresent(path)) {
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      // The new file gets one blank line, which is an INI without sections.
      WriteFile(file, "\r\n", 2, &written, nullptr);
      CloseHandle(file);
    }
  }
  // Runs for a file found as well as for one just made, so an existing INI gets the open DACL
  // again.
  SetFileSecurityW(path, DACL_SECURITY_INFORMATION, d);
  FreeDaclDescriptor(d);
}

int SecureSharedSettingsFiles(SettingsContext* ctx) {
  // From NT 5 on the whole folder is secured. Earlier systems keep the settings in the system
  // directory, so only the bidi INI is touched there.
  if (IsNt5OrLater()) return SecureSharedSettingsFolder(ctx->printer);
  EnsureBidiIniSecured(ctx);
  return 1;
}

int DeleteFolderContents(const WCHAR* folder) {
  if (!folder) return 0;
  return ForEachEntry(folder, [](const std::u16string& entry, const WIN32_FIND_DATAW& found) {
    bool directory = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // A link goes as a link: what it points at is not ours to empty.
    if (directory && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      // RemoveDirectoryW takes only empty folders, so the contents go first. An entry that cannot
      // be deleted is passed over, and its parent folders then stay too.
      DeleteFolderContents(entry.c_str());
      RemoveDirectoryW(entry.c_str());
    } else if (directory) {
      // This removes the link itself, without listing what lies behind it.
      RemoveDirectoryW(entry.c_str());
    } else {
      DeleteFileW(entry.c_str());
    }
  })
             ? 1
             : 0;
}

BOOL DeleteDefaultSharedSettingsFolder(void*) {
  WCHAR folder[MAX_PATH] = {};
  if (!GetDefaultSharedSettingsDir(folder, MAX_PATH)) return FALSE;
  // A folder that is missing or cannot be listed ends here with FALSE. If something inside
  // survived, the RemoveDirectoryW below fails and reports it.
  if (!DeleteFolderContents(folder)) return FALSE;
  return RemoveDirectoryW(folder);
}

int IsPlainFileName(const WCHAR* name) {
  if (!name || !name[0]) return 0;
  bool dotsOnly = true;
  for (const WCHAR* c = name; *c; ++c) {
    // Separators would lead into another folder, and a colon would name a drive or an alternate
    // data stream.
    if (*c < 0x20 || *c == 0x7F || *c == u'\\' || *c == u'/' || *c == u':') return 0;
    // Stays true only while every character is a dot: ".." and "..." are refused, "a..b" is
    // accepted.
    dotsOnly = dotsOnly && *c == u'.';
  }
  return dotsOnly ? 0 : 1;
}

int JoinPlainFileName(WCHAR* buffer, DWORD capacity, const WCHAR* folder, const WCHAR* name) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  if (!folder || !folder[0] || !IsPlainFileName(name)) return 0;
  std::u16string path = std::u16string(folder) + u"\\" + name;
  // The joined path is tested once more as a path, since a plain name alone does not prove where
  // it ends up. The buffer may be filled by then, so a refusal empties it again.
  if (!WideCopy(buffer, capacity, path.c_str()) || !IsPathInsideFolder(buffer, folder)) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

WCHAR* MakePerUserSettingsFilePath(WCHAR* buffer, DWORD capacity, const WCHAR* name) {
  if (!buffer || capacity == 0) return buffer;
  buffer[0] = 0;
  WCHAR folder[MAX_PATH] = {};
  if (!ComputePerUserSettingsDir(folder, MAX_PATH) || !name) return buffer;
  std::u16string path = std::u16string(folder) + u"\\" + name;
  WideCopy(buffer, capacity, path.c_str());
  return buffer;
}

int DeleteMatchingFiles(const WCHAR* pattern) {
  if (!pattern) return 0;
  std::u16string folder(pattern);
  size_t slash = folder.find_last_of(u'\\');
  if (slash == std::u16string::npos) return 0;
  // Only the folder part of the pattern is used: "C:\a\*.*" works on every entry of "C:\a".
  // Subfolders stay, because DeleteFileW does not remove directories.
  folder.resize(slash);
  int changed = 0;
  ForEachEntry(folder, [&](const std::u16string& entry, const WIN32_FIND_DATAW&) {
    // DeleteFileW fails on a read-only file, so the attributes are reset first. The result is 1
    // once one entry could be reset, and 0 for a folder without entries.
    if (SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL)) {
      changed = 1;
      DeleteFileW(entry.c_str());
    }
  });
  return changed;
}

int ClearReadOnlyAttribute(const WCHAR* path) {
  DWORD attributes = GetFileAttributesW(path);
  // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set and would otherwise pass
  // for read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  return 1;
}

int InstallFileBetweenPaths(const WCHAR* destination, const WCHAR* source, int type) {
  if (!SettingsFolderHasDrive(destination) || !SettingsFolderHasDrive(source)) return 0;
  // Must come before the delete below: with both names on one file, removing the destination would
  // remove the source.
  if (WideEqualsNoCase(destination, source)) return 1;
  if (!IsFilePresent(source)) return 0;
  // Type 1 only fills a gap and keeps a destination that is already there; the other types compare
  // write times and may replace it.
  if (type == 1) {
    if (IsFilePresent(destination)) return 1;
  } else {
    if (CompareFileWriteTimes(source, destination, 0)) return 0;
    if (IsFilePresent(destination)) DeleteFileForced(destination);
  }
  return CopyFileClearAttributes(source, destination, FALSE);
}

int InstallListedDriverFile(const WCHAR* file, const WCHAR* sourceName, int type, SettingsContext* ctx,
                            int timeRule) {
  return InstallDriverFileEx(file, sourceName, type, ctx, timeRule);
}

// A missing file is not made empty before the write: the write makes it
// whole (a deletion does not make it at all), so a process killed in between
// leaves no empty file, and an empty batch file is not taken for one the
// administrator placed.
BOOL WriteIniStringKeepTime(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
  FILETIME written{};
  bool haveTime = false;
  // OPEN_EXISTING keeps a missing file missing. Share mode 0 locks everyone else out, so the
  // handle has to be closed before WriteIniString opens the file.
  HANDLE h = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    haveTime = GetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
  }
  BOOL result = WriteIniString(section, key, value, file);
  // A file that was not there before, or could not be opened, has no earlier time and keeps the
  // one the write gave it.
  if (haveTime) {
    h = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      SetFileTime(h, nullptr, nullptr, &written);
      CloseHandle(h);
    }
  }
  return result;
}
