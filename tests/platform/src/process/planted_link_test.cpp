// A link planted in the machine root, at a file's own name, at the name of
// the temporary file written beside it or at a lock file's name: a write
// either replaces the link or is refused, and the file the link points to,
// outside the root, stays as it was (or is never made).
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include "ini/profile_rewrite.h"
#include "process/machine.h"
#include "registry/registry_hive.h"
#include "spooler_fixture.h"
#include "sync/mutex_store.h"

namespace {

namespace fs = std::filesystem;

// Adds to the spooler fixture a folder next to the machine root, holding a victim file with the
// text "keep" and a name at which no file exists. A test plants links to these, makes Windows
// calls inside the root, then calls ExpectOutsideUntouched. A write through an ordinary link would
// change the victim, and one through a dangling link would create the missing file.
class PlantedLink : public SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    outside_ = root() + ".outside";
    fs::create_directories(outside_);
    std::ofstream(victim()) << "keep";
  }
  void TearDown() override {
    // With an error code the removal does not throw on a file system error, so the base class
    // still gets its tear-down.
    std::error_code ec;
    fs::remove_all(outside_, ec);
    SpoolerTest::TearDown();
  }
  std::string victim() const { return outside_ + "/victim"; }
  std::string absent() const { return outside_ + "/absent"; }
  std::string VictimText() const {
    std::stringstream text;
    text << std::ifstream(victim()).rdbuf();
    return text.str();
  }
  // A link at the host path to the victim outside, or to a file outside
  // that does not exist (a dangling link).
  void Plant(const std::string& at, bool dangling = false) {
    // The parent may not exist yet, as with a lock folder before its first use.
    fs::create_directories(fs::path(at).parent_path());
    // A symlink cannot be made at a name already in use. Removing a link takes away the link and
    // not its target, and a name that is not there is no error.
    fs::remove(at);
    fs::create_symlink(dangling ? absent() : victim(), at);
  }
  void ExpectOutsideUntouched() {
    EXPECT_EQ(VictimText(), "keep");
    EXPECT_FALSE(fs::exists(absent()));
  }
  // Every regular file under a host folder.
  static std::set<std::string> FilesUnder(const std::string& folder) {
    std::set<std::string> files;
    // The walk does not descend into linked folders, but a link to a regular file counts, since
    // is_regular_file follows it.
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) files.insert(e.path().string());
    return files;
  }

  // Host path of the folder outside the root, set in SetUp and removed with its contents in
  // TearDown.
  std::string outside_;
};

TEST_F(PlantedLink, ProfileWritesNeverFollowALink) {
  const char16_t* ini = u"C:\\links.ini";
  const std::string host = rootPath("c/links.ini");
  // Four places a profile write may touch: the temporary file, two lock files and the profile
  // itself. With two kinds of link for each, the loops run eight rounds.
  const std::string names[] = {zolp::TemporaryFileBeside(host), zolp::PathLockFile("profile", host),
                               zolp::PathLockFile("write", host), host};
  for (const std::string& name : names) {
    for (bool dangling : {false, true}) {
      SCOPED_TRACE(name + (dangling ? " (dangling)" : ""));
      // The profile from the last round must go before planting, because the last name is the
      // profile itself and a later removal would take the new link away.
      fs::remove(host);
      Plant(name, dangling);
      // A refusal is accepted here, but a write that reports success must have stored a value that
      // can be read back.
      if (WritePrivateProfileStringW(u"S", u"k", u"v", ini)) {
        WCHAR value[8] = {};
        GetPrivateProfileStringW(u"S", u"k", u"", value, 8, ini);
        EXPECT_EQ(std::u16string(value), u"v");
      }
      ExpectOutsideUntouched();
      // Clears the planted name, whether it is still a link or has become a file, so that the next
      // round meets one link at a time.
      fs::remove(name);
    }
  }
}

TEST_F(PlantedLink, RegistryWritesNeverFollowALink) {
  const std::string hive = zolp::registry::HivePath(zolp::registry::Hive::LocalMachine);
  const std::string names[] = {zolp::TemporaryFileBeside(hive), zolp::PathLockFile("registry", hive),
                               zolp::PathLockFile("write", hive)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Plant(name);
    HKEY key = nullptr;
    // Unlike the profile test, no refusal is accepted: creating the key and setting the value must
    // both succeed with the link in place.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\KESTO", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              0);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), 0);
    RegCloseKey(key);
    ExpectOutsideUntouched();
    fs::remove(name);
  }
}

