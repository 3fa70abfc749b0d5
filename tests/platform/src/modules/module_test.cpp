/*
 * Exercises the module calls of the platform layer: loading by full path or bare name, counting
 * loads, finding exports, reporting file names and setting error codes. Companion libraries are
 * first placed at Windows paths inside the test's machine root, then loaded, queried and freed
 * through the ordinary Windows functions. Some tests also steer the machine through a scripted
 * companion answer or machine.ini. The last error is shared state, so it is read straight after
 * the call being checked.
 */
#include "windows.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "companions.h"
#include "files/path_map.h"
#include "shlwapi.h"
#include "test_root.h"

using Module = MachineRootTest;

namespace {

// Besides being called, this export serves as a marker: a module that lacks it is not the KQ00C150
// companion.
const char kProbe[] = "_IsTSE_WMICOM_ZOLP_Printer_Driver";
const char16_t kDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

typedef INT_PTR (*ProbeProc)(void);

// Builds the string from the returned count, so a failed call, which returns 0, gives an empty
// string instead of reading an unset buffer.
std::u16string FileName(HMODULE h) {
  WCHAR buffer[MAX_PATH];
  DWORD n = GetModuleFileNameW(h, buffer, MAX_PATH);
  return std::u16string(buffer, n);
}

}  // namespace

TEST_F(Module, ProbeCompanionAnswersWhatTheMachineScripts) {
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", kDriverFolder));
  struct Case {
    const char* script;
    INT_PTR answer;
  } cases[] = {{nullptr, 0}, {"1", 1}, {"0", 0}, {"2", 2}};
  // The row without a script must come first, because nothing in the loop removes a script once it
  // is set. Each pass frees its only load, so the next one starts from a fresh load.
  for (const auto& c : cases) {
    if (c.script) {
      ASSERT_TRUE(ScriptCompanionAnswer("KQ00C150", c.script));
    }
    HMODULE h = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ00C150.dll");
    ASSERT_NE(h, nullptr) << GetLastError();
    auto probe = reinterpret_cast<ProbeProc>(GetProcAddress(h, kProbe));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), c.answer) << (c.script ? c.script : "no script");
    EXPECT_TRUE(FreeLibrary(h));
  }
}

