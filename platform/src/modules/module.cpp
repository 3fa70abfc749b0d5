// Modules over dlopen. Each loaded file is one record, found again by its
// host path, so loading it twice gives the same handle; module handles are
// values of their own, never reused, so a freed handle fails cleanly.
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "files/path_map.h"
#include "module_table.h"
#include "process/last_error.h"
#include "process/machine.h"
#include "text/utf.h"
#include "winbase.h"
#include "winmodule.h"
#include "winnls.h"
#include "zolp_module_ordinals.h"

namespace zolp {

namespace {

// Gives the process a table of modules and the Windows calls that load, look up, query and free
// them. A request goes through Resolve, which yields a system module, an already loaded file or a
// full Windows path; Load maps that path to a host file, picks the kind from the file's first
// bytes and registers a record under a new handle. The public calls turn handles back into records
// with Find. The table, the handle counter and the records are shared state, used under g_loader,
// which the public calls take before calling the helpers.
constexpr char16_t kSystemDirectory[] = u"C:\\Windows\\System32";

const char* const kSystemModules[] = {
#define SYSTEM_MODULE(name) name,
#include "module_system_names.def"
#undef SYSTEM_MODULE
};

// The kind decides lifetime and content: Program and System records are never freed, Shared ones
// hold a dlopen handle of their own, and Data ones hold a bundle and no dl.
enum class ModuleKind { Program,
                        System,
                        Shared,
                        Data };

struct Module {
  ModuleKind kind = ModuleKind::Shared;
  std::u16string windowsPath;  // what GetModuleFileNameW reports
  std::string hostPath;        // canonical host path of a loaded file
  void* dl = nullptr;          // dlopen handle: the library, the stand-in, or the program
  // Shared with callers of ModuleResources, so a bundle they still hold outlives the record that
  // FreeLibrary erases.
  std::shared_ptr<ResourceBundle> bundle;
  // Decides the lifetime of loaded files only; FreeLibrary returns before counting down for the
  // program and system modules.
  unsigned refs = 0;
  bool attached = false;  // DllMain ran for the attach
};

typedef BOOL (*DllEntry)(HINSTANCE, DWORD, LPVOID);

// DllMain may load further libraries, so the loader lock is recursive.
std::recursive_mutex g_loader;
// Grows by 0x10000 for each record: the first handle is 0x10000000, the second 0x10010000. It is
// not the address of anything, so a handle must go through Find.
uintptr_t g_nextHandle = 0x10000000;

// Allocated once and never deleted, so the table is still usable by code that runs while statics
// are being destroyed. The records sit behind unique_ptr, so a Module pointer stays valid when
// other entries come or go.
std::map<uintptr_t, std::unique_ptr<Module>>& Modules() {
  static auto* modules = new std::map<uintptr_t, std::unique_ptr<Module>>();
  return *modules;
}

// Folds ASCII letters only; names that differ in the case of other letters do not match.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool SameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Without a separator the whole text is the name; a path that ends in one gives an empty name,
// which Resolve rejects.
std::u16string FileNameOf(std::u16string_view path) {
  size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

HMODULE Register(std::unique_ptr<Module> m) {
  uintptr_t value = g_nextHandle;
  g_nextHandle += 0x10000;
  Modules()[value] = std::move(m);
  return reinterpret_cast<HMODULE>(value);
}

// The pointer is good until the record is erased, so use it only while g_loader is held.
Module* Find(HMODULE h) {
  auto it = Modules().find(reinterpret_cast<uintptr_t>(h));
  return it == Modules().end() ? nullptr : it->second.get();
}

// A symbol defined by the object of dl itself, not by one of its
// dependencies (a module exports only its own names).
void* OwnSymbol(void* dl, const char* name) {
  void* sym = dlsym(dl, name);
  if (!sym) return nullptr;
  link_map* own = nullptr;
  link_map* where = nullptr;
  Dl_info info;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0) return nullptr;
  // dlsym also searches the dependencies of dl. Comparing the link map that contains the address
  // with the one of dl turns such a find into null.
  if (!dladdr1(sym, &info, reinterpret_cast<void**>(&where), RTLD_DL_LINKMAP) || where != own) return nullptr;
  return sym;
}

// The stand-in library itself, for the system modules.
void* SelfHandle() {
  static void* self = [] {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&LoadLibraryExW), &info)) return static_cast<void*>(nullptr);
    // RTLD_NOLOAD returns a handle to the library that already holds LoadLibraryExW, and loads
    // nothing new.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  }();
  return self;
}

