/*
 * Checks that system queries answer from the machine.ini file in the test's machine root: version,
 * locale, computer name, known folders, screen size and taskbar. A test writes the settings with
 * SetMachine, then calls the Windows function and compares the result, often changing the file
 * again within the same process. The settings are therefore shared state on disk, and a change
 * must show in the very next call. Buffer sizes and error codes of the calls are checked along the
 * way.
 */
#include "windows.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include "test_root.h"

namespace {

class SystemInfo : public MachineRootTest {
 protected:
  // Replaces the whole file, so sections not named in the text are gone. The unnamed stream is
  // closed at the end of the statement, which puts the text on disk before the next call reads it.
  void SetMachine(const std::string& text) { std::ofstream(rootPath("machine.ini")) << text; }
};

}  // namespace

TEST_F(SystemInfo, VersionRecordsFromTheMachine) {
  SetMachine("[os]\nPlatformId=2\nMajor=5\nMinor=2\nBuild=3790\nServicePackMajor=2\nSuiteMask=0x110\nProductType=3\n");
  OSVERSIONINFOEXW ex{};
  // The caller states the size of its record first; the call uses it to tell the extended record
  // from the basic one.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.dwMinorVersion, 2u);
  EXPECT_EQ(ex.dwBuildNumber, 3790u);
  EXPECT_EQ(ex.wServicePackMajor, 2);
  EXPECT_EQ(ex.wSuiteMask, 0x110);
  EXPECT_EQ(ex.wProductType, VER_NT_SERVER);
  EXPECT_EQ(std::u16string(ex.szCSDVersion), u"Service Pack 2");
  OSVERSIONINFOW basic{};
  basic.dwOSVersionInfoSize = sizeof basic;
  ASSERT_TRUE(GetVersionExW(&basic));
  EXPECT_EQ(basic.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
  // The basic record has 276 bytes and the extended one 284, so 100 matches neither and the call
  // must fail.
  basic.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&basic));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(SystemInfo, VerifyVersionTable) {
  // Windows XP workstation, service pack 3, with terminal services.
  SetMachine("[os]\nMajor=5\nMinor=1\nServicePackMajor=3\nSuiteMask=0x110\nProductType=1\n");
  // Asks whether the machine meets the wanted version. One condition serves the major, minor and
  // service pack numbers together; the suite has its own condition, and product type and platform
  // are always compared for equality when extra asks for them.
  auto verify = [](DWORD major, DWORD minor, WORD sp, BYTE condition, DWORD extra = 0, WORD suite = 0,
                   BYTE suiteCondition = 0) {
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = major;
    want.dwMinorVersion = minor;
    want.wServicePackMajor = sp;
    want.wSuiteMask = suite;
    want.wProductType = VER_NT_WORKSTATION;
    want.dwPlatformId = VER_PLATFORM_WIN32_NT;
    DWORDLONG mask = 0;
    // VerSetConditionMask returns a new mask, so each call takes the last result and adds one
    // field to it.
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, condition);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, condition);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, condition);
    DWORD type = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR | extra;
    if (extra & VER_SUITENAME) mask = VerSetConditionMask(mask, VER_SUITENAME, suiteCondition);
    if (extra & VER_PRODUCT_TYPE) mask = VerSetConditionMask(mask, VER_PRODUCT_TYPE, VER_EQUAL);
    if (extra & VER_PLATFORMID) mask = VerSetConditionMask(mask, VER_PLATFORMID, VER_EQUAL);
    // Cleared for each check, so that ERROR_OLD_WIN_VERSION must have been set by this comparison.
    SetLastError(0);
    BOOL ok = VerifyVersionInfoW(&want, type, mask);
    if (!ok) {
      EXPECT_EQ(GetLastError(), DWORD(ERROR_OLD_WIN_VERSION));
    }
    return bool(ok);
  };
  EXPECT_TRUE(verify(5, 1, 3, VER_EQUAL));
  // The numbers are compared as one version from the major part down: 5 equals 5, then 1 is
  // greater than 0, and the wanted service pack 9 no longer counts.
  EXPECT_TRUE(verify(5, 0, 9, VER_GREATER_EQUAL));  // 5.1 beats 5.0 whatever the service pack
  EXPECT_TRUE(verify(4, 9, 0, VER_GREATER));
  // The major parts are equal and the machine's minor 1 is below 2, so the comparison is already
  // lost.
  EXPECT_FALSE(verify(5, 2, 0, VER_GREATER_EQUAL));
  EXPECT_FALSE(verify(6, 0, 0, VER_GREATER_EQUAL));
  EXPECT_TRUE(verify(6, 0, 0, VER_LESS));
  // An identical version is not greater, so the strict condition fails on a tie.
  EXPECT_FALSE(verify(5, 1, 3, VER_GREATER));
  EXPECT_TRUE(verify(5, 1, 3, VER_EQUAL, VER_PRODUCT_TYPE | VER_PLATFORMID));
  EXPECT_TRUE(verify(5, 1, 3, VER_EQUAL, VER_SUITENAME, VER_SUITE_TERMINAL, VER_AND));
  // The machine's mask 0x110 has the terminal bit 0x10 but not the enterprise bit 0x02. VER_AND
  // wants both bits and fails; VER_OR on the next line is content with one.
  EXPECT_FALSE(verify(5, 1, 3, VER_EQUAL, VER_SUITENAME, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE, VER_AND));
  EXPECT_TRUE(verify(5, 1, 3, VER_EQUAL, VER_SUITENAME, VER_SUITE_TERMINAL | VER_SUITE_ENTERPRISE, VER_OR));

  OSVERSIONINFOEXW want{};
  want.dwOSVersionInfoSize = sizeof want;
  EXPECT_FALSE(VerifyVersionInfoW(&want, VER_MAJORVERSION, 0));  // a type without a condition
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_ARGUMENTS));
}

