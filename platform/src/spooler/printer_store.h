// The spooler's storage in the machine root (internal; zolphost and tests
// provision printers through it, the spooler calls read and write it).
//
// <root>/printers/<escaped name>/       one folder per printer
//   printer.ini                         names, driver files, attributes ("Key=Value", UTF-8)
//   devmode.bin                         the stored default DEVMODE, when there is one,
//                                       after its length and check
//   data.bin                            all its printer data (printer_data_file.h),
//                                       each value with its own check
//   jobs/<id>.job, jobs/<id>.dm         registered jobs and their DEVMODEs, until
//                                       they end
// <root>/printers.generation            the store's change count, raised by every
//                                       write (printer_store_generation.h); reads of
//                                       records, DEVMODEs and jobs are kept while it stays
// Every name becomes a storage name through EscapeStorageName, so no printer,
// key or value name reaches outside its folder; names compare without regard
// to case, as the spooler's do. Each file is replaced atomically.
#pragma once
#include "wintypes.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolp {

// Driver folder under which printers are provisioned unless told otherwise.
inline constexpr char16_t kDefaultDriverFolder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
inline constexpr char16_t kDriverEnvironment[] = u"Windows x64";
inline constexpr char16_t kDefaultDataKey[] = u"PrinterDriverData";

struct PrinterRecord {
  std::u16string name;        // "\\Server\Name" for a connection
  std::u16string serverName;  // "\\Server" for a connection, else empty
  std::u16string driverName;
  std::u16string driverFolder;  // Windows path, no trailing backslash
  std::u16string dataFile;      // file names inside the driver folder
  std::u16string driverFile;
  std::u16string configFile;
  std::u16string helpFile;  // may be empty
  std::u16string portName;
  std::u16string shareName;
  std::u16string comment;
  std::u16string location;
  DWORD attributes = 0;
  DWORD status = 0;
  DWORD priority = 1;
  // Set from the add until the driver's installation events have run: a
  // printer left so by a killed installer is finished by the next add of its
  // name, or removed.
  bool installing = false;
};

struct PrinterDataValue {
  std::u16string key;
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
  bool operator==(const PrinterDataValue&) const = default;
};

struct JobRecord {
  DWORD id = 0;  // given by AddJob
  std::u16string document;
  std::u16string userName;
  std::u16string machineName;
  std::u16string notifyName;
  std::u16string datatype;  // "RAW" when empty
  std::u16string statusText;
  DWORD status = 0;
  DWORD priority = 1;
  DWORD totalPages = 0;
  DWORD pagesPrinted = 0;
  DWORD size = 0;
  int64_t submittedMs = 0;    // milliseconds since 1970 (UTC); AddJob stamps it when 0
  std::vector<BYTE> devmode;  // empty: the job has none
  // Host path the spool helper writes this job's stream to; empty: the job's
  // own file beside its record (JobStreamPath). Each job carries its own, so
  // jobs printed at once never write where another was told to.
  std::string outputFile;
};

// Case-folded form used to compare names (the stand-in's simple case folding).
std::u16string FoldName(std::u16string_view name);

// Storage name of a printer, key or value name: the folded name in UTF-8 with
// every byte outside [A-Z0-9_-] written as %XX; over-long results are cut and
// completed by a hash. Never empty, never "." or "..", never has "/".
std::string EscapeStorageName(std::u16string_view name);

// A printer name the store accepts: 1 to 220 characters, no control
// characters, no ','; a name starting with "\\" must be "\\Server\Name".
bool IsValidPrinterName(std::u16string_view name);

// Host path of a printer's folder (whether or not it exists).
std::string PrinterFolderPath(std::u16string_view name);

// Writes bytes to a file through the stand-in's one "write beside, flush,
// rename" routine (ReplaceHostFile), so a reader sees the old or the new
// content, never a mix, and no planted link is written through.
bool WriteFileAtomically(const std::string& hostPath, std::span<const BYTE> bytes);
// The same with a host file's bytes, copied without a pass through this
// process's memory where the system can; false also when `from` cannot be read
// or is empty.
bool CopyFileAtomically(const std::string& from, const std::string& hostPath);

// Provisioning. AddPrinter fills serverName from a "\\Server\Name" name and
// copies the description file (a host path; may be empty to copy nothing) into
// the driver folder as the printer's data file. false with a message in *error.
// Adds are one step each across processes: of several adds of one name, one
// succeeds. A data file that another printer uses with other content is not
// replaced unless replaceDescription is set; nor is a damaged printer of the
// name (one whose record is no whole record).
bool AddPrinter(PrinterRecord record, const std::string& descriptionHostFile, std::string* error,
                bool replaceDescription = false);
bool LoadPrinter(std::u16string_view name, PrinterRecord& record);
// Whether the printer is on the machine, without copying its record.
bool PrinterExists(std::u16string_view name);
bool SavePrinter(const PrinterRecord& record);
// Removes a printer with all it holds (settings, printer data, DEVMODE, jobs),
// as the spooler does once the driver's delete event has run: readers see the
// printer whole or not at all; a damaged printer too. false with a message in
// *error.
bool RemovePrinter(std::u16string_view name, std::string* error);
std::vector<PrinterRecord> ListPrinters();  // ordered by folded name