// The Windows form of a host path: inside the root as mapped, outside it
// (the running program) as a file of the system directory.
std::u16string WindowsPathOfHost(const std::string& host) {
  std::string root = MachineRoot();
  if (!root.empty() && host.size() > root.size() + 2 && host.compare(0, root.size(), root) == 0 &&
      host[root.size()] == '/') {
    std::string rest = host.substr(root.size() + 1);
    std::string win;
    if (rest.size() >= 2 && rest[1] == '/' && rest[0] >= 'a' && rest[0] <= 'z') {
      // With root "/r", the host path "/r/c/app/x.dll" leaves "c/app/x.dll" and becomes
      // "C:\app\x.dll".
      win = std::string(1, char(rest[0] - 32)) + ":" + rest.substr(1);
    } else if (rest.compare(0, 4, "unc/") == 0) {
      // The slash kept from "unc/" makes the second leading one: "unc/srv/share/a.dll" becomes
      // "\\srv\share\a.dll".
      win = "/" + rest.substr(3);
    }
    if (!win.empty()) {
      for (char& c : win)
        if (c == '/') c = '\\';
      return Utf8ToUtf16(win);
    }
  }
  size_t slash = host.find_last_of('/');
  // With no slash in host, slash + 1 wraps to 0 and the whole text is taken as the name.
  return std::u16string(kSystemDirectory) + u"\\" + Utf8ToUtf16(host.substr(slash + 1));
}

HMODULE ProgramModule() {
  // Built on first use and kept in a static, so the program has one handle for the whole run.
  static HMODULE program = [] {
    auto m = std::make_unique<Module>();
    m->kind = ModuleKind::Program;
    m->dl = dlopen(nullptr, RTLD_LAZY);
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink adds no terminator, so the string is built from the returned length.
    m->windowsPath = WindowsPathOfHost(n > 0 ? std::string(exe, size_t(n)) : std::string("program"));
    return Register(std::move(m));
  }();
  return program;
}

// The pseudo-module of a system library name, or null when it is not one.
HMODULE SystemModule(std::u16string_view fileName) {
  // Holds one handle per listed name, so repeated requests give the same module.
  static std::map<std::string, HMODULE> made;
  for (const char* name : kSystemModules) {
    std::u16string wide = Utf8ToUtf16(name);
    if (!SameText(wide, fileName)) continue;
    // Checked before the handle made earlier is looked up, so a name added to the missing list is
    // refused from then on, even if it was found before.
    for (const std::string& missing : Machine().missingLibraries)
      if (SameText(Utf8ToUtf16(missing), wide)) return nullptr;
    HMODULE& h = made[name];
    if (!h) {
      auto m = std::make_unique<Module>();
      m->kind = ModuleKind::System;
      m->dl = SelfHandle();
      m->windowsPath = std::u16string(kSystemDirectory) + u"\\" + wide;
      h = Register(std::move(m));
    }
    return h;
  }
  return nullptr;
}

HMODULE FindLoadedFile(const std::string& hostPath) {
  for (auto& [value, m] : Modules())
    if ((m->kind == ModuleKind::Shared || m->kind == ModuleKind::Data) && m->hostPath == hostPath)
      return reinterpret_cast<HMODULE>(value);
  return nullptr;
}

// The map is ordered by handle and handles only grow, so among files with the same name the one
// loaded first wins.
HMODULE FindLoadedName(std::u16string_view fileName) {
  for (auto& [value, m] : Modules())
    if ((m->kind == ModuleKind::Shared || m->kind == ModuleKind::Data) && SameText(FileNameOf(m->windowsPath), fileName))
      return reinterpret_cast<HMODULE>(value);
  return nullptr;
}

// Where a requested name points: a system module, or a full Windows path.
// Adds ".dll" to a file name without an extension, as Windows does.
bool Resolve(std::u16string request, HMODULE& system, std::u16string& full) {
  system = nullptr;
  bool bare = request.find_first_of(u"\\/") == std::u16string::npos;
  std::u16string name = FileNameOf(request);
  if (name.empty()) return false;
  // Any dot counts as an extension, so "foo" becomes "foo.dll" while "foo.bar" and "foo." stay as
  // they are.
  if (name.find(u'.') == std::u16string::npos) {
    request += u".dll";
    name += u".dll";
  }
  // A name without a folder is tried as a system module, then as a loaded file, and last as a path
  // in the system directory. The two early returns leave full unset, so callers must test system
  // first.
  if (bare) {
    if ((system = SystemModule(name))) return true;
    if ((system = FindLoadedName(name))) return true;
    request = std::u16string(kSystemDirectory) + u"\\" + name;
  }
  if (!FullWindowsPath(request, full)) return false;
  std::u16string folder = full.substr(0, full.size() - FileNameOf(full).size());
  // A full path into the system directory reaches the same module as the bare name. When it is not
  // a system module, system is null and the caller goes on with full.
  if (SameText(folder, std::u16string(kSystemDirectory) + u"\\")) system = SystemModule(FileNameOf(full));
  return true;
}