TEST_F(Module, SameFileGivesSameHandleCountedUntilLastFree) {
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", kDriverFolder));
  HMODULE a = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ00C150.dll");
  // Same file with different case, a "..\3" detour and no extension. It must resolve to the same
  // module, which raises the load count to 2.
  HMODULE b = LoadLibraryExW(u"c:\\windows\\SYSTEM32\\spool\\drivers\\x64\\3\\..\\3\\kq00c150", nullptr,
                             LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(FileName(a), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ00C150.dll");
  EXPECT_EQ(GetModuleHandleW(u"kq00c150.dll"), a);
  EXPECT_TRUE(FreeLibrary(a));
  // The first free only lowers the count from 2 to 1, so exports still resolve.
  EXPECT_NE(GetProcAddress(a, kProbe), nullptr);
  EXPECT_TRUE(FreeLibrary(b));
  // After the last free the old handle value is stale; lookups and a further free must reject it
  // by returning failure.
  EXPECT_EQ(GetProcAddress(a, kProbe), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(a));
  EXPECT_EQ(GetModuleHandleW(u"kq00c150.dll"), nullptr);
}

TEST_F(Module, MissingLibrariesAndExportsFailWithTheirCodes) {
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", kDriverFolder));
  for (const char16_t* missing : {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VIDUZ64.DLL", u"DUVEDIRE.dll",
                                  u"C:\\nowhere\\x.dll", u"", u"C:\\bad|name.dll"}) {
    // Cleared on each pass, so the code left by the previous name cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(missing), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  }
  HMODULE h = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ00C150.dll");
  ASSERT_NE(h, nullptr);
  // Only the library's own exports: not the stand-in's, which it links.
  for (const char* name : {"KSGetPrinterData", "GetTickCount", "LoadLibraryW"}) {
    EXPECT_EQ(GetProcAddress(h, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  }
  FreeLibrary(h);
  // A file that is neither a library nor a resource bundle is not loaded.
  std::string host;
  // Gives the host file behind the Windows path, so that plain C file calls can write it.
  ASSERT_TRUE(zolp::MapPath(u"C:\\text.dll", host));
  FILE* f = std::fopen(host.c_str(), "w");
  // The text begins with the "MZ" signature of Windows executables, so a check of those two
  // letters alone would not be enough to refuse it.
  std::fputs("MZ not really", f);
  std::fclose(f);
  EXPECT_EQ(LoadLibraryW(u"C:\\text.dll"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
}

TEST_F(Module, SystemNamesAreTheStandInNeverAFileInTheCurrentFolder) {
  // A planted "shell32.dll" in the current folder and in the system folder.
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\work", "shell32.dll"));
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\Windows\\System32", "shell32.dll"));
  ASSERT_TRUE(zolp::SetCurrentDirectoryPath(u"C:\\work"));
  for (const char16_t* name : {u"shell32.dll", u"SHELL32", u"C:\\Windows\\System32\\Shell32.dll"}) {
    HMODULE h = LoadLibraryW(name);
    ASSERT_NE(h, nullptr);
    // Both planted copies carry the probe export, so a null here shows that neither was loaded,
    // even for the full path.
    EXPECT_EQ(GetProcAddress(h, kProbe), nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(h, "LoadLibraryW")), reinterpret_cast<void*>(&LoadLibraryW));
    // The reported path has one fixed spelling, whichever of the three names was used to load.
    EXPECT_EQ(FileName(h), u"C:\\Windows\\System32\\shell32.dll");
    EXPECT_TRUE(FreeLibrary(h));
  }
  HMODULE kernel = LoadLibraryA("kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"KERNEL32.DLL"), kernel);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(kernel, "GetTickCount")), reinterpret_cast<void*>(&GetTickCount));
  EXPECT_EQ(GetProcAddress(LoadLibraryW(u"UserEnv.dll"), "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  // A bare name that is not a system library is looked for in the system
  // folder only.
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\work"));
  // The current folder is still C:\work, which now holds a copy, so the failure shows that this
  // folder is not searched.
  EXPECT_EQ(LoadLibraryW(u"KQ00C150.dll"), nullptr);
  ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", u"C:\\Windows\\System32"));
  HMODULE probe = LoadLibraryW(u"KQ00C150.dll");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(FileName(probe), u"C:\\Windows\\System32\\KQ00C150.dll");
  FreeLibrary(probe);
}

TEST_F(Module, ModuleFileNameTruncatesAndTerminates) {
  HMODULE h = LoadLibraryW(u"ole32.dll");
  WCHAR small[8];
  // On truncation the result is the buffer size, 8, although only 7 characters and the terminator
  // fit: "C:\Wind".
  EXPECT_EQ(GetModuleFileNameW(h, small, 8), 8u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), u"C:\\Wind");
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), small, 8), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST_F(Module, DllMainSeesAttachAndDetachAndMayRefuse) {
  ASSERT_TRUE(PlaceCompanion("EntryProbe.dll", u"C:\\drivers"));
  std::filesystem::create_directories(rootPath("companions"));
  // Reopens the file on each call and so returns the whole log up to that moment. A line "1"
  // stands for an attach and "0" for a detach.
  auto log = [&] {
    std::ifstream in(rootPath("companions/EntryProbe.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  HMODULE h = LoadLibraryW(u"C:\\drivers\\EntryProbe.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadLibraryW(u"C:\\drivers\\EntryProbe.dll"), h);
  typedef HINSTANCE (*InstanceProc)(void);
  auto instance = reinterpret_cast<InstanceProc>(GetProcAddress(h, "EntryProbeInstance"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance(), h);
  EXPECT_EQ(log(), "1\n");  // one attach for two loads
  FreeLibrary(h);
  FreeLibrary(h);
  // The detach is logged once, when the second free brings the count to zero.
  EXPECT_EQ(log(), "1\n0\n");

  ASSERT_TRUE(ScriptCompanionAnswer("EntryProbe", "refuse"));
  EXPECT_EQ(LoadLibraryW(u"C:\\drivers\\EntryProbe.dll"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
  // A refused attach must leave no module registered under the name.
  EXPECT_EQ(GetModuleHandleW(u"EntryProbe.dll"), nullptr);
  // Loaded without running its entry point.
  h = LoadLibraryExW(u"C:\\drivers\\EntryProbe.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES);
  // The "refuse" script is still in force, so this load can succeed only if the entry point is not
  // asked.
  EXPECT_NE(h, nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  // The last "1" comes from the refused attach. It has no matching detach, and the load without
  // entry point adds nothing on load or free.
  EXPECT_EQ(log(), "1\n0\n1\n");
}

TEST_F(Module, ExportsByOrdinalGoThroughTheModulesOrdinalTable) {
  ASSERT_TRUE(PlaceCompanion("hhctrl.dll", u"C:\\Windows\\System32", "hhctrl.ocx"));
  HMODULE help = LoadLibraryW(u"hhctrl.ocx");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(GetProcAddress(help, MAKEINTRESOURCEA(15)), GetProcAddress(help, "HtmlHelpW"));
  // Needed beside the comparison above, which two null results would also pass.
  EXPECT_NE(GetProcAddress(help, MAKEINTRESOURCEA(15)), nullptr);
  // Ordinals 14 and 16 are the neighbours of the valid 15. Ordinal 0 becomes a null name pointer,
  // which must fail cleanly and not be read as a string.
  for (WORD ordinal : {0, 14, 16}) {
    EXPECT_EQ(GetProcAddress(help, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  }
  // A module without an ordinal table exports nothing by ordinal.
  EXPECT_EQ(GetProcAddress(LoadLibraryW(u"kernel32.dll"), MAKEINTRESOURCEA(1)), nullptr);
  FreeLibrary(help);
}

TEST_F(Module, CommonControlsVersionFromTheMachine) {
  auto version = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(LoadLibraryW(u"comctl32.dll"), "DllGetVersion"));
  ASSERT_NE(version, nullptr);
  DLLVERSIONINFO info{sizeof info, 0, 0, 0, 0};
  EXPECT_EQ(version(&info), S_OK);
  EXPECT_EQ(info.dwMajorVersion, 6u);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next call. The same function pointer must then report the new version, without a reload.
  std::ofstream(rootPath("machine.ini")) << "[windows]\nCommonControls=5.82\n";
  EXPECT_EQ(version(&info), S_OK);
  // Major 5 and minor 82 combine to 5 * 100 + 82 = 582.
  EXPECT_EQ(info.dwMajorVersion * 100 + info.dwMinorVersion, 582u);
  // The caller states the structure's size in cbSize; 4 covers only that field itself, so the call
  // must refuse.
  info.cbSize = 4;
  EXPECT_EQ(version(&info), E_INVALIDARG);
}

TEST_F(Module, SystemMessageTexts) {
  WCHAR* allocated = nullptr;
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // With the allocate flag the buffer argument is really the address of a pointer that receives
  // the text, hence the cast. The caller owns that text and releases it with LocalFree.
  DWORD n = FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND, LANG_USER_DEFAULT,
                           reinterpret_cast<LPWSTR>(&allocated), 0, nullptr);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::u16string(allocated), u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(n, std::char_traits<char16_t>::length(allocated));
  EXPECT_EQ(LocalFree(allocated), nullptr);
  WCHAR small[8];
  // Unlike GetModuleFileNameW, a buffer that is too small yields 0 and not a truncated length.
  EXPECT_EQ(FormatMessageW(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, small, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(FormatMessageW(flags, nullptr, 0x7FFF0001, 0, small, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
}
