/*
 * Exercises the Win32 file calls against a folder tree on the host disk: opening and creating,
 * reading and seeking, times, attributes, moving, listing, mapping and path queries. Tests prepare
 * files through the host's own streams under rootPath, then act through the Win32 names, so
 * "c/Data/x" and "C:\Data\x" have to lead to the same file. Results are read back through the
 * Win32 calls, and for inodes, links and the attribute side file through the host as well. Steps
 * within a test build on each other, and GetLastError is read directly after the call it belongs
 * to, before another call can change it.
 */
#include "windows.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include "files/file_store.h"
#include "test_root.h"
#include "zolp_file_replace.h"

namespace {

// Fixture that gives each test a C:\Data folder with an empty Sub in it, plus short forms of the
// calls most tests need.
class Files : public MachineRootTest {
 protected:
  // The base SetUp runs first, and rootPath is used only after it.
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/Data/Sub"));
  }
  // Goes round the Win32 layer and replaces what the file held. The temporary stream is closed at
  // the end of the statement, so the bytes are on disk before the next call looks at them.
  void Write(const char* relative, const std::string& text) { std::ofstream(rootPath(relative)) << text; }
  // Asks for FILE_ATTRIBUTE_NORMAL on every open. That matters with CREATE_ALWAYS over a hidden
  // file, where the requested attributes decide whether the open is allowed.
  static HANDLE Open(const char16_t* path, DWORD access, DWORD disposition) {
    return CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // Reads through a handle of its own with a single call, so text longer than 256 bytes would come
  // back cut. It uses EXPECT rather than ASSERT because a fatal assertion cannot return from a
  // function that yields a value.
  static std::string ReadAll(const char16_t* path) {
    HANDLE h = Open(path, GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    char buf[256];
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    CloseHandle(h);
    return std::string(buf, n);
  }
  // Gathers the listing into a set, so callers compare names whatever order the folder gives them
  // in. A pattern without a match gives an empty set.
  static std::set<std::u16string> Find(const char16_t* pattern) {
    std::set<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so it is stored before FindNextFileW
    // is asked for another.
    do names.insert(data.cFileName);
    while (FindNextFileW(h, &data));
    // The end of the listing must be told by this code and not by some other failure. It is
    // checked before FindClose, which could replace the last error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

}  // namespace

// The rows run in order on one folder and depend on it: the first always.txt row creates the file,
// so the second finds it and reports ERROR_ALREADY_EXISTS though it succeeds. The last row empties
// old.txt.
TEST_F(Files, CreateDispositionsAndTheirCodes) {
  Write("c/Data/old.txt", "old");
  struct Case {
    const char16_t* path;
    DWORD disposition;
    bool ok;
    DWORD error;
  } cases[] = {
      {u"C:\\Data\\none.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"C:\\Nowhere\\none.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
      {u"C:\\Nowhere\\new.txt", CREATE_NEW, false, ERROR_PATH_NOT_FOUND},
      {u"c:\\data\\OLD.TXT", CREATE_NEW, false, ERROR_FILE_EXISTS},
      {u"C:\\Data\\none.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {u"C:\\Data\\Sub", OPEN_EXISTING, false, ERROR_ACCESS_DENIED},  // a folder is no file
      {u"C:\\Data\\a<b", CREATE_NEW, false, ERROR_INVALID_NAME},
      {u"C:\\Data\\new.txt", CREATE_NEW, true, ERROR_SUCCESS},
      {u"C:\\Data\\always.txt", OPEN_ALWAYS, true, ERROR_SUCCESS},
      {u"C:\\Data\\always.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {u"C:\\Data\\old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
  };
  for (const auto& c : cases) {
    // A value that no row expects, so that a successful open has to set the last error itself; a
    // plain creation must reset it to ERROR_SUCCESS.
    SetLastError(12345);
    HANDLE h = Open(c.path, GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << std::filesystem::path(c.path).string();
    EXPECT_EQ(GetLastError(), c.error) << std::filesystem::path(c.path).string();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  EXPECT_EQ(ReadAll(u"C:\\Data\\old.txt"), "");  // CREATE_ALWAYS truncated it
  // Differs from the existing Sub in case alone, so it must count as the same name.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Data\\sub", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Nowhere\\x", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileA("C:\\Data\\rw.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  // Moving to 5 and ending the file there cuts the 11 bytes to "hello".
  EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  // Starts at a wrong value to show that GetFileSize writes the high half even when it is zero.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(h, &high), 5u);
  EXPECT_EQ(high, 0u);
  // From position 5, ten back would be -5, before the start of the file, so the move is refused.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
  // Two back from the end of 5 bytes is position 3, which leaves "lo" for a read that asks for 8.
  EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 3u);
  char buf[8] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "lo");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

  // Opened for reading alone, so the write is refused, while the size still shows the earlier cut
  // to 5 bytes.
  h = Open(u"C:\\Data\\rw.bin", GENERIC_READ, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 5);
  CloseHandle(h);
}

TEST_F(Files, TimesKeepFullResolutionAndSurviveCopy) {
  Write("c/Data/src.txt", "data");
  HANDLE h = Open(u"C:\\Data\\src.txt", GENERIC_WRITE, OPEN_EXISTING);
  // The low word is 305419895 in decimal. Ending in 5, it would be changed by a store that keeps
  // whole microseconds, which are 10 of these units.
  FILETIME set{0x12345677u, 0x01D9ABCDu};  // odd 100 ns count
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  FILETIME got{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(CompareFileTime(&got, &set), 0);
  CloseHandle(h);

  // TRUE means fail if the target exists: this first copy finds Sub empty, and the same call
  // further down is refused.
  ASSERT_TRUE(CopyFileW(u"C:\\Data\\src.txt", u"C:\\Data\\Sub\\dst.txt", TRUE));
  WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\Data\\src.txt", GetFileExInfoStandard, &a));
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\Data\\Sub\\dst.txt", GetFileExInfoStandard, &b));
  EXPECT_EQ(CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime), 0);
  EXPECT_EQ(b.nFileSizeLow, 4u);
  EXPECT_EQ(ReadAll(u"C:\\Data\\Sub\\dst.txt"), "data");
  EXPECT_FALSE(CopyFileW(u"C:\\Data\\src.txt", u"C:\\Data\\Sub\\dst.txt", TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFileW(u"C:\\Data\\none.txt", u"C:\\Data\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // One unit above the first time in the low word with the same high word, the smallest difference
  // CompareFileTime has to order.
  FILETIME later{0x12345678u, 0x01D9ABCDu};
  EXPECT_EQ(CompareFileTime(&set, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &set), 1);
}

TEST_F(Files, AttributesPersistAndReadOnlyProtects) {
  Write("c/Data/ro.txt", "keep");
  // Nothing has set attributes on this file yet; a file without stored ones reports ARCHIVE.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\ro.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\Sub"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\ro.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // The set replaces the whole value, so ARCHIVE is gone, and the lookup ignores case.
  EXPECT_EQ(GetFileAttributesW(u"c:\\DATA\\RO.TXT"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

  EXPECT_FALSE(DeleteFileW(u"C:\\Data\\ro.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Open(u"C:\\Data\\ro.txt", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  // Both paths name the same file. The copy must fail before it touches the target, which the
  // content check after it confirms.
  EXPECT_FALSE(CopyFileW(u"C:\\Data\\Sub\\..\\ro.txt", u"C:\\Data\\ro.txt", FALSE));
  EXPECT_EQ(ReadAll(u"C:\\Data\\ro.txt"), "keep");

  // A copy carries the attributes; a move takes them along.
  ASSERT_TRUE(CopyFileW(u"C:\\Data\\ro.txt", u"C:\\Data\\copy.txt", FALSE));
  // The copy has the two attributes of its source with ARCHIVE added, as for a newly written file.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\copy.txt"),
            DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  // The copy is read-only too, which stops a delete but not a move.
  ASSERT_TRUE(MoveFileExW(u"C:\\Data\\copy.txt", u"C:\\Data\\Sub\\moved.txt", 0));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\Sub\\moved.txt") & FILE_ATTRIBUTE_HIDDEN, DWORD(FILE_ATTRIBUTE_HIDDEN));

  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  // NORMAL is remembered as a choice of its own: the file does not fall back to the ARCHIVE it
  // reported before anything was set.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\ro.txt"), DWORD(FILE_ATTRIBUTE_NORMAL));
  // Replacing a hidden file must ask for a hidden file again.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\ro.txt", FILE_ATTRIBUTE_HIDDEN));
  // Open asks for NORMAL, which does not match the hidden file, so even CREATE_ALWAYS is denied.
  EXPECT_EQ(Open(u"C:\\Data\\ro.txt", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  HANDLE hidden = CreateFileW(u"C:\\Data\\ro.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  ASSERT_NE(hidden, INVALID_HANDLE_VALUE);
  CloseHandle(hidden);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\ro.txt"), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\Data\\ro.txt"));
  EXPECT_FALSE(DeleteFileW(u"C:\\Data\\ro.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // A new file of the old name starts with fresh attributes.
  HANDLE h = Open(u"C:\\Data\\ro.txt", GENERIC_WRITE, CREATE_NEW);
  CloseHandle(h);
  // The old file was set to NORMAL before its deletion. Reading ARCHIVE here shows that the
  // deletion dropped the stored value along with the file.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\ro.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
}

// Attribute changes in a batch: read back at once by this process, stored in
// one write of the folder's side file at the end, laid over what another
// writer stored meanwhile.
TEST_F(Files, ABatchOfAttributesIsStoredOnceOverOtherWriters) {
  for (const char* name : {"c/Data/a.txt", "c/Data/b.txt", "c/Data/gone.txt", "c/Data/other.txt"}) Write(name, "x");
  // The side file of C:\Data, with one line per file: the name, a tab and the attribute value as a
  // number.
  const std::string store = rootPath("c/Data/.zolpattr");
  {
    // From here until Commit, attribute changes are held back from the side file, yet the calls
    // below must already see them.
    zolp::AttributeBatch batch;
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\a.txt", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\gone.txt", FILE_ATTRIBUTE_HIDDEN));
    // b.txt takes READONLY from a.txt's pending value and then moves to Sub, so its attributes
    // must follow it into another folder before anything is stored.
    ASSERT_TRUE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\b.txt", FALSE));
    ASSERT_TRUE(MoveFileExW(u"C:\\Data\\b.txt", u"C:\\Data\\Sub\\b.txt", 0));
    // Hidden does not prevent deletion. The pending entry for gone.txt has to vanish with the
    // file.
    ASSERT_TRUE(DeleteFileW(u"C:\\Data\\gone.txt"));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\a.txt"), DWORD(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\Sub\\b.txt"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_FALSE(DeleteFileW(u"C:\\Data\\a.txt"));  // read-only already
    EXPECT_FALSE(std::filesystem::exists(store)) << "written before the batch ended";
    // Another process marks a file of the same folder meanwhile.
    std::ofstream(store) << "other.txt\t2\n";
    EXPECT_TRUE(batch.Commit());
  }
  // After the commit, the batch's own changes and the entry written by the other side must both
  // hold.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\a.txt"), DWORD(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\other.txt"), DWORD(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\Sub\\b.txt"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  std::ifstream in(store);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // READONLY is 1 and HIDDEN is 2. b.txt has no line here either, because it now lives in Sub.
  EXPECT_EQ(text, "a.txt\t1\nother.txt\t2\n");  // the deleted file's entry is gone
}

// A whole-file replace that brings the bytes the file holds writes nothing:
// the file keeps its inode and time; other bytes replace it.
TEST_F(Files, AReplaceWithTheHeldBytesLeavesTheFileAlone) {
  // The first call creates the file, so a missing target is no error.
  ASSERT_TRUE(ZolpReplaceFileContentW(u"C:\\Data\\held.txt", "abc", 3));
  struct stat before {};
  ASSERT_EQ(stat(rootPath("c/Data/held.txt").c_str(), &before), 0);
  ASSERT_TRUE(ZolpReplaceFileContentW(u"C:\\Data\\held.txt", "abc", 3));
  struct stat same {};
  ASSERT_EQ(stat(rootPath("c/Data/held.txt").c_str(), &same), 0);
  EXPECT_EQ(same.st_ino, before.st_ino);
  // Same length, with a different last byte: comparing sizes would not be enough to notice the
  // change.
  ASSERT_TRUE(ZolpReplaceFileContentW(u"C:\\Data\\held.txt", "abd", 3));
  struct stat other {};
  ASSERT_EQ(stat(rootPath("c/Data/held.txt").c_str(), &other), 0);
  // A new inode shows that the name now leads to another file, rather than the old one being
  // overwritten in place.
  EXPECT_NE(other.st_ino, before.st_ino);
  EXPECT_EQ(ReadAll(u"C:\\Data\\held.txt"), "abd");
}

// The same replace for a file made from a source: a file that holds the
// bytes keeps its inode and takes the source's time when it is older; it is
// never given a time through a link, nor when it is read-only.
TEST_F(Files, AReplaceFromASourceGivesTheHeldFileTheSourceTime) {
  // The state the name is in before the replace. The expectations in the table follow from it.
  enum Held { kOlder, kNewer, kOtherBytes, kLinkToTheBytes, kReadOnly };
  struct Case {
    const char* what;
    Held held;
    bool ok;
    bool sameFile;      // the name keeps its inode
    bool sourceTime;    // the name's file ends with the source's time
  } cases[] = {
      {"held bytes, older than the source", kOlder, true, true, true},
      {"held bytes, newer than the source", kNewer, true, true, false},
      {"other bytes", kOtherBytes, true, false, false},
      {"a link to a file of the bytes", kLinkToTheBytes, true, false, false},
      {"held bytes, read-only", kReadOnly, false, true, false},
  };
  const std::string name = rootPath("c/Data/made.bin"), target = rootPath("c/Data/target.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself and not the file it points to, and a missing name is no error, so this
    // also works in the first round.
    std::filesystem::remove(name);
    SetFileAttributesW(u"C:\\Data\\made.bin", FILE_ATTRIBUTE_NORMAL);
    // For the link case the bytes go into target.bin, and made.bin becomes a symbolic link to it.
    Write(c.held == kLinkToTheBytes ? "c/Data/target.bin" : "c/Data/made.bin", c.held == kOtherBytes ? "abd" : "abc");
    if (c.held == kLinkToTheBytes) std::filesystem::create_symlink(target, name);
    if (c.held == kReadOnly) {
      ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\made.bin", FILE_ATTRIBUTE_READONLY));
    }
    struct stat before {};
    // stat follows a link, so in that case these are the inode and time of target.bin. A changed
    // inode afterwards means the name no longer leads there.
    ASSERT_EQ(stat(name.c_str(), &before), 0);
    struct timespec source = before.st_mtim;
    source.tv_nsec = 0;
    // The source time is set relative to the file's own. A file written at second 100.5 gets a
    // source of 110.0, so it counts as older, or of 90.0 for the newer case. The fraction is
    // dropped so that the time can be recognised exactly after the conversion to FILETIME.
    source.tv_sec += c.held == kNewer ? -10 : 10;
    const FILETIME sourceTime = zolp::FileTimeFromTimespec(source);
    EXPECT_EQ(ZolpReplaceFileContentFromW(u"C:\\Data\\made.bin", "abc", 3, &sourceTime), c.ok ? TRUE : FALSE);
    struct stat after {}, link {};
    ASSERT_EQ(stat(name.c_str(), &after), 0);
    // lstat looks at the name itself, so the check below can tell a regular file from a link that
    // is still in place.
    ASSERT_EQ(lstat(name.c_str(), &link), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
    EXPECT_EQ(after.st_mtim.tv_sec == source.tv_sec && after.st_mtim.tv_nsec == 0, c.sourceTime);
    if (c.ok) {
      EXPECT_TRUE(S_ISREG(link.st_mode));
      EXPECT_EQ(ReadAll(u"C:\\Data\\made.bin"), "abc");
    }
    // The file that was compared keeps its time unless it took the source's.
    const std::string compared = c.held == kLinkToTheBytes ? target : name;
    struct stat held {};
    // Runs for the newer, linked and read-only cases. With other bytes the file was replaced, so
    // there is no old time left to compare. For the link it proves that target.bin was not given a
    // time through it.
    if (!c.sourceTime && c.held != kOtherBytes && stat(compared.c_str(), &held) == 0) {
      EXPECT_EQ(held.st_mtim.tv_sec, before.st_mtim.tv_sec);
      EXPECT_EQ(held.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
  }
  // Lifts the read-only attribute that the last row left on the file.
  SetFileAttributesW(u"C:\\Data\\made.bin", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, MoveAndRemove) {
  Write("c/Data/a.txt", "a");
  Write("c/Data/b.txt", "b");
  // Without MOVEFILE_REPLACE_EXISTING an existing target stops the move, and a.txt stays for the
  // second attempt.
  EXPECT_FALSE(MoveFileExW(u"C:\\Data\\a.txt", u"C:\\Data\\b.txt", 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"C:\\Data\\a.txt", u"C:\\Data\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadAll(u"C:\\Data\\b.txt"), "a");
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\a.txt"), INVALID_FILE_ATTRIBUTES);

  // Being hidden does not protect a folder from removal; the file inside it does, until it is
  // deleted.
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\Sub", FILE_ATTRIBUTE_HIDDEN));
  Write("c/Data/Sub/x", "x");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data\\Sub"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data\\b.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  ASSERT_TRUE(DeleteFileW(u"C:\\Data\\Sub\\x"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\Data\\Sub"));
  EXPECT_FALSE(std::filesystem::exists(rootPath("c/Data/Sub")));
}

TEST_F(Files, FindsWithWildcards) {
  // The names mix upper and lower case, with and without an extension, to try the matching;
  // listings must return them as they were stored.
  for (const char* name : {"c/Data/a.txt", "c/Data/B.TXT", "c/Data/c.dat", "c/Data/readme", "c/Data/ab.txt"})
    Write(name, "x");
  SetFileAttributesW(u"C:\\Data\\a.txt", FILE_ATTRIBUTE_HIDDEN);  // makes a side file the listing must not show
  using Names = std::set<std::u16string>;
  // Matching ignores case, and "?" takes one character, so "?.txt" leaves out ab.txt. "readme.*"
  // also finds a name with no extension. "." and ".." are listed in a folder but not at the root
  // of the drive.
  struct Case {
    const char16_t* pattern;
    Names names;
  } cases[] = {
      {u"C:\\Data\\*.txt", {u"a.txt", u"B.TXT", u"ab.txt"}},
      {u"C:\\Data\\?.txt", {u"a.txt", u"B.TXT"}},
      {u"c:\\data\\A*", {u"a.txt", u"ab.txt"}},
      {u"C:\\Data\\*", {u".", u"..", u"a.txt", u"B.TXT", u"ab.txt", u"c.dat", u"readme", u"Sub"}},
      {u"C:\\Data\\readme.*", {u"readme"}},
      {u"C:\\Data\\c.dat", {u"c.dat"}},
      {u"C:\\*", {u"Data"}},
      {u"C:\\Data\\*.zip", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << std::filesystem::path(c.pattern).string();

  WIN32_FIND_DATAW data;
  // A folder without a match and a missing folder both give an invalid handle; the error code
  // tells them apart.
  EXPECT_EQ(FindFirstFileW(u"C:\\Data\\*.zip", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileW(u"C:\\Nowhere\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // A pattern without wildcards looks up one file, and the entry carries its stored attributes and
  // its size, here the single byte "x".
  HANDLE h = FindFirstFileW(u"C:\\Data\\a.txt", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(data.nFileSizeLow, 1u);
  FindClose(h);
}

TEST_F(Files, MappingReadsTheFile) {
  Write("c/Data/map.bin", "mapped bytes");
  Write("c/Data/empty.bin", "");
  HANDLE file = Open(u"C:\\Data\\map.bin", GENERIC_READ, OPEN_EXISTING);
  // A maximum size of zero takes the size of the file, and a length of zero in MapViewOfFile takes
  // the whole mapping.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  CloseHandle(mapping);
  CloseHandle(file);
  EXPECT_EQ(std::string(static_cast<const char*>(view), 12), "mapped bytes");  // the view outlives the handles
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The view is already gone, so a second unmap must report failure.
  EXPECT_FALSE(UnmapViewOfFile(view));

  file = Open(u"C:\\Data\\empty.bin", GENERIC_READ, OPEN_EXISTING);
  // With the size taken from an empty file there is nothing to map. The failure is a null handle
  // here, not INVALID_HANDLE_VALUE as for an open.
  EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_INVALID));
  CloseHandle(file);
}

TEST_F(Files, PathsAndFolders) {
  WCHAR buf[MAX_PATH];
  LPWSTR part = nullptr;
  // The drive letter is capitalised, "/" becomes "\" and "sub\.." cancels out, while "data" keeps
  // its case. The result counts 13 characters without the terminator.
  EXPECT_EQ(GetFullPathNameW(u"c:/data\\sub\\..\\x.txt", MAX_PATH, buf, &part), 13u);
  EXPECT_EQ(std::u16string(buf), u"C:\\data\\x.txt");
  // part points into buf at the last component, so it has to be checked before buf is used again.
  EXPECT_EQ(std::u16string(part), u"x.txt");
  EXPECT_EQ(GetFullPathNameW(u"C:\\data\\x.txt", 5, buf, nullptr), 14u);  // too small: the size with terminator

  EXPECT_EQ(GetSystemDirectoryW(buf, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
  // The path has 19 characters, so a buffer of 19 lacks room for the terminator and the call
  // returns the 20 it needs.
  EXPECT_EQ(GetSystemDirectoryW(buf, 19), 20u);
  EXPECT_EQ(GetWindowsDirectoryW(buf, MAX_PATH), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows");

  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Data"));
  EXPECT_EQ(GetCurrentDirectoryW(MAX_PATH, buf), 7u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Data");
  Write("c/Data/rel.txt", "relative");
  EXPECT_EQ(ReadAll(u"rel.txt"), "relative");
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Data\\rel.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  // The current folder belongs to the whole process, so it is moved out of C:\Data before the test
  // goes on.
  SetCurrentDirectoryW(u"C:\\");

  WCHAR temp[MAX_PATH], name[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  ASSERT_GT(n, 0u);
  // The folder ends in a backslash, so the file name that GetTempFileNameW appends starts at index
  // n.
  EXPECT_EQ(temp[n - 1], u'\\');
  UINT unique = GetTempFileNameW(temp, u"zolp", 0, name);
  ASSERT_NE(unique, 0u);
  EXPECT_NE(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);  // made, so the name is taken
  // Three characters of the prefix are used, so "zolp" shows up as "zol".
  EXPECT_EQ(std::u16string(name).substr(n, 3), u"zol");
  // The first file still exists, so the second call must settle on another number.
  EXPECT_NE(GetTempFileNameW(temp, u"zolp", 0, buf), unique);
}