HMODULE Load(LPCWSTR fileName, DWORD flags) {
  if (!fileName) return Fail<HMODULE>(ERROR_INVALID_PARAMETER);
  bool dataOnly = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
  // Held to the end, through DllMain as well, so no other thread can find the record before its
  // attach has finished.
  std::lock_guard<std::recursive_mutex> guard(g_loader);

  HMODULE known = nullptr;
  std::u16string full;
  if (!Resolve(fileName, known, full)) return Fail<HMODULE>(ERROR_MOD_NOT_FOUND);
  if (Module* m = known ? Find(known) : nullptr) {
    ++m->refs;
    return known;
  }
  std::string host;
  char real[PATH_MAX];
  struct stat st {};
  // A missing file is told by one stat, before the links are resolved.
  if (!MapPath(full, host) || stat(host.c_str(), &st) != 0 || !realpath(host.c_str(), real) || stat(real, &st) != 0 ||
      !S_ISREG(st.st_mode))
    return Fail<HMODULE>(ERROR_MOD_NOT_FOUND);
  // Comparing the resolved path makes different spellings and symbolic links to one file share a
  // record and its count.
  if (HMODULE loaded = FindLoadedFile(real)) {
    ++Find(loaded)->refs;
    return loaded;
  }

  // The content, not the extension, decides how the file is loaded. An ELF file asked for as data
  // skips the first branch and is accepted only if it passes the bundle test.
  unsigned char head[8] = {};
  int fd = open(real, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail<HMODULE>(ERROR_ACCESS_DENIED);
  ssize_t n = read(fd, head, sizeof head);
  close(fd);
  auto m = std::make_unique<Module>();
  m->windowsPath = full;
  m->hostPath = real;
  m->refs = 1;
  if (n >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F' && !dataOnly) {
    m->kind = ModuleKind::Shared;
    // RTLD_NOW makes a missing symbol fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols out of the lookups of libraries loaded later.
    m->dl = dlopen(real, RTLD_NOW | RTLD_LOCAL);
    if (!m->dl) return Fail<HMODULE>(ERROR_MOD_NOT_FOUND);
  } else if (n > 0 && LooksLikeBundle(head, size_t(n))) {
    m->kind = ModuleKind::Data;
    m->bundle = std::make_shared<ResourceBundle>();
    if (!m->bundle->Load(real)) return Fail<HMODULE>(ERROR_BAD_EXE_FORMAT);
  } else {
    return Fail<HMODULE>(ERROR_BAD_EXE_FORMAT);
  }

  // Both pointers are taken before the move below, which leaves m empty.
  void* dl = m->dl;
  Module* record = m.get();
  // Registered before DllMain runs, so that the entry point can already use its own handle, for
  // example to ask for its file name.
  HMODULE h = Register(std::move(m));
  if (dl && !(flags & DONT_RESOLVE_DLL_REFERENCES)) {
    if (auto entry = reinterpret_cast<DllEntry>(OwnSymbol(dl, "DllMain"))) {
      if (!entry(reinterpret_cast<HINSTANCE>(h), DLL_PROCESS_ATTACH, nullptr)) {
        // A refused attach removes the record and unloads the library without a detach call.
        Modules().erase(reinterpret_cast<uintptr_t>(h));
        dlclose(dl);
        return Fail<HMODULE>(ERROR_DLL_INIT_FAILED);
      }
      // Stays false when there is no DllMain or the flag skipped it, and FreeLibrary then sends no
      // detach.
      record->attached = true;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

}  // namespace

std::shared_ptr<const ResourceBundle> ModuleResources(HMODULE module, DWORD& error) {
  std::lock_guard<std::recursive_mutex> guard(g_loader);
  Module* m = Find(module ? module : ProgramModule());
  if (!m) {
    error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  // Only data modules have a bundle; for the others the null returned below goes with this error.
  // On success error is left untouched.
  if (!m->bundle) error = ERROR_RESOURCE_DATA_NOT_FOUND;
  return m->bundle;
}

}  // namespace zolp

HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags) {
  if (hFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return zolp::Load(lpLibFileName, dwFlags);
}

HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) { return zolp::Load(lpLibFileName, 0); }

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName) {
  if (!lpLibFileName) return zolp::Fail<HMODULE>(ERROR_INVALID_PARAMETER);
  // The length -1 makes the count include the terminator, so "a.dll" asks for 6 units.
  int n = MultiByteToWideChar(CP_ACP, 0, lpLibFileName, -1, nullptr, 0);
  if (n <= 0) return zolp::Fail<HMODULE>(ERROR_MOD_NOT_FOUND);
  std::u16string wide(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, lpLibFileName, -1, wide.data(), n);
  return zolp::Load(wide.c_str(), 0);
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  using namespace zolp;
  std::lock_guard<std::recursive_mutex> guard(g_loader);
  Module* m = Find(hModule ? hModule : ProgramModule());
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Data modules export nothing; an ordinal goes through the module's own
  // ordinal table (zolp_module_ordinals.h).
  void* sym = nullptr;
  // An ordinal is passed as a pointer value below 0x10000, so it must be told apart before
  // anything reads it as text.
  if (m->dl && lpProcName && IS_INTRESOURCE(lpProcName)) {
    const WORD ordinal = WORD(reinterpret_cast<uintptr_t>(lpProcName));
    // The table ends at a row with ordinal 0, so a request for ordinal 0 never enters the loop. A
    // matching row without a name leaves sym null and is reported as not found.
    if (auto* rows = static_cast<const ZolpOrdinalExport*>(OwnSymbol(m->dl, "ZolpOrdinalExports")))
      for (; ordinal && rows->ordinal; ++rows)
        if (rows->ordinal == ordinal) {
          if (rows->name) sym = OwnSymbol(m->dl, rows->name);
          break;
        }
  } else if (m->dl && lpProcName) {
    sym = OwnSymbol(m->dl, lpProcName);
  }
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  using namespace zolp;
  std::lock_guard<std::recursive_mutex> guard(g_loader);
  // A file loaded twice has refs 2: the first call brings it to 1 and returns, the second goes on
  // to unload it.
  Module* m = Find(hLibModule);
  if (!m) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }
  // The program and the system modules stay for the life of the process.
  if (m->kind == ModuleKind::Program || m->kind == ModuleKind::System || --m->refs > 0) return TRUE;
  if (m->kind == ModuleKind::Shared) {
    if (auto entry = m->attached ? reinterpret_cast<DllEntry>(OwnSymbol(m->dl, "DllMain")) : nullptr)
      entry(reinterpret_cast<HINSTANCE>(hLibModule), DLL_PROCESS_DETACH, nullptr);
    // Comes after the detach call, which runs code in the library, and before the erase, so the
    // handle still resolves during DllMain.
    dlclose(m->dl);
  }
  Modules().erase(reinterpret_cast<uintptr_t>(hLibModule));
  return TRUE;
}

BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) {
  std::lock_guard<std::recursive_mutex> guard(zolp::g_loader);
  // DllMain is called only for process attach and detach, so there are no thread calls to turn
  // off; just the handle is checked.
  if (zolp::Find(hLibModule)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
  using namespace zolp;
  std::lock_guard<std::recursive_mutex> guard(g_loader);
  if (!lpModuleName) return ProgramModule();
  HMODULE known = nullptr;
  std::u16string full;
  std::string host;
  char real[PATH_MAX];
  if (Resolve(lpModuleName, known, full)) {
    // The count is left alone here and below, so a handle from this call must not be paired with
    // FreeLibrary.
    if (known) return known;
    if (MapPath(full, host) && realpath(host.c_str(), real))
      if (HMODULE loaded = FindLoadedFile(real)) return loaded;
  }
  return Fail<HMODULE>(ERROR_MOD_NOT_FOUND);
}

DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  using namespace zolp;
  std::u16string path;
  {
    std::lock_guard<std::recursive_mutex> guard(g_loader);
    Module* m = Find(hModule ? hModule : ProgramModule());
    if (!m) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    // Copied under the lock, so the buffer can be filled after it is released even if the module
    // is freed meanwhile.
    path = m->windowsPath;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Too small a buffer gets the truncated, terminated path and its size.
  if (path.size() >= nSize) {
    path.copy(lpFilename, nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  path.copy(lpFilename, path.size());
  lpFilename[path.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return DWORD(path.size());
}
