// Printer handles, printer information and driver information.
#include <cstring>
#include "process/machine.h"
#include "spooler_handle.h"
#include "text/utf.h"
#include "winbase.h"

namespace zolp {

// Every call that takes a printer handle comes through here, so a record handed back is the one
// stored at that moment, not the one from the open. With a null record only the printer's presence
// is checked. The last error is set here; callers just return FALSE.
std::shared_ptr<PrinterHandle> LookupPrinter(HANDLE handle, PrinterRecord* record) {
  auto printer = LookupHandleAs<PrinterHandle>(handle);
  // A printer removed from the machine leaves its handles stale.
  if (!printer || !(record ? LoadPrinter(printer->name, *record) : PrinterExists(printer->name))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return printer;
}

// Rounds the position up to align, then reserves bytes: from position 13 with align 8, (13 + 7) /
// 8 * 8 gives 16, and 10 bytes move it on to 26. Without a buffer the position advances just the
// same, so a run that only measures arrives at the size a real run uses. There is no bound check
// here: a buffer must already be known to hold everything placed in it.
void* RecordPacker::Place(size_t bytes, size_t align, const void* source) {
  pos_ = (pos_ + align - 1) / align * align;
  void* at = buffer_ ? buffer_ + pos_ : nullptr;
  if (at && bytes) std::memcpy(at, source, bytes);
  pos_ += bytes;
  return at;
}

// The terminator is counted and copied, so an empty string still takes 2 bytes and gives a real
// pointer; only a null s gives null and takes no space.
LPWSTR RecordPacker::String(const std::u16string* s) {
  if (!s) return nullptr;
  return static_cast<LPWSTR>(Place((s->size() + 1) * sizeof(WCHAR), 2, s->c_str()));
}

// Adds no terminator: units must already hold the ones its reader expects.
LPWSTR RecordPacker::Raw16(std::span<const char16_t> units) {
  return static_cast<LPWSTR>(Place(units.size() * sizeof(char16_t), 2, units.data()));
}

// An empty span takes no space and becomes a null pointer, which is how a printer without a
// DEVMODE appears to the caller.
LPDEVMODEW RecordPacker::Devmode(std::span<const BYTE> devmode) {
  if (devmode.empty()) return nullptr;
  return static_cast<LPDEVMODEW>(Place(devmode.size(), 8, devmode.data()));
}

namespace {

// Generic rights map onto printer rights as the spooler maps them.
DWORD MapPrinterAccess(DWORD desired) {
  constexpr DWORD kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericExecute = 0x20000000u,
                  kGenericAll = 0x10000000u;
  // The generic bits are dropped once translated, so the handle's granted rights can be tested for
  // specific bits alone, as SetPrinterW does for administer.
  DWORD mapped = desired & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll);
  if (desired & kGenericRead) mapped |= PRINTER_READ;
  if (desired & kGenericWrite) mapped |= PRINTER_WRITE;
  if (desired & kGenericExecute) mapped |= PRINTER_EXECUTE;
  if (desired & kGenericAll) mapped |= PRINTER_ALL_ACCESS;
  // A request for neither right still yields a usable handle: desired 0, as when OpenPrinterW gets
  // no defaults, ends as PRINTER_ACCESS_USE.
  if ((mapped & (PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)) == 0) mapped |= PRINTER_ACCESS_USE;
  return mapped;
}

// An empty file name stays empty; otherwise a printer without a help file would report its driver
// folder as one. The folder carries no trailing backslash, so one is added.
std::u16string Join(const std::u16string& folder, const std::u16string& file) {
  return file.empty() ? std::u16string() : folder + u"\\" + file;
}

// The driver's environment: null, empty and the machine's own name the same.
bool IsOwnEnvironment(LPCWSTR environment) {
  if (!environment || !*environment) return true;
  return FoldName(environment) == FoldName(kDriverEnvironment);
}

DWORD JobCount(const PrinterRecord& r) { return DWORD(ListJobIds(r.name).size()); }

}  // namespace

}  // namespace zolp