TEST_F(SystemInfo, LocaleAndNames) {
  // The default locales take their answers from these settings, while the cases with an explicit
  // locale number do not: 0x0407 gives country 49 although the machine says 81.
  SetMachine("[locale]\nACP=932\nCountry=81\nLanguage=0x0411\n[machine]\nComputerName=PRINTHOST\n");
  struct Case {
    LCID lcid;
    LCTYPE type;
    const char16_t* value;
  } cases[] = {
      {LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, u"81"},
      {LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, u"0411"},
      {LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, u"ja"},
      {LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, u"932"},
      {0x0407, LOCALE_ICOUNTRY, u"49"},
      {0x040C, LOCALE_ILANGUAGE, u"040c"},
      {0x0409, LOCALE_SISO639LANGNAME | LOCALE_NOUSEROVERRIDE, u"en"},
      {0x0409, LOCALE_IDEFAULTANSICODEPAGE, u"1252"},
  };
  for (const auto& c : cases) {
    WCHAR buf[16];
    int n = GetLocaleInfoW(c.lcid, c.type, buf, 16);
    // The returned length counts the closing zero, so "81" gives 3.
    EXPECT_EQ(n, int(std::u16string(c.value).size() + 1));
    EXPECT_EQ(std::u16string(buf), c.value);
  }
  WCHAR buf[2];
  // A length of 0 asks for the size needed: "932" has three characters and a closing zero, so 4.
  // The buffer of 2 on the next line is too small for that.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 4);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, buf, 2), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the result is a DWORD stored in the buffer. Sizes still count in
  // WCHARs, so its 4 bytes are passed and returned as 2.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&number), 2),
            2);
  EXPECT_EQ(number, 81u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);

  WCHAR name[16];
  // Too small on purpose. The failed call sets size to 10, the nine letters of PRINTHOST and the
  // closing zero, and that value is the input of the second call. On success size becomes 9,
  // without the zero.
  DWORD size = 4;
  EXPECT_FALSE(GetComputerNameW(name, &size));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, 10u);
  ASSERT_TRUE(GetComputerNameW(name, &size));
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(std::u16string(name), u"PRINTHOST");
}

