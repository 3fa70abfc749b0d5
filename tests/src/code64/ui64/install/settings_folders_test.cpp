// Settings folders: their security read back, the scope of the sweep, links
// in the tree, and the file helpers.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/system/owner_only_files.h"
#include "ui64/install/settings_folders.h"
#include "ui_fixture.h"

namespace {

// Builds small trees of folders and INI files, runs the settings-folder and file-helper functions
// on them, and reads the result back through the Windows file calls. Read reduces a path's
// security to owner, entry count, mask, flags and SID, which the tests compare with fixed values.
// Host gives the path on the host for the POSIX calls that make links and read mode bits. Many
// steps build on what the step before left on disk, so the order of lines inside a test matters.
class FoldersTest : public UiPrinterTest {
 protected:
  struct Security {
    std::vector<BYTE> owner;  // SID bytes
    // Stays -1 when the security cannot be read or there is no DACL. That keeps it apart from 0, a
    // DACL that is there but holds no entry.
    int aces = -1;
    DWORD mask = 0;
    BYTE flags = 0;
    std::vector<BYTE> aceSid;
  };
  // Returns the defaults on failure instead of failing the test, so a check such as
  // `EXPECT_NE(owner, ...)` also passes for a path that could not be read.
  static Security Read(const std::u16string& path) {
    Security s;
    DWORD needed = 0;
    // With no buffer this call can only report the size needed; its result is ignored and the
    // second call does the reading.
    GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> bytes(needed);
    if (!GetFileSecurityW(path.c_str(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, bytes.data(), needed,
                          &needed))
      return s;
    SECURITY_DESCRIPTOR_RELATIVE head;
    std::memcpy(&head, bytes.data(), sizeof head);
    // Owner and Dacl are offsets from the start of the descriptor, 0 meaning absent. A SID is 8
    // bytes plus 4 for each subauthority, whose count is its second byte: a count of 2 gives 8 + 4
    // * 2 = 16 bytes.
    if (head.Owner) s.owner.assign(bytes.begin() + head.Owner, bytes.begin() + head.Owner + 8 + 4 * bytes[head.Owner + 1]);
    if (head.Dacl) {
      auto* acl = reinterpret_cast<PACL>(bytes.data() + head.Dacl);
      s.aces = acl->AceCount;
      LPVOID ace = nullptr;
      // Only the first entry is recorded, so a test that means "this entry and no other" must
      // check `aces` as well.
      if (s.aces > 0 && GetAce(acl, 0, &ace)) {
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        s.mask = allowed->Mask;
        s.flags = allowed->Header.AceFlags;
        BYTE* sid = reinterpret_cast<BYTE*>(&allowed->SidStart);
        s.aceSid.assign(sid, sid + 8 + 4 * sid[1]);
      }
    }
    return s;
  }
  // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  std::string Host(const std::u16string& path) {
    std::string host;
    EXPECT_TRUE(zolp::MapPath(path, host));
    return host;
  }
};

// Whole SIDs, compared byte for byte with what Read cuts out: 16 bytes with two subauthorities
// here, 12 with one below.
const std::vector<BYTE> kAdministrators = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
const std::vector<BYTE> kEveryone = {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

TEST_F(FoldersTest, SharedFolderIsHiddenOwnedAndOpen) {
  HANDLE h = Open();
  WCHAR folder[MAX_PATH] = {};
  ASSERT_GT(GetDefaultSharedSettingsDir(folder, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(folder), u"C:\\_zolp");
  for (int round = 0; round < 2; ++round) {  // an existing folder is secured again
    EXPECT_EQ(CreateSharedSettingsFolder(h), 1) << round;
    EXPECT_EQ(GetFileAttributesW(folder), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    Security s = Read(folder);
    EXPECT_EQ(s.owner, kAdministrators);
    EXPECT_EQ(s.aces, 1);
    // Full control on a file is 0x001F01FF. The bits absent here are changing the access list
    // (0x40000), taking ownership (0x80000) and deleting children (0x40).
    EXPECT_EQ(s.mask, 0x001301BFu);  // modify, not full control
    // Object inherit (1) plus container inherit (2): the entry is marked to pass to files and to
    // subfolders.
    EXPECT_EQ(s.flags, 3);
    EXPECT_EQ(s.aceSid, kEveryone);
  }
}

TEST_F(FoldersTest, SweepTakesTheFilesDirectlyInTheFolderOnly) {
  HANDLE h = Open();
  ASSERT_EQ(CreateSharedSettingsFolder(h), 1);
  // Everything below is made after the folder was first secured, so only the second call,
  // SecureSharedSettingsFolder, can account for a changed owner.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_zolp\\sub", nullptr));
  for (const char16_t* file : {u"C:\\_zolp\\top.ini", u"C:\\_zolp\\sub\\inner.ini", u"C:\\outside.ini"})
    ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", file));
  symlink(Host(u"C:\\outside.ini").c_str(), Host(u"C:\\_zolp\\link.ini").c_str());
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\other.ini"));
  // Unlike the symbolic link, a hard link looks like an ordinary file. Both names lead to one
  // file, so the check reads the owner through the name outside the folder.
  ASSERT_EQ(link(Host(u"C:\\other.ini").c_str(), Host(u"C:\\_zolp\\hard.ini").c_str()), 0);
  // Entries that are passed over do not count as a failure; the sweep still answers 1.
  EXPECT_EQ(SecureSharedSettingsFolder(h), 1);
  EXPECT_EQ(Read(u"C:\\_zolp\\top.ini").owner, kAdministrators);
  EXPECT_EQ(Read(u"C:\\_zolp\\top.ini").aces, 1);
  EXPECT_EQ(Read(u"C:\\_zolp\\sub\\inner.ini").aces, -1);
  EXPECT_NE(Read(u"C:\\_zolp\\sub").owner, kAdministrators);
  EXPECT_NE(Read(u"C:\\outside.ini").owner, kAdministrators);  // never secured through the link
  EXPECT_NE(Read(u"C:\\other.ini").owner, kAdministrators);    // nor through a second name
}

// The user-code INI keeps codes people typed: the sweep that opens the
// folder's files to everyone leaves it owner-only, whether the driver made it
// so or an older driver left it readable by others.
TEST_F(FoldersTest, SweepLeavesTheUserCodeFileOwnerOnly) {
  HANDLE h = Open();
  ASSERT_EQ(CreateSharedSettingsFolder(h), 1);
  const std::u16string file = u"C:\\_zolp\\KQ00C170.ini";
  struct Case {
    const char* name;
    bool madeOwnerOnly;
  } cases[] = {{"made owner-only", true}, {"left readable by an older driver", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the file of the round before; otherwise the second case would inherit the owner-only
    // security of the first and prove nothing.
    DeleteFileW(file.c_str());
    if (c.madeOwnerOnly) {
      // Called while the file does not exist, as it was just deleted; the INI write that follows
      // then puts the codes into it.
      ASSERT_EQ(SecureOwnerOnlyFile(file.c_str()), 1);
    }
    ASSERT_TRUE(WritePrivateProfileStringW(u"Office", u"UserCodeString", u"5150", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\_zolp\\top.ini"));
    EXPECT_EQ(SecureSharedSettingsFolder(h), 1);
    const Security s = Read(file);
    EXPECT_EQ(s.aces, 1);
    // Without an entry `aceSid` would be empty and would differ from kEveryone by accident, so
    // this check gives the next one its meaning.
    EXPECT_FALSE(s.aceSid.empty());
    EXPECT_NE(s.aceSid, kEveryone) << "opened to everyone";
    EXPECT_NE(s.owner, kAdministrators);
    struct stat st {};
    ASSERT_EQ(stat(Host(file).c_str(), &st), 0);
    // The host's mode bits are checked besides the descriptor: 0600 lets the owner read and write
    // and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(u"C:\\_zolp\\top.ini").aceSid, kEveryone);  // the others are opened as before
  }
}

TEST_F(FoldersTest, OnlyAnAdministratorGivesAnotherOwner) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\plain.ini"));
  // From here on the user is in Users only. The file was made before the switch.
  SetMachine("[user]\nName=someone\nGroups=Users\n");
  EXPECT_EQ(ApplyAdministratorsOwner(u"C:\\plain.ini", 1), 1);  // the failure is ignored
  EXPECT_NE(Read(u"C:\\plain.ini").owner, kAdministrators);
  EXPECT_EQ(ApplyOpenDacl(u"C:\\plain.ini", 1), 1);  // the owner may set the access
  EXPECT_EQ(Read(u"C:\\plain.ini").aces, 1);
}

TEST_F(FoldersTest, DefaultTreeGoesButNotWhatALinkNames) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_zolp", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_zolp\\user", nullptr));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\keep", nullptr));
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\_zolp\\user\\a.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\keep\\precious.ini"));
  // A recursive delete that followed links would empty C:\keep. Only the link itself may go, and
  // it must go, since a folder that still has an entry cannot be removed.
  ASSERT_EQ(symlink(Host(u"C:\\keep").c_str(), Host(u"C:\\_zolp\\planted").c_str()), 0);
  EXPECT_TRUE(DeleteDefaultSharedSettingsFolder(nullptr));
  EXPECT_EQ(GetFileAttributesW(u"C:\\_zolp"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(IsFilePresent(u"C:\\keep\\precious.ini"));
}

TEST_F(FoldersTest, FileHelpers) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\src", nullptr));
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\src\\a.ini"));
  EXPECT_EQ(InstallFileBetweenPaths(u"relative.ini", u"C:\\src\\a.ini", 1), 0);
  // The same file in other letter case is answered with 1, unlike two files of equal time further
  // down, which give 0. The source must survive this, as the later steps copy it.
  EXPECT_EQ(InstallFileBetweenPaths(u"C:\\src\\A.INI", u"C:\\src\\a.ini", 2), 1);
  EXPECT_EQ(InstallFileBetweenPaths(u"C:\\b.ini", u"C:\\src\\missing.ini", 1), 0);
  EXPECT_EQ(InstallFileBetweenPaths(u"C:\\b.ini", u"C:\\src\\a.ini", 1), 1);
  // The new text shows whether a later call overwrites the file, and the write also gives it
  // another time than the source, which type 2 needs.
  WritePrivateProfileStringW(u"s", u"k", u"changed", u"C:\\b.ini");
  EXPECT_EQ(InstallFileBetweenPaths(u"C:\\b.ini", u"C:\\src\\a.ini", 1), 1);  // type 1 leaves it
  WCHAR text[16] = {};
  GetPrivateProfileStringW(u"s", u"k", u"", text, 16, u"C:\\b.ini");
  EXPECT_EQ(std::u16string(text), u"changed");
  EXPECT_EQ(InstallFileBetweenPaths(u"C:\\b.ini", u"C:\\src\\a.ini", 2), 1);  // other time: replaced
  // The copy just made has the source's time, so the same call now answers 0. For type 2 a 0 can
  // therefore mean "nothing to do" as well as an error.
  EXPECT_EQ(InstallFileBetweenPaths(u"C:\\b.ini", u"C:\\src\\a.ini", 2), 0);  // equal times: nothing
  EXPECT_EQ(EnsureDirectory(u"C:\\src"), 1);
  EXPECT_EQ(EnsureDirectory(nullptr), 0);
  // Two attributes are set so that the check can show that only the read-only one is taken away.
  SetFileAttributesW(u"C:\\b.ini", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(ClearReadOnlyAttribute(u"C:\\b.ini"), 1);
  EXPECT_EQ(GetFileAttributesW(u"C:\\b.ini"), DWORD(FILE_ATTRIBUTE_HIDDEN));
  // One file matches, so this 1 does not tell a count from a plain yes; with nothing left the
  // answer is 0.
  EXPECT_EQ(DeleteMatchingFiles(u"C:\\src\\*.*"), 1);
  EXPECT_FALSE(IsFilePresent(u"C:\\src\\a.ini"));
  EXPECT_EQ(DeleteMatchingFiles(u"C:\\src\\*.*"), 0);
}

TEST_F(FoldersTest, PathsAndKeptTimes) {
  WCHAR folder[MAX_PATH] = {};
  ASSERT_GT(ComputePerUserSettingsDir(folder, MAX_PATH), 0u);
  std::u16string joined = std::u16string(folder) + u"\\x.zst";
  WCHAR buffer[MAX_PATH] = u"old";
  // The size counts characters including the terminator, so length + 1 is the smallest buffer that
  // fits. One less gives an empty text, not a path cut short.
  EXPECT_EQ(std::u16string(MakePerUserSettingsFilePath(buffer, DWORD(joined.size() + 1), u"x.zst")), joined);
  EXPECT_EQ(std::u16string(MakePerUserSettingsFilePath(buffer, DWORD(joined.size()), u"x.zst")), u"");
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\timed.ini"));
  WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
  GetFileAttributesExW(u"C:\\timed.ini", GetFileExInfoStandard, &before);
  // Lets the clock move on, so that a write which did not restore the time would show as a
  // difference.
  usleep(20000);
  EXPECT_TRUE(WriteIniStringKeepTime(u"s", u"k2", u"w", u"C:\\timed.ini"));
  GetFileAttributesExW(u"C:\\timed.ini", GetFileExInfoStandard, &after);
  EXPECT_EQ(std::memcmp(&before.ftLastWriteTime, &after.ftLastWriteTime, sizeof(FILETIME)), 0);
  EXPECT_TRUE(WriteIniStringKeepTime(u"s", u"k", u"v", u"C:\\new.ini"));
  WCHAR text[8] = {};
  EXPECT_EQ(GetPrivateProfileStringW(u"s", u"k", u"", text, 8, u"C:\\new.ini"), 1u);
  WriteIniStringKeepTime(u"s", u"k", nullptr, u"C:\\absent.ini");
  EXPECT_FALSE(IsFilePresent(u"C:\\absent.ini")) << "deleting from a missing file makes no empty file";
  PRINTER_INFO_2W remote{};
  remote.pServerName = const_cast<LPWSTR>(u"\\\\Server");
  // Without printer information the shared folder is the default one. For the remote printer below
  // only a non-empty answer is required.
  EXPECT_GT(UiGetSharedSettingsDir(folder, MAX_PATH, Open(), nullptr), 0u);
  EXPECT_EQ(std::u16string(folder), u"C:\\_zolp");
  EXPECT_GT(UiGetSettingsDirectory(folder, MAX_PATH, Open(), &remote), 0u);
}

}  // namespace