using namespace zolp;

BOOL WINAPI OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  if (!phPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phPrinter = nullptr;
  PrinterRecord record;
  // A null or empty name is refused like an unknown one, so no handle to the print server itself
  // is given out.
  if (!pPrinterName || !*pPrinterName || !LoadPrinter(pPrinterName, record)) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  DWORD granted = MapPrinterAccess(pDefault ? pDefault->DesiredAccess : 0);
  // Tested on the mapped rights, so a request for the generic "all" right, which includes
  // administer, is held to the same check.
  if ((granted & PRINTER_ACCESS_ADMINISTER) && !CurrentUserIsAdministrator()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto printer = std::make_shared<PrinterHandle>();
  // The handle keeps the stored spelling of the name and no other part of the record; later calls
  // load the rest anew through LookupPrinter.
  printer->name = record.name;
  printer->granted = granted;
  *phPrinter = NewHandle(printer);
  return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  // The type is checked first, so that a handle of another kind is not closed here. LookupPrinter
  // is not used, because a handle whose printer has been removed must still be closable.
  if (!LookupHandleAs<PrinterHandle>(hPrinter) || !RemoveHandle(hPrinter)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  PrinterRecord r;
  if (!LookupPrinter(hPrinter, &r)) return FALSE;
  if (!pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (Level) {
    case 1:
      return PackResult(pPrinter, cbBuf, pcbNeeded, sizeof(PRINTER_INFO_1W), [&](RecordPacker& p, BYTE* at) {
        PRINTER_INFO_1W info{};
        // Name, driver and location joined by commas: "P1", "D" and no location give "P1,D,".
        // Printer names hold no comma, so the first one ends the name.
        std::u16string description = r.name + u"," + r.driverName + u"," + r.location;
        info.pDescription = p.String(description);
        info.pName = p.String(r.name);
        info.pComment = p.String(r.comment);
        // Stored last, since the pointers in info are known only once each string has been placed.
        Store(at, info);
      });
    case 2: {
      std::vector<BYTE> devmode;
      // The result is not needed: a printer with no stored DEVMODE still has its other information
      // to report, with a null pDevMode.
      ReadStoredDevmode(r, devmode);  // r was loaded by LookupPrinter just now
      DWORD jobs = JobCount(r);
      return PackResult(pPrinter, cbBuf, pcbNeeded, sizeof(PRINTER_INFO_2W), [&](RecordPacker& p, BYTE* at) {
        // Members not set below, such as the security descriptor and the start and until times,
        // stay zero.
        PRINTER_INFO_2W info{};
        info.pServerName = p.StringOrNull(r.serverName);
        info.pPrinterName = p.String(r.name);
        info.pShareName = p.String(r.shareName);
        info.pPortName = p.String(r.portName);
        info.pDriverName = p.String(r.driverName);
        info.pComment = p.String(r.comment);
        info.pLocation = p.String(r.location);
        info.pDevMode = p.Devmode(devmode);
        info.pSepFile = p.String(u"");
        info.pPrintProcessor = p.String(u"winprint");
        info.pDatatype = p.String(u"RAW");
        info.pParameters = p.String(u"");
        info.Attributes = r.attributes;
        info.Priority = r.priority;
        info.Status = r.status;
        info.cJobs = jobs;
        Store(at, info);
      });
    }
    case 4:
      return PackResult(pPrinter, cbBuf, pcbNeeded, sizeof(PRINTER_INFO_4W), [&](RecordPacker& p, BYTE* at) {
        PRINTER_INFO_4W info{};
        info.pPrinterName = p.String(r.name);
        info.pServerName = p.StringOrNull(r.serverName);
        info.Attributes = r.attributes;
        Store(at, info);
      });
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

// Level 2 takes the attributes, comment, location and DEVMODE (the stand-in
// neither renames printers nor switches drivers); level 7 records publishing;
// level 0 runs pause, resume, purge and set-status. All need administer access.
BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  // A working copy: each level changes r, and the one SavePrinter at the end stores it. A return
  // through fail leaves the stored record untouched.
  PrinterRecord r;
  auto printer = LookupPrinter(hPrinter, &r);
  if (!printer) return FALSE;
  if (!(printer->granted & PRINTER_ACCESS_ADMINISTER)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto fail = [](DWORD code) {
    SetLastError(code);
    return FALSE;
  };
  switch (Level) {
    case 0:
      switch (Command) {
        case PRINTER_CONTROL_PAUSE: r.status |= PRINTER_STATUS_PAUSED; break;
        // Clears just the paused bit: a status of 0x9 (paused and paper jam) becomes 0x8.
        case PRINTER_CONTROL_RESUME: r.status &= ~DWORD(PRINTER_STATUS_PAUSED); break;
        // Takes effect at once, unlike the other commands, which only change r.
        case PRINTER_CONTROL_PURGE: RemoveAllJobs(r.name); break;
        case PRINTER_CONTROL_SET_STATUS:
          if (!pPrinter) return fail(ERROR_INVALID_PARAMETER);
          // pPrinter points to a DWORD that replaces the whole status, the paused bit included. It
          // is copied because the caller's pointer need not be aligned.
          std::memcpy(&r.status, pPrinter, sizeof(DWORD));
          break;
        default: return fail(ERROR_INVALID_PRINTER_COMMAND);
      }
      break;
    case 2: {
      if (!pPrinter || Command != 0) return fail(ERROR_INVALID_PARAMETER);
      PRINTER_INFO_2W info;
      std::memcpy(&info, pPrinter, sizeof info);
      // Null names are not compared, and case does not matter, so a block obtained from
      // GetPrinterW passes. A differing port, share name or priority is ignored without an error.
      if ((info.pPrinterName && FoldName(info.pPrinterName) != FoldName(r.name)) ||
          (info.pDriverName && FoldName(info.pDriverName) != FoldName(r.driverName)))
        return fail(ERROR_INVALID_PARAMETER);
      if (info.pDevMode) {
        WORD size, extra;
        // The DEVMODE's length is known only from its own two size fields, so these are read
        // first: dmSize 220 and dmDriverExtra 100 make a block of 320 bytes. Copying by offset
        // avoids relying on the alignment of the caller's pointer.
        std::memcpy(&size, reinterpret_cast<const BYTE*>(info.pDevMode) + offsetof(DEVMODEW, dmSize), 2);
        std::memcpy(&extra, reinterpret_cast<const BYTE*>(info.pDevMode) + offsetof(DEVMODEW, dmDriverExtra), 2);
        std::span<const BYTE> devmode(reinterpret_cast<const BYTE*>(info.pDevMode), size_t(size) + extra);
        if (!IsWellFormedDevmode(devmode)) return fail(ERROR_INVALID_PARAMETER);
        if (!SavePrinterDevmode(r.name, devmode)) return fail(ERROR_WRITE_FAULT);
      }
      // A null comment or location keeps the stored text, while an empty string clears it.
      if (info.pComment) r.comment = info.pComment;
      if (info.pLocation) r.location = info.pLocation;
      // Replaced as a whole, with no null to mean "keep": a caller changing one bit must send the
      // present ones along.
      r.attributes = info.Attributes;
      break;
    }
    case 7: {
      if (!pPrinter || Command != 0) return fail(ERROR_INVALID_PARAMETER);
      PRINTER_INFO_7W info;
      std::memcpy(&info, pPrinter, sizeof info);
      switch (info.dwAction) {
        case DSPRINT_PUBLISH: r.attributes |= PRINTER_ATTRIBUTE_PUBLISHED; break;
        case DSPRINT_UNPUBLISH: r.attributes &= ~DWORD(PRINTER_ATTRIBUTE_PUBLISHED); break;
        // Neither changes the published bit, but both are accepted and the record is saved as it
        // was.
        case DSPRINT_UPDATE:
        case DSPRINT_REPUBLISH: break;
        default: return fail(ERROR_INVALID_PARAMETER);
      }
      break;
    }
    default:
      return fail(ERROR_INVALID_LEVEL);
  }
  if (!SavePrinter(r)) return fail(ERROR_INVALID_PARAMETER);
  return TRUE;
}

BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
  PrinterRecord r;
  if (!LookupPrinter(hPrinter, &r)) return FALSE;
  if (!pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsOwnEnvironment(pEnvironment)) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  if (Level != 2 && Level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  // The strings are built before packing, so that the lambdas below, which capture them by
  // reference, only have to place them.
  std::u16string environment = kDriverEnvironment;
  std::u16string driverPath = Join(r.driverFolder, r.driverFile);
  std::u16string dataFile = Join(r.driverFolder, r.dataFile);
  std::u16string configFile = Join(r.driverFolder, r.configFile);
  std::u16string helpFile = Join(r.driverFolder, r.helpFile);
  // Shared by levels 2 and 3, whose structures have these members in common. It places the strings
  // in the packer it is given, so level 3 can copy the resulting pointers out of base as they are.
  auto fill2 = [&](RecordPacker& p, DRIVER_INFO_2W& info) {
    info.cVersion = 3;
    info.pName = p.String(r.driverName);
    info.pEnvironment = p.String(environment);
    info.pDriverPath = p.String(driverPath);
    info.pDataFile = p.String(dataFile);
    info.pConfigFile = p.String(configFile);
  };
  if (Level == 2)
    return PackResult(pDriverInfo, cbBuf, pcbNeeded, sizeof(DRIVER_INFO_2W), [&](RecordPacker& p, BYTE* at) {
      DRIVER_INFO_2W info{};
      fill2(p, info);
      Store(at, info);
    });
  return PackResult(pDriverInfo, cbBuf, pcbNeeded, sizeof(DRIVER_INFO_3W), [&](RecordPacker& p, BYTE* at) {
    DRIVER_INFO_2W base{};
    fill2(p, base);
    // Members with no counterpart in the record, such as the monitor name and the dependent files,
    // stay null.
    DRIVER_INFO_3W info{};
    info.cVersion = base.cVersion;
    info.pName = base.pName;
    info.pEnvironment = base.pEnvironment;
    info.pDriverPath = base.pDriverPath;
    info.pDataFile = base.pDataFile;
    info.pConfigFile = base.pConfigFile;
    info.pHelpFile = p.StringOrNull(helpFile);
    info.pDefaultDataType = p.String(u"RAW");
    Store(at, info);
  });
}

BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                       DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only this machine's spooler answers: no name, or "\\<computer name>".
  if (pName && *pName && FoldName(pName) != FoldName(u"\\\\" + Utf8ToUtf16(Machine().computerName))) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  if (!IsOwnEnvironment(pEnvironment)) {
    SetLastError(ERROR_INVALID_ENVIRONMENT);
    return FALSE;
  }
  if (Level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  std::u16string folder = kDefaultDriverFolder;
  // Cuts from the last backslash on, so the result ends in "x64" without a trailing backslash.
  folder.erase(folder.rfind(u'\\'));  // the version folder "3" lies below it
  // In bytes, with the terminator: 37 characters need (37 + 1) * 2 = 76. The size is handed out
  // before the buffer is checked, so a first call with no buffer learns what to allocate.
  DWORD needed = DWORD((folder.size() + 1) * sizeof(WCHAR));
  *pcbNeeded = needed;
  if (!pDriverDirectory || cbBuf < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(pDriverDirectory, folder.c_str(), needed);
  return TRUE;
}