// A printer folder whose record (printer.ini) is no whole record of its own
// name: empty, cut short, unreadable, or naming another printer. It is no
// printer (LoadPrinter does not find it), yet its name is taken: RemovePrinter
// removes it, and AddPrinter with replaceDescription replaces it.
struct DamagedPrinter {
  std::string storageName;  // the folder's name (EscapeStorageName of the printer's)
  std::string why;
};
std::vector<DamagedPrinter> ListDamagedPrinters();  // ordered by storage name
// Why the printer of this name is damaged; empty when it is whole or absent.
std::string PrinterDamage(std::u16string_view name);

// The stored default DEVMODE: dmSize + dmDriverExtra bytes. Saving refuses a
// block whose length does not match its own sizes; an empty span deletes it.
// The file carries the DEVMODE's length and check before it (a file of the
// DEVMODE alone, as older stores wrote it, is still read); one that fails
// them is read as none, and StoredDevmodeDamage says why.
bool LoadPrinterDevmode(std::u16string_view printer, std::vector<BYTE>& devmode);
// The same for a printer whose record the caller has just loaded.
bool ReadStoredDevmode(const PrinterRecord& printer, std::vector<BYTE>& devmode);
bool SavePrinterDevmode(std::u16string_view printer, std::span<const BYTE> devmode);
bool IsWellFormedDevmode(std::span<const BYTE> devmode);
// Why the printer's stored DEVMODE cannot be read; empty when it is sound or
// there is none.
std::string StoredDevmodeDamage(std::u16string_view printer);

// Printer data; results are Windows codes (0, ERROR_FILE_NOT_FOUND, ...).
DWORD ReadPrinterData(std::u16string_view printer, std::u16string_view key, std::u16string_view name,
                      PrinterDataValue& value);
DWORD WritePrinterData(std::u16string_view printer, std::u16string_view key, std::u16string_view name, DWORD type,
                       std::span<const BYTE> data);
DWORD DeletePrinterData(std::u16string_view printer, std::u16string_view key, std::u16string_view name);
// Every value of a key (all keys when key is null), ordered by folded key and name.
std::vector<PrinterDataValue> ListPrinterData(std::u16string_view printer, const std::u16string* key);
// What of the printer's stored data could not be read, one line each (the
// values that fail their checks, by name where it reads true); empty when it
// is sound. Reads give the rest; writes are refused (ERROR_FILE_CORRUPT)
// while it is damaged, so the damaged values and the sign of them stay until
// the printer is replaced.
std::vector<std::string> PrinterDataDamage(std::u16string_view printer);
// The repair of damaged printer data: the file written again with the values
// that read sound, each kept as it was; *dropped gets the lines that named
// what went (none when the data was sound). The changes of a batch this
// process has open for the printer go in the same write, so that no state
// between the two is ever stored; the batch then has none left to commit.
// 0, or the Windows error of the write (the file and the batch then stay as
// they were).
DWORD DropDamagedPrinterData(std::u16string_view printer, std::vector<std::string>* dropped);
// Both of the above for a printer, each line saying which part it is of;
// empty when its stored settings are sound.
std::vector<std::string> StoredSettingsDamage(std::u16string_view printer);

// The printer-data saves of this process for one printer, gathered into one:
// while a batch is open, the process reads its own changes and every other
// process the stored values; Commit (or the end of the batch) lays the changes
// over what is stored then and writes the printer's file once. A process
// killed before leaves the stored values as they were. A batch opened inside
// another of the same printer joins it.
class PrinterDataBatch {
 public:
  explicit PrinterDataBatch(std::u16string_view printer);
  ~PrinterDataBatch();
  PrinterDataBatch(const PrinterDataBatch&) = delete;
  PrinterDataBatch& operator=(const PrinterDataBatch&) = delete;
  // 0, or the Windows error of the write; later calls do nothing.
  DWORD Commit();

 private:
  std::u16string printer_;  // folded
  bool open_ = false;
};

// Jobs registered for a printer (by a test or the host program). A job whose
// output file holds a control character is refused.
bool AddJob(std::u16string_view printer, JobRecord& job);
bool LoadJob(std::u16string_view printer, DWORD id, JobRecord& job);
std::vector<DWORD> ListJobIds(std::u16string_view printer);  // ascending
// Host path of a job's stream when the job names no output file:
// jobs/<id>.zolp in the printer's folder, so it goes with the printer.
std::string JobStreamPath(std::u16string_view printer, DWORD id);
// A job that has ended: its record and DEVMODE go, and its id is free again.
// False when it had no record.
bool RemoveJob(std::u16string_view printer, DWORD id);
void RemoveAllJobs(std::u16string_view printer);

}  // namespace zolp
