// No exception leaves an exported entry of the driver's libraries: an
// allocation that fails inside an entry's work ends in the entry's own
// failure answer with the last error ERROR_NOT_ENOUGH_MEMORY, the caller's
// process goes on, and the same entry works once memory is there again.
#include <cstdlib>
#include <new>
#include <vector>
#include <winddiui.h>
#include "graphics_fixture.h"
#include "settings/records/record_sizes.h"

namespace {

// How many more allocations of this thread succeed before one fails; negative:
// none fails. The libraries' standard containers allocate through the
// program's operator new, so this reaches inside the entries.
thread_local long g_allocationsBeforeFailure = -1;

}  // namespace

// clang's AddressSanitizer links its own operators into the program, and some
// of its allocations would meet ours at delete: there the test stands aside.
#if defined(__clang__) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOLP_OWN_ALLOCATOR 0
#endif
#endif
#ifndef ZOLP_OWN_ALLOCATOR
#define ZOLP_OWN_ALLOCATOR 1
#endif

#if ZOLP_OWN_ALLOCATOR
// The replaced operators pair malloc with free; gcc's check takes the library's
// own pairing for granted and would warn about every delete that it inlines.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (g_allocationsBeforeFailure == 0) {
    g_allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The no-throw forms are ours too: a sanitizer's own would hand out blocks
// that our delete then frees, which it reports as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
#endif

namespace {

typedef DHPDEV (*EnablePdevProc)(DEVMODEW*, LPWSTR, ULONG, HSURF*, ULONG, ULONG*, ULONG, DEVINFO*, HDEV, LPWSTR,
                                 HANDLE);
typedef VOID (*DisablePdevProc)(DHPDEV);
typedef BOOL (*ConvertDevModeProc)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);
typedef DWORD (*DeviceCapabilitiesProc)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW);
typedef void* (*ExclusiveProc)(const char*);
typedef void (*FreeExclusiveProc)(void*);

class EntryAllocationFailure : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    zolp::PrinterRecord r;
    ASSERT_TRUE(zolp::LoadPrinter(kPrinter, r));
    Copy("lib/zolpui.so", r.driverFolder + u"\\" + r.configFile);
    Copy("lib/zolpexc.so", u"C:\\Windows\\System32\\zolpexc.dll");
    ui_ = LoadLibraryW((r.driverFolder + u"\\" + r.configFile).c_str());
    ASSERT_NE(ui_, nullptr);
    query_ = LoadLibraryW(u"zolpexc");
    ASSERT_NE(query_, nullptr);
    ASSERT_TRUE(LoadDriver());
  }
  void TearDown() override {
    g_allocationsBeforeFailure = -1;
    if (query_) FreeLibrary(query_);
    if (ui_) FreeLibrary(ui_);
    GraphicsTest::TearDown();
  }
  static void Copy(const std::string& built, const std::u16string& windowsPath) {
    std::string host;
    ASSERT_TRUE(zolp::MapPath(windowsPath, host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::copy_file(BinaryPath(built), host, std::filesystem::copy_options::overwrite_existing);
  }
  template <class T>
  static T Export(HMODULE module, const char* name) {
    return reinterpret_cast<T>(GetProcAddress(module, name));
  }

  // Calls into the entry with the allocation after `allowed_` ones failing.
  template <class Call>
  auto Armed(Call call) {
    SetLastError(0);
    g_allocationsBeforeFailure = allowed_;
    auto answer = call();
    reached_ = g_allocationsBeforeFailure == -1;
    g_allocationsBeforeFailure = -1;
    return answer;
  }

  // Fails one of the first allocations of `entry`, a run each: every run that
  // met the failure answers the failure with ERROR_NOT_ENOUGH_MEMORY; a run
  // past the entry's allocations succeeds, and so does the entry afterwards.
  template <class Entry>
  void ExpectFailureAnswered(const char* name, Entry entry) {
    int failed = 0;
    for (long allowed : {0L, 1L, 2L, 5L, 20L}) {
      allowed_ = allowed;
      bool ok = entry();
      if (!reached_) {
        EXPECT_TRUE(ok) << name << ": the entry failed with its allocations all given";
        break;
      }
      if (ok) continue;  // the entry met the failure and managed without that block
      ++failed;
      EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY)) << name << " after " << allowed << " allocations";
    }
    EXPECT_GT(failed, 0) << name << ": no failed allocation reached the entry's answer";
    allowed_ = -1;
    EXPECT_TRUE(entry()) << name << " with memory again";
  }

  HMODULE ui_ = nullptr;
  HMODULE query_ = nullptr;
  long allowed_ = -1;
  bool reached_ = false;
};

TEST_F(EntryAllocationFailure, EachLibrarysEntriesAnswerTheirFailure) {
  if (!ZOLP_OWN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's runtime keeps its own allocator";
  const std::u16string name = kPrinter;
  std::vector<BYTE> devmode(kDevmodeSize);
  ExpectFailureAnswered("DrvConvertDevMode", [&] {
    auto convert = Export<ConvertDevModeProc>(ui_, "DrvConvertDevMode");
    LONG size = LONG(devmode.size());
    return convert && Armed([&] {
             return convert(const_cast<LPWSTR>(name.c_str()), nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()),
                            &size, CDM_DRIVER_DEFAULT);
           });
  });
  ExpectFailureAnswered("DrvDeviceCapabilities", [&] {
    auto capabilities = Export<DeviceCapabilitiesProc>(ui_, "DrvDeviceCapabilities");
    return capabilities && Armed([&] {
                             return capabilities(printer_, const_cast<LPWSTR>(name.c_str()), DC_PAPERS, nullptr, nullptr);
                           }) != DWORD(GDI_ERROR);
  });
  ExpectFailureAnswered("DrvEnablePDEV", [&] {
    auto enable = Export<EnablePdevProc>(driver_.module, "DrvEnablePDEV");
    auto disable = Export<DisablePdevProc>(driver_.module, "DrvDisablePDEV");
    GDIINFO gdi{};
    DEVINFO dev{};
    HSURF patterns[HS_DDI_MAX] = {};
    std::u16string device = name;
    DEVMODEW* job = JobDevmode();
    DHPDEV record = enable ? Armed([&] {
      return enable(job, nullptr, HS_DDI_MAX, patterns, sizeof gdi, reinterpret_cast<ULONG*>(&gdi), sizeof dev, &dev,
                    nullptr, device.data(), printer_);
    })
                           : nullptr;
    if (record && disable) disable(record);
    return record != nullptr;
  });
  ExpectFailureAnswered("ExcGetExclusive", [&] {
    auto open = Export<ExclusiveProc>(query_, "ExcGetExclusive");
    auto close = Export<FreeExclusiveProc>(query_, "ExcFreeExclusive");
    void* session = open ? Armed([&] { return open("ZOLP Demo"); }) : nullptr;
    if (session && close) close(session);
    return session != nullptr;
  });
}

}  // namespace