TEST_F(PlantedLink, AttributeStoreAndCopiesNeverFollowALink) {
  std::ofstream(rootPath("c/file.txt")) << "data";
  // Two temporary names are planted at once, one spelled out and one computed, and the attribute
  // change must still succeed and read back as hidden.
  Plant(rootPath("c/.zolpattr.tmp"));
  Plant(zolp::TemporaryFileBeside(rootPath("c/.zolpattr")));
  EXPECT_TRUE(SetFileAttributesW(u"C:\\file.txt", FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesW(u"C:\\file.txt"), DWORD(FILE_ATTRIBUTE_HIDDEN));
  ExpectOutsideUntouched();

  // The temporary name belongs to the target of the copy, not to its source.
  Plant(zolp::TemporaryFileBeside(rootPath("c/copy.txt")));
  EXPECT_TRUE(CopyFileW(u"C:\\file.txt", u"C:\\copy.txt", FALSE));
  ExpectOutsideUntouched();
  // A copy onto a link replaces the link.
  Plant(rootPath("c/copy2.txt"));
  EXPECT_TRUE(CopyFileW(u"C:\\file.txt", u"C:\\copy2.txt", FALSE));
  // is_symlink looks at the name itself, so a link still in place would be seen even though its
  // target is an ordinary file.
  EXPECT_FALSE(fs::is_symlink(rootPath("c/copy2.txt")));
  ExpectOutsideUntouched();
}

TEST_F(PlantedLink, PrinterDataNeverFollowsALink) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, &all));
  const std::string folder = zolp::PrinterFolderPath(kPrinter);
  // The host name of a value's file is not known here. It is found by listing the folder before
  // and after the first write and taking a file that is new.
  std::set<std::string> before = FilesUnder(folder);
  const DWORD one = 1;
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Value"), REG_DWORD, (LPBYTE)&one, 4), 0u);
  std::string value;
  for (const std::string& f : FilesUnder(folder))
    if (!before.count(f)) value = f;
  ASSERT_FALSE(value.empty());
  Plant(zolp::TemporaryFileBeside(value));
  const DWORD two = 2;
  // Writes the same value again, so the file found above is the one to be replaced while a link
  // waits at its temporary name.
  EXPECT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"Value"), REG_DWORD, (LPBYTE)&two, 4), 0u);
  ExpectOutsideUntouched();
  ClosePrinter(printer);
}

TEST_F(PlantedLink, FilesAreNotWrittenOrMadeThroughALink) {
  // One link has a target that exists and the other is dangling, so the calls below could either
  // overwrite the victim or create the absent file.
  Plant(rootPath("c/out.txt"));
  Plant(rootPath("c/new.txt"), true);
  // These dispositions cover emptying, creating and plain opening; with write access, each must
  // fail for both links.
  for (DWORD disposition : {CREATE_ALWAYS, OPEN_ALWAYS, OPEN_EXISTING, TRUNCATE_EXISTING}) {
    SCOPED_TRACE(disposition);
    EXPECT_EQ(CreateFileW(u"C:\\out.txt", GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileW(u"C:\\new.txt", GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr), INVALID_HANDLE_VALUE);
  }
  // Read access alone is no excuse: OPEN_ALWAYS makes a file that is missing, so through a
  // dangling link it would create one outside.
  EXPECT_EQ(CreateFileW(u"C:\\new.txt", GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  ExpectOutsideUntouched();
  // Reading through a link is left alone.
  HANDLE file = CreateFileW(u"C:\\out.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

TEST_F(PlantedLink, LockFilesAndTheMachineFileAreNotMadeThroughALink) {
  Plant(zolp::MutexLockPath(u"Global\\ZolpMutexTse"));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Global\\ZolpMutexTse");
  // Refusing the mutex is allowed. If one is returned it is waited on and released as well, so
  // that its use is also covered by the check below.
  if (mutex) {
    WaitForSingleObject(mutex, 1000);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  ExpectOutsideUntouched();

  // The lock folder itself planted as a link to a folder outside.
  fs::remove_all(rootPath("locks"));
  // Now the folder is the link, so a lock file made inside it under an ordinary name would land
  // outside the root.
  fs::create_directory_symlink(outside_, rootPath("locks"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\locked.ini"));
  // One entry is expected, the victim from SetUp; a lock file made through the linked folder would
  // raise the count to 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
  ExpectOutsideUntouched();

  fs::remove(rootPath("machine.ini"));
  // The link is dangling, so making the settings file through it would create the absent file; the
  // call has to report failure instead.
  Plant(rootPath("machine.ini"), true);
  EXPECT_FALSE(zolp::EnsureMachineSettingsFile());
  ExpectOutsideUntouched();
}

// A temporary file that a killed writer left beside the file is removed by
// the next writer of that file.
TEST_F(PlantedLink, AKilledWritersTemporaryFileIsRemovedByTheNextWriter) {
  const std::string host = rootPath("c/left.ini");
  const std::string temp = zolp::TemporaryFileBeside(host);
  // Plays the killed writer by leaving partial text at the very name the next writer will use.
  std::ofstream(temp) << "half a file";
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\left.ini"));
  EXPECT_FALSE(fs::exists(temp));
  std::stringstream text;
  text << std::ifstream(host).rdbuf();
  // The exact text shows that nothing of the partial file was carried over and that lines end in
  // CR LF.
  EXPECT_EQ(text.str(), "[S]\r\nk=v\r\n");
}

}  // namespace