TEST_F(SystemInfo, KnownFoldersLieUnderTheProfile) {
  SetMachine("[user]\nName=..\\..\\Windows\n");  // a hostile name stays one folder name
  struct Case {
    const KNOWNFOLDERID* id;
    const char16_t* path;
  } cases[] = {
      {&FOLDERID_LocalAppData, u"C:\\Users\\.._.._Windows\\AppData\\Local"},
      {&FOLDERID_LocalAppDataLow, u"C:\\Users\\.._.._Windows\\AppData\\LocalLow"},
      {&FOLDERID_RoamingAppData, u"C:\\Users\\.._.._Windows\\AppData\\Roaming"},
      {&FOLDERID_ProgramData, u"C:\\ProgramData"},
      {&FOLDERID_System, u"C:\\Windows\\System32"},
      {&FOLDERID_Windows, u"C:\\Windows"},
  };
  for (const auto& c : cases) {
    PWSTR path = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(*c.id, 0, nullptr, &path), S_OK);
    EXPECT_EQ(std::u16string(path), c.path);
    // Checking the attributes shows that the folder exists by the time its path is returned.
    EXPECT_EQ(GetFileAttributesW(path), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // The path was allocated by the call and belongs to the caller, who frees it with
    // CoTaskMemFree.
    CoTaskMemFree(path);
  }
  KNOWNFOLDERID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // Starts as a pointer that is not null, so the null expected below proves that the failing call
  // cleared it.
  PWSTR path = reinterpret_cast<PWSTR>(1);
  EXPECT_EQ(SHGetKnownFolderPath(unknown, 0, nullptr, &path), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(path, nullptr);
}

// The settings are kept between calls; a rewrite is seen at once, even one of
// the same size within one tick of the file clock, a file replaced by rename,
// removed, or made again, and one in a process forked from a reader.
TEST_F(SystemInfo, MachineSettingsChangedOnDiskAreSeenByTheNextCall) {
  // Both texts have the same length, so the file size gives no hint of a change; twenty rounds
  // make it likelier that two writes share one clock tick.
  for (int round = 0; round < 20; ++round) {
    SetMachine("[locale]\nACP=1252\n");
    EXPECT_EQ(GetACP(), 1252u);
    SetMachine("[locale]\nACP=1250\n");
    EXPECT_EQ(GetACP(), 1250u);
  }
  std::ofstream(rootPath("next.ini")) << "[locale]\nACP=932\n";
  // The new file arrives under the old name without a write to the old one, so it has to be
  // noticed as a different file.
  std::filesystem::rename(rootPath("next.ini"), rootPath("machine.ini"));
  EXPECT_EQ(GetACP(), 932u);
  std::filesystem::remove(rootPath("machine.ini"));
  EXPECT_EQ(GetACP(), 1252u);  // the default
  SetMachine("[locale]\nACP=1251\n");
  EXPECT_EQ(GetACP(), 1251u);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child starts with a copy of the settings its parent had already read as 1251, and must
  // still see its own rewrite.
  if (child == 0) {
    SetMachine("[locale]\nACP=1253\n");
    // _exit ends the child here, so it does not return into the test framework and run the
    // remaining tests a second time; the result travels in the exit code.
    _exit(GetACP() == 1253u ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The file is shared although memory is not, so the parent must now see what the child wrote.
  EXPECT_EQ(GetACP(), 1253u);
}

// A machine settings file that is a link is followed to what it names now,
// however far from the root that is.
TEST_F(SystemInfo, AMachineSettingsLinkIsReadThrough) {
  std::filesystem::create_directories(rootPath("elsewhere"));
  std::ofstream(rootPath("elsewhere/real.ini")) << "[locale]\nACP=1250\n";
  std::filesystem::create_symlink(rootPath("elsewhere/real.ini"), rootPath("machine.ini"));
  EXPECT_EQ(GetACP(), 1250u);
  // Rewrites the target and leaves the link itself unchanged, so the change can be noticed only by
  // looking at the file behind the link.
  std::ofstream(rootPath("elsewhere/real.ini")) << "[locale]\nACP=1251\n";
  EXPECT_EQ(GetACP(), 1251u);
}

TEST_F(SystemInfo, TheScreenAndTheTaskbarComeFromTheMachine) {
  // No settings have been written by this test yet, so these are the default sizes.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(FindWindowW(u"Shell_TrayWnd", nullptr), nullptr) << "no taskbar unless the machine has one";

  // The four taskbar numbers are left, top, right and bottom: a strip 40 pixels high across the
  // foot of a 768 pixel screen.
  SetMachine("[display]\nScreenWidth=1024\nScreenHeight=768\nTaskbar=0, 728, 1024, 768\n");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  // Class names are matched without regard to case, and the next lookup in another spelling must
  // return the same window, not a second one.
  HWND taskbar = FindWindowW(u"shell_traywnd", nullptr);
  ASSERT_NE(taskbar, nullptr);
  EXPECT_EQ(FindWindowW(u"Shell_TrayWnd", nullptr), taskbar) << "one taskbar";
  RECT r{};
  GetWindowRect(taskbar, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 728);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  // A title given along with the class has to match as well, so a wrong one finds nothing.
  EXPECT_EQ(FindWindowW(u"Shell_TrayWnd", u"Other"), nullptr);
  // The taskbar's class, made by the first look for it, leaves the built-in classes in place.
  HWND dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(dialog, nullptr);
  DestroyWindow(dialog);
  // Removes the window made under the old settings, so that the last lookup depends on the new
  // rectangle.
  DestroyWindow(taskbar);

  // Left is 10 and right is 5, which gives a negative width.
  SetMachine("[display]\nTaskbar=10,10,5,20\n");  // an empty rectangle is no taskbar
  EXPECT_EQ(FindWindowW(u"Shell_TrayWnd", nullptr), nullptr);
}
