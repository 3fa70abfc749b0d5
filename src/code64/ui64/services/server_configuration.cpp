// Server-to-client configuration transfer through the maker's service: what
// is passed to it, in which order, and what the driver relies on. The
// service library is loaded for each operation and freed at its end.
#include "ui64/services/server_configuration.h"
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/config_transfer.h"
#include "persistence/printer_data/printer_data_store.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/system_checks.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/records/record_sizes.h"
#include "settings/text/ansi_text.h"
#include "settings/text/wide_text.h"
#include "ui64/install/printer_information.h"
#include "ui64/install/settings_folders.h"
#include "ui64/install/user_install.h"
#include "ui64/services/favourites.h"
#include "ui64/services/preset_files.h"
#include "ui64/services/quality_list_files.h"

namespace {

// The service's exports, as the driver calls them; every one answers 0 for success.
using GetServerTypeProc = int (*)(const WCHAR* printer, DWORD nameBytes, DWORD infoBytes, WCHAR* serverName,
                                  BYTE* serverInfo);
using SaveInformationClearProc = int (*)(const WCHAR* printer, BYTE type);
using ConnectExProc = int (*)(BYTE type, HANDLE* connection, BYTE* connectionInfo, const BYTE* serverInfo,
                              DWORD* ignored);
using ConnectProc = int (*)(BYTE type, HANDLE* connection, BYTE* connectionInfo);
using DisconnectProc = int (*)(HANDLE connection, const BYTE* connectionInfo, BYTE type);
using ClientOsTypeProc = int (*)(HANDLE connection, BYTE type, OSVERSIONINFOW* info);
using RegFileGetSizeProc = int (*)(HANDLE connection, BYTE type, const char* remote, DWORD one, void* reserved,
                                   DWORD* size);
using RegFileGetDataProc = int (*)(HANDLE connection, BYTE type, const char* remote, DWORD one, void* buffer,
                                   DWORD size);
using GetDataFileProc = int (*)(HANDLE connection, BYTE type, const char* remote, const char* local, void* reserved1,
                                void* reserved2, DWORD size);
using DevmodeSizeProc = int (*)(HANDLE connection, BYTE type, const char* serverName, DWORD* size);
using DevmodeProc = int (*)(HANDLE connection, BYTE type, const char* serverName, DWORD size, BYTE* devmode);
using SetDevmodeProc = int (*)(BYTE type, const WCHAR* printer, const WCHAR* library, const char* entry,
                               DWORD reserved1, DWORD reserved2);
using SaveDevmodeClearProc = int (*)(BYTE type, const WCHAR* printer);

// Server types of KSGetServerType.
constexpr BYTE kServerPlain = 17;
// PullServerDevmode accepts a DEVMODE from this type alone, while OpenTransferable lets both 17
// and 18 through.
constexpr BYTE kServerWithDevmode = 18;
constexpr BYTE kServerClearOnly = 19;  // treated as 17, but only the clearing runs

// Counted in bytes, as the service expects: 520 bytes are 260 characters of serverPrinterName.
constexpr DWORD kNameBytes = 520;
constexpr DWORD kServerInfoBytes = 512;
constexpr DWORD kConnectionInfoBytes = 514;
constexpr int kPathChars = kTransferTextBytes;
// Kept in the user INI copy in the per-printer folder. RunInstallTransfer writes "1" once
// everything has been fetched, and PullServerSettings turns it into "2" after the import.
constexpr WCHAR kTalcomFlag[] = u"TalcomFlg";
// The quality lists a server may name: the limit of the driver's lists.
constexpr INT kMaxQualityLists = 0xFFFE;
constexpr DWORD kRestorePreset = 0x8004;
constexpr DWORD kRestoreQuality = 0x10;

// One operation's binding of the service and what the server told it.
struct ConfigTransferRecord {
  RegFileGetSizeProc regFileGetSize;
  RegFileGetDataProc regFileGetData;
  KSGetPrinterDataProc getPrinterData;
  KSGetPrinterDataSizeProc getPrinterDataSize;
  DevmodeProc devmode;
  DevmodeSizeProc devmodeSize;
  SetDevmodeProc setDevmode;
  SaveDevmodeClearProc saveDevmodeClear;
  GetDataFileProc getDataFile;
  DisconnectProc disconnect;
  ConnectProc connect;
  ConnectExProc connectEx;
  SaveInformationClearProc saveInformationClear;
  ClientOsTypeProc clientOsType;
  GetServerTypeProc getServerType;
  // Not null only while the library is loaded. Unbinding resets it, so unbinding twice frees the
  // library once.
  HMODULE module;
  BYTE serverType;
  WCHAR serverPrinterName[kNameBytes / sizeof(WCHAR)];
  char serverPrinterNameAnsi[kTransferTextBytes];
  BYTE serverInformation[kServerInfoBytes];
  BYTE connectionInformation[kConnectionInfoBytes];
  // Null means not connected; Disconnect relies on that and sets it back to null.
  HANDLE connection;
  // Filled by clientOsType after connecting. RemoteSettingsPath chooses the server's folder by it,
  // so no remote path may be built earlier.
  OSVERSIONINFOW serverOs;
  char remotePath[kTransferTextBytes];
  char localPath[kTransferTextBytes];
  WCHAR folder[kPathChars];  // the per-printer folder
};

// The exports in binding order, with the slot each fills.
struct ExportRow {
  const char* name;
  size_t slot;
};
#define ZOLP_SLOT(member) offsetof(ConfigTransferRecord, member)
// The slot is a byte offset, which lets one loop fill pointers of different function types. The
// rows need not follow the order of the members, but each name must match the member it fills.
constexpr ExportRow kExports[] = {
    {"KSRegFileGetSize", ZOLP_SLOT(regFileGetSize)},
    {"KSRegFileGetData", ZOLP_SLOT(regFileGetData)},
    {"KSGetPrinterData", ZOLP_SLOT(getPrinterData)},
    {"KSGetPrinterDataSize", ZOLP_SLOT(getPrinterDataSize)},
    {"KSDevmode", ZOLP_SLOT(devmode)},
    {"KSDevmodeSize", ZOLP_SLOT(devmodeSize)},
    {"KSSetDevmode", ZOLP_SLOT(setDevmode)},
    {"KSSaveDevmodeClear", ZOLP_SLOT(saveDevmodeClear)},
    {"KSGetDataFile", ZOLP_SLOT(getDataFile)},
    {"KSPrintConfigDisConnect", ZOLP_SLOT(disconnect)},
    {"KSPrintConfigConnect", ZOLP_SLOT(connect)},
    {"KSPrintConfigConnectEx", ZOLP_SLOT(connectEx)},
    {"KSSaveInformationClear", ZOLP_SLOT(saveInformationClear)},
    {"KSClientOSType", ZOLP_SLOT(clientOsType)},
    {"KSGetServerType", ZOLP_SLOT(getServerType)},
};
#undef ZOLP_SLOT
// Catches a row that is added or dropped without thought. A function pointer without a row would
// stay null, since the record starts zeroed, and calling it would crash.
static_assert(std::size(kExports) == 15);


// Declared ahead because TransferSession calls both functions in its inline members, before their
// definitions.
int BindConfigTransferService(ConfigTransferRecord* record, SettingsContext* ctx);
void UnbindConfigTransferService(ConfigTransferRecord* record, SettingsContext* ctx);

// A bound service for one operation, freed with it.
struct TransferSession {
  // The parentheses zero the whole record, so the module, the connection and the texts start out
  // empty. When memory runs out the pointer is null, which Open and the destructor both test.
  std::unique_ptr<ConfigTransferRecord> record{new (std::nothrow) ConfigTransferRecord()};
  SettingsContext* ctx;
  explicit TransferSession(SettingsContext* c) : ctx(c) {}
  // Frees the library but does not disconnect. Whoever has connected must call Disconnect while
  // the session lives, because the disconnect function is part of that library.
  ~TransferSession() {
    if (record) UnbindConfigTransferService(record.get(), ctx);
  }
  // A copy would share the module and the connection with the first session, so copying is ruled
  // out.
  TransferSession(const TransferSession&) = delete;
  TransferSession& operator=(const TransferSession&) = delete;
  // The common opening: bind, ask the server type and the printer's name on
  // the server (which always ends within its buffer).
  bool Open() {
    if (!record || !ctx || !ctx->workArea || !BindConfigTransferService(record.get(), ctx)) return false;
    ConfigTransferRecord& r = *record;
    // The return value here is the server type itself, cut to a byte, and not a success code. Open
    // therefore returns true for an unknown type as well, and the caller must compare serverType
    // with the types it can handle.
    r.serverType = BYTE(r.getServerType(GetPrinterSection(ctx), kNameBytes, kServerInfoBytes, r.serverPrinterName,
                                        r.serverInformation));
    // With 260 characters in the array, this puts the terminator at index 259 whatever the service
    // wrote.
    r.serverPrinterName[std::size(r.serverPrinterName) - 1] = 0;
    WideToAnsi(r.serverPrinterNameAnsi, r.serverPrinterName, kTransferTextBytes);
    r.serverPrinterNameAnsi[kTransferTextBytes - 1] = 0;
    return true;
  }
  // Open, for a server of a type that transfers; type 19 goes on as 17 and
  // is remembered in *clearOnly.
  bool OpenTransferable(bool* clearOnly) {
    if (!Open()) return false;
    BYTE& type = record->serverType;
    *clearOnly = type == kServerClearOnly;
    // Type 19 gives *clearOnly true, a serverType of 17 and the result true, so the caller has to
    // test clearOnly itself after the clearing. Type 18 passes unchanged with clearOnly false, and
    // a type such as 5 gives false.
    if (*clearOnly) type = kServerPlain;
    return type == kServerPlain || type == kServerWithDevmode;
  }
  bool Connect() {
    ConfigTransferRecord& r = *record;
    DWORD ignored = 0;
    // The service fills the connection and connectionInformation. Disconnect hands both back, so
    // they must stay untouched in between.
    return r.connectEx(r.serverType, &r.connection, r.connectionInformation, r.serverInformation, &ignored) == 0;
  }
  // 0 when not connected or the service let go.
  int Disconnect() {
    ConfigTransferRecord& r = *record;
    if (!r.connection) return 0;
    int result = r.disconnect(r.connection, r.connectionInformation, r.serverType);
    // Reset even when the service reports an error, so a second call does nothing and answers 0.
    r.connection = nullptr;
    return result;
  }
};

int BindConfigTransferService(ConfigTransferRecord* record, SettingsContext* ctx) {
  WCHAR path[MAX_PATH] = {};
  // An empty path means that there is no service to load, and the binding fails before
  // LoadLibraryW is tried.
  if (!GetBidiServicePath(path, MAX_PATH, ctx)[0]) return 0;
  record->module = LoadLibraryW(path);
  if (!record->module) return 0;
  for (const ExportRow& row : kExports) {
    FARPROC proc = GetProcAddress(record->module, row.name);
    if (!proc) {
      // One missing export gives up the whole binding, so the other methods can call any slot
      // without testing it. Unbinding also nulls the module, which keeps the session's destructor
      // from freeing it again.
      UnbindConfigTransferService(record, ctx);
      return 0;
    }
    // The bytes of the pointer are copied because each slot has its own function type and row.slot
    // is only an offset into the record.
    std::memcpy(reinterpret_cast<BYTE*>(record) + row.slot, &proc, sizeof proc);
  }
  return 1;
}

void UnbindConfigTransferService(ConfigTransferRecord* record, SettingsContext*) {
  if (record->module) FreeLibrary(record->module);
  record->module = nullptr;
}

int IsConfigTransferAvailable(SettingsContext* ctx) {
  // The order matters: a null context ends the chain before ctx->printer is read.
  return ctx && DetectTerminalServer(ctx->printer) && IsBidiServiceAvailable(ctx) ? 1 : 0;
}

// A missing key and an empty value both come back as empty text, so callers cannot tell them
// apart.
std::u16string IniText(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
  WCHAR text[1025] = {};
  ReadIniString(section, key, u"", text, 1025, file);
  return text;
}

// TalcomIni tells how far the user's import has come: ConnectServerConfiguration writes 1 after
// the transfer, and PullServerSettings runs only at 1 and writes 2 when it is done.
int ReadTalcomIni(HANDLE printer, DWORD* value) { return GetPrinterDataValue(printer, value, sizeof(DWORD), u"TalcomIni"); }
int WriteTalcomIni(HANDLE printer, DWORD value) { return SetPrinterDataValue(printer, &value, sizeof value, u"TalcomIni"); }
int WriteTalcomConnection(HANDLE printer, DWORD value) {
  return SetPrinterDataValue(printer, &value, sizeof value, u"TalcomConnection");
}

// The user-settings INI's file name (after the last "\" of its path); null without one.
const WCHAR* UserIniFileName(SettingsContext* ctx) {
  const WCHAR* path = GetUserSettingsIniPath(ctx);
  const WCHAR* name = FindFileName(path);
  // A name that starts where the path starts means that no "\" was found, and an empty one means
  // that nothing follows it. Callers must test for null before they join the name to a folder.
  return name && name != path && *name ? name : nullptr;
}

int FetchServerFile(ConfigTransferRecord* r, const WCHAR* remote, const WCHAR* local, const WCHAR* name) {
  // The service takes both paths as ANSI text. They go into the record's two buffers, which the
  // next fetch overwrites.
  WideToAnsi(r->remotePath, remote, kTransferTextBytes);
  WideToAnsi(r->localPath, local, kTransferTextBytes);
  r->remotePath[kTransferTextBytes - 1] = r->localPath[kTransferTextBytes - 1] = 0;
  DWORD size = 0;
  // The size is asked first because getDataFile needs it and because an empty file takes another
  // way. A file whose size cannot be read counts as a failure.
  if (r->regFileGetSize(r->connection, r->serverType, r->remotePath, 1, nullptr, &size) != 0) return 0;
  if (size) return r->getDataFile(r->connection, r->serverType, r->remotePath, r->localPath, nullptr, nullptr, size) == 0;
  // A server without a bidi INI leaves the client an empty one.
  if (WideStartsWithNoCase(name, kBidiIniFileName)) CreateEmptyLocalFile(local);
  return 1;
}

// The remote path of a file of the server's settings folder.
void RemoteSettingsPath(const ConfigTransferRecord* r, const WCHAR* name, WCHAR* remote) {
  wsprintfW(remote, r->serverOs.dwMajorVersion > 4 ? u"%%SystemDrive%%\\_zolp\\%ws" : u"%%SystemRoot%%\\%ws", name);
}

// Fetches the files one list of the fetched INI names; a value without "\"
// fails, a file name that is not plain is skipped.
bool FetchListedFiles(ConfigTransferRecord* r, const WCHAR* ini, const WCHAR* countKey,
                      WCHAR* (*format)(WCHAR*, int), INT limit) {
  // The INI is the copy just fetched from the server, so its section bears the server's name for
  // the printer and not the client's.
  INT count = INT(ReadIniInt(r->serverPrinterName, countKey, 0, ini));
  // Bounds the number of fetches whatever the file says. A negative count needs no step of its
  // own, as the loop then does not run.
  if (count > limit) count = limit;
  for (INT n = 0; n < count; ++n) {
    WCHAR key[64] = {}, local[MAX_PATH] = {};
    format(key, n);
    std::u16string value = IniText(ini, r->serverPrinterName, key);
    const WCHAR* name = FindFileName(value.c_str());
    if (name == value.c_str()) return false;
    // Only the last part of the value is joined to the per-printer folder, so the file lands there
    // whatever directory the server names. The fetch below still asks for the full remote value.
    if (!JoinPlainFileName(local, MAX_PATH, r->folder, name)) continue;
    if (!FetchServerFile(r, value.c_str(), local, name)) return false;
  }
  return true;
}

// Fits FormatPresetKey, with its third argument fixed at 0, to the two-argument form that the list
// functions take for presets and qualities alike.
WCHAR* PresetKey(WCHAR* key, int n) { return FormatPresetKey(key, n, 0); }
WCHAR* QualityKey(WCHAR* key, int n) { return FormatQualityKey(key, n); }

int FetchServerSettingsFiles(ConfigTransferRecord* r, SettingsContext* ctx) {
  // Also fills r->folder, which the fetches below and the end of RunInstallTransfer build their
  // local paths from.
  if (!EnsurePrinterSharedFolder(ctx, r->folder)) return 0;
  WCHAR remote[MAX_PATH] = {}, local[MAX_PATH] = {};
  RemoteSettingsPath(r, kBidiIniFileName, remote);
  if (!JoinPlainFileName(local, MAX_PATH, r->folder, kBidiIniFileName) || !FetchServerFile(r, remote, local, kBidiIniFileName))
    return 0;
  const WCHAR* iniName = UserIniFileName(ctx);
  if (!iniName) return 0;
  RemoteSettingsPath(r, iniName, remote);
  if (!JoinPlainFileName(local, MAX_PATH, r->folder, iniName) || !FetchServerFile(r, remote, local, iniName)) return 0;
  // By now local holds the path of the fetched user INI and no longer that of the bidi INI. The
  // lists are read from that file, so it has to arrive before any file it names.
  return FetchListedFiles(r, local, u"Count", PresetKey, kPresetSlots) &&
                 FetchListedFiles(r, local, u"QualityCount", QualityKey, kMaxQualityLists)
             ? 1
             : 0;
}

int LoadServerPrinterSettings(ConfigTransferRecord* r, SettingsContext* ctx) {
  // The structure lends the service's functions and the open connection to the loader. It is of
  // use only while the session is connected, so this runs before Disconnect.
  auto api = std::make_unique<ConfigTransferApi>();
  api->getPrinterDataSize = r->getPrinterDataSize;
  api->getPrinterData = r->getPrinterData;
  api->connection = r->connection;
  api->serverType = r->serverType;
  std::memcpy(api->serverName, r->serverPrinterNameAnsi, kTransferTextBytes);
  WideCopy(api->serverPrinterName, kTransferTextBytes, r->serverPrinterName);
  LoadSettingsFromPrinterData(ctx->printer, ctx, 2, kStoreModeTransfer, api.get());
  DWORD one = 1;
  SetPrinterDataValue(ctx->printer, &one, sizeof one, u"PresetRefresh");
  WriteIniString(GetPrinterSection(ctx), u"PresetRefresh", u"1", GetUserSettingsIniPath(ctx));
  return 1;
}

// The install-time transfer; 1 when everything came over.
int RunInstallTransfer(SettingsContext* ctx) {
  TransferSession session(ctx);
  bool clearOnly = false;
  if (!session.OpenTransferable(&clearOnly)) return 0;
  ConfigTransferRecord& r = *session.record;
  // The clearing needs no connection and comes first. For a type 19 server this is the end: the
  // clearing has run, yet the answer is 0 because nothing was transferred.
  if (r.saveInformationClear(GetPrinterSection(ctx), r.serverType) != 0 || clearOnly) return 0;
  // Each step needs the one before: the connection serves all of them, and the OS version decides
  // the remote paths used by FetchServerSettingsFiles. The first failure skips the rest but not
  // the Disconnect below.
  bool ok = session.Connect() && r.clientOsType(r.connection, r.serverType, &r.serverOs) == 0 &&
            FetchServerSettingsFiles(&r, ctx) && LoadServerPrinterSettings(&r, ctx);
  // Runs after a failed step too. An error on letting go makes the whole transfer count as failed.
  if (session.Disconnect() != 0) ok = false;
  if (!ok) return 0;
  // The client's conversions of the server's DEVMODE go through this library.
  auto* driver = static_cast<DRIVER_INFO_3W*>(GetPrinterDriverInfo(ctx->printer, 3));
  // pConfigFile points into the driver info block, so the service is called before the block is
  // freed.
  int accepted = driver && driver->pConfigFile &&
                 r.setDevmode(r.serverType, GetPrinterSection(ctx), driver->pConfigFile, "DrvConvertDevMode", 0, 0) == 0;
  FreeZeroed(driver);
  if (!accepted) return 0;
  WCHAR copy[MAX_PATH] = {};
  const WCHAR* iniName = UserIniFileName(ctx);
  // Written last, so the flag appears only after every earlier step has succeeded.
  // PullServerSettings refuses to import from a copy that does not carry it.
  if (iniName && JoinPlainFileName(copy, MAX_PATH, r.folder, iniName)) WriteIniString(kServerCopySection, kTalcomFlag, u"1", copy);
  return 1;
}

// Copies a key's text (empty values too) from one INI to another.
void CopyKey(const WCHAR* fromFile, const WCHAR* fromSection, const WCHAR* toFile, const WCHAR* toSection,
             const WCHAR* key) {
  // There is no test for a missing key: it is passed on as empty text, so an older name or comment
  // of the client does not survive beside the server's file.
  WriteIniString(toSection, key, IniText(fromFile, fromSection, key).c_str(), toFile);
}

// "Count" / "QualityCount" and their entries: each file now named in the
// shared settings folder, the names (and comments) as the server has them.
void ImportListEntries(SettingsContext* ctx, const WCHAR* server, const WCHAR* serverSection, const WCHAR* own,
                       const WCHAR* countKey, WCHAR* (*format)(WCHAR*, int), INT limit, bool comments) {
  const WCHAR* section = GetPrinterSection(ctx);
  WCHAR shared[MAX_PATH] = {};
  GetSharedSettingsDir(shared, MAX_PATH, ctx);
  INT count = INT(ReadIniInt(serverSection, countKey, 0, server));
  if (count > limit) count = limit;
  // Needed here because the count is also written into the client's INI. For the quality lists,
  // whose limit is 65534, a value of 70000 becomes 65534 and -3 becomes 0.
  if (count < 0) count = 0;
  WCHAR number[16] = {};
  wsprintfW(number, u"%d", int(count));
  // The count is stored before the entries and is not lowered when one is skipped, so the
  // remaining entries keep the server's numbers.
  WriteIniString(section, countKey, number, own);
  for (INT n = 0; n < count; ++n) {
    WCHAR key[64] = {}, path[MAX_PATH] = {};
    format(key, n);
    std::u16string value = IniText(server, serverSection, key);
    // The server's directory is dropped and only the file name is kept: C:\x\a.dat becomes a.dat
    // in the client's shared settings folder. An entry whose name cannot be joined is passed over.
    if (!JoinPlainFileName(path, MAX_PATH, shared, FindFileName(value.c_str()))) continue;
    WriteIniString(section, key, path, own);
    std::u16string name = std::u16string(key) + u"Name";
    CopyKey(server, serverSection, own, section, name.c_str());
    // Only the call for the presets asks for comments; the quality lists take over names alone.
    if (comments) {
      std::u16string comment = std::u16string(key) + u"Comment";
      CopyKey(server, serverSection, own, section, comment.c_str());
    }
  }
}

// Restores each listed file of the per-printer folder under the server's
// section and saves it as the user's own.
void ImportListFiles(SettingsContext* ctx, const WCHAR* folder, const WCHAR* serverName, int count,
                     WCHAR* (*format)(WCHAR*, int), DWORD restoreFlags, int (*save)(SettingsContext*, int)) {
  const WCHAR* own = GetUserSettingsIniPath(ctx);
  // This is the live name in the work area and not a copy. Writing to it changes the printer
  // section that the context works with, which the loop below makes use of.
  WCHAR* section = ctx->workArea->printerName;
  for (int n = 0; n < count; ++n) {
    WCHAR key[64] = {}, file[MAX_PATH] = {};
    format(key, n);
    // The section still holds the client's own name here, and the entry read is the one that
    // ImportListEntries has just written.
    std::u16string value = IniText(own, section, key);
    if (!JoinPlainFileName(file, MAX_PATH, folder, FindFileName(value.c_str()))) continue;
    // The fetched file keeps its settings under the server's printer name, so that name is put in
    // place for the restore alone. The own name waits in savedSection and must be back before
    // save, otherwise the save and the next turn's lookup would use the server's section.
    WideCopy(ctx->workArea->savedSection, kSectionChars, section);
    WideCopy(section, kNameChars, serverName);
    RestoreSettingsFromFile(ctx->printer, file, restoreFlags, ctx);
    WideCopy(section, kNameChars, ctx->workArea->savedSection);
    // Stores what the restore has just put into the context, so no other load may come between the
    // two.
    save(ctx, n);
  }
}

int ImportServerUserLists(ConfigTransferRecord* r, SettingsContext* ctx) {
  const WCHAR* iniName = UserIniFileName(ctx);
  WCHAR server[MAX_PATH] = {}, shared[MAX_PATH] = {}, sharedCopy[MAX_PATH] = {};
  if (!iniName || !JoinPlainFileName(server, MAX_PATH, r->folder, iniName) ||
      !GetSharedSettingsDir(shared, MAX_PATH, ctx) || !JoinPlainFileName(sharedCopy, MAX_PATH, shared, iniName))
    return 0;
  // WideCopy: GetUserSettingsIniPath's buffer is rebuilt by later calls.
  WCHAR own[MAX_PATH] = {};
  WideCopy(own, MAX_PATH, GetUserSettingsIniPath(ctx));
  // Returns before anything is written. PullServerSettings then stops as well and leaves its marks
  // at 1.
  if (WideEqualsNoCase(own, sharedCopy)) return 0;  // the user works on the shared copy itself
  CopyFreeSizeAndStampSections(own, server, GetFreeSizeSlotCount(ctx), kMaxStoredStamps, ctx);
  // The entries must be written before ImportListFiles runs, which takes the file names from the
  // client's INI and not from the server's.
  ImportListEntries(ctx, server, r->serverPrinterName, own, u"Count", PresetKey, kPresetSlots, true);
  ImportListEntries(ctx, server, r->serverPrinterName, own, u"QualityCount", QualityKey, kMaxQualityLists, false);
  // Opened before the restores, each of which replaces the current settings, so the user's own
  // settings return when the import ends. What has been written to the INI stays.
  SettingsUndoScope undo(ctx);
  // The count is now that of the client's INI, as ImportListEntries stored it, and it is limited
  // once more before use.
  int presets = GetPresetCount(ctx);
  ImportListFiles(ctx, r->folder, r->serverPrinterName, presets < kPresetSlots ? presets : kPresetSlots, PresetKey,
                  kRestorePreset, SavePresetSettingsByIndex);
  int qualities = GetQualityListCount(ctx);
  ImportListFiles(ctx, r->folder, r->serverPrinterName, qualities < kMaxQualityLists ? qualities : kMaxQualityLists,
                  QualityKey, kRestoreQuality, SaveQualitySettingsByIndex);
  return 1;
}

// Works from the bidi INI already in the per-printer folder. Only the server's printer name is put
// into the structure, since PullServerSettings opens the service without connecting.
int ImportServerBidiSettings(ConfigTransferRecord* r, SettingsContext* ctx) {
  auto api = std::make_unique<ConfigTransferApi>();
  WideCopy(api->serverPrinterName, kTransferTextBytes, r->serverPrinterName);
  WCHAR local[MAX_PATH] = {};
  if (!JoinPlainFileName(local, MAX_PATH, r->folder, kBidiIniFileName)) return 0;
  return RefreshBidiSettingsFromServer(local, api.get(), ctx);
}

}  // namespace

int SanitizeFileName(WCHAR* text, DWORD capacity) {
  if (!text || capacity == 0) return 0;
  DWORD length = 0;
  while (length < capacity && text[length]) ++length;
  // No terminator was found within the capacity, so the text is refused unchanged.
  if (length == capacity) return 0;
  std::u16string kept;
  bool dotsOnly = true;
  for (DWORD i = 0; i < length; ++i) {
    WCHAR c = text[i];
    // Drops control characters and those that Windows forbids in file names; spaces stay. The 9 is
    // the number of characters in the literal and must change with it. For example, \\srv\Laser:1
    // becomes srvLaser1.
    if (c < 0x20 || c == 0x7F || std::char_traits<WCHAR>::find(u"\"*/<>?\\|:", 9, c)) continue;
    kept += c;
    dotsOnly = dotsOnly && c == u'.';
  }
  // A name such as "." or ".." would lead to the folder itself or its parent instead of a new
  // folder. The caller's text is still unchanged at this point.
  if (kept.empty() || dotsOnly) return 0;
  // Characters are only ever removed, so the result fits where the input stood; the added 1 takes
  // the terminator along.
  std::memcpy(text, kept.c_str(), (kept.size() + 1) * sizeof(WCHAR));
  return 1;
}

int EnsurePrinterSharedFolder(SettingsContext* ctx, WCHAR* folder) {
  folder[0] = 0;
  WCHAR shared[MAX_PATH] = {}, name[kNameChars] = {};
  // The cleaning works on a copy, because the section name itself must keep the characters that a
  // folder name cannot have.
  if (!GetSharedSettingsDir(shared, MAX_PATH, ctx) || !WideCopy(name, kNameChars, GetPrinterSection(ctx)) ||
      !SanitizeFileName(name, kNameChars) || !JoinPlainFileName(folder, MAX_PATH, shared, name))
    return 0;
  // The shared folder is the parent of the printer's folder, so it is made first. Success is
  // judged by EnsureDirectory alone.
  CreateContextSharedSettingsFolder(ctx);
  return EnsureDirectory(folder);
}

int CreateEmptyLocalFile(const WCHAR* localPath) {
  // CREATE_ALWAYS fails on an existing file that is read-only, hidden or system, so an old file is
  // removed beforehand.
  if (IsFilePresent(localPath)) DeleteFileForced(localPath);
  HANDLE file = CreateFileW(localPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}


int ConnectServerConfiguration(SettingsContext* ctx) {
  int state = GetTalcomConnectionState(ctx);
  // Only state 2 starts a transfer; any other state is handed back as it is, with nothing loaded
  // or written.
  if (state != 2) return state;
  if (!RunInstallTransfer(ctx)) return 0;
  // Both values are written only after the full transfer. A failure leaves them as they were, so a
  // later call can try again.
  WriteTalcomConnection(ctx->printer, 1);
  WriteTalcomIni(ctx->printer, 1);
  return 1;
}

int ClearServerSavedInformation(SettingsContext* ctx) {
  TransferSession session(ctx);
  bool clearOnly = false;
  if (!session.OpenTransferable(&clearOnly)) return 0;
  ConfigTransferRecord& r = *session.record;
  // For a type 19 server the clearing is carried out and the answer is still 0.
  return r.saveInformationClear(GetPrinterSection(ctx), r.serverType) == 0 && !clearOnly ? 1 : 0;
}

int PullServerDevmode(SettingsContext* ctx, DEVMODEW* devmode, BYTE* serverType) {
  // A null context is caught inside IsConfigTransferAvailable, so it needs no test here.
  if (!devmode || !IsConfigTransferAvailable(ctx)) return 0;
  TransferSession session(ctx);
  if (!session.Open()) return 0;
  ConfigTransferRecord& r = *session.record;
  // Handed out before the type is judged, so the caller learns it even when the result is 0. As
  // Open is used and not OpenTransferable, type 19 is reported as 19.
  if (serverType) *serverType = r.serverType;
  if (r.serverType != kServerWithDevmode) return 0;
  int copied = 0;
  DWORD size = 0;
  // The size must equal this driver's own DEVMODE size exactly. The caller's devmode needs room
  // for that many bytes, because the whole of it is copied.
  if (session.Connect() && r.devmodeSize(r.connection, r.serverType, r.serverPrinterNameAnsi, &size) == 0 &&
      size == GetDevmodeSize()) {
    // The service writes into a buffer of the size it named; the caller's
    // gets the DEVMODE only once it came whole.
    auto buffer = std::make_unique<BYTE[]>(size);
    if (r.devmode(r.connection, r.serverType, r.serverPrinterNameAnsi, size, buffer.get()) == 0) {
      std::memcpy(devmode, buffer.get(), size);
      copied = 1;
    }
  }
  // Reached whether or not the connection or the fetch succeeded; without a connection it does
  // nothing. Its result is not needed, since the DEVMODE has already been copied.
  session.Disconnect();
  return copied;
}

int PullServerSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  WORD kind = 0;
  if (!GetUserInstallKind(ctx->printer, &kind)) return 0;
  // An install of the copy kind must also pass CheckUserInstallEx, while the current kind goes on
  // without it. Any other kind ends at the next line.
  if (kind == kUserInstallCopy && CheckUserInstallEx(ctx->printer, 0, nullptr) != 1) return 0;
  if (kind != kUserInstallCurrent && kind != kUserInstallCopy) return 0;
  DWORD talcomIni = 0;
  // Both values are 1 after ConnectServerConfiguration has done its transfer. Once the import has
  // set TalcomIni to 2, later calls stop here.
  if (GetTalcomConnectionState(ctx) != 1 || !ReadTalcomIni(ctx->printer, &talcomIni) || talcomIni != 1) return 0;
  TransferSession session(ctx);
  // The service is opened only for the server's name of the printer. No connection is made,
  // because the files were fetched during the transfer.
  if (!session.Open()) return 0;
  ConfigTransferRecord& r = *session.record;
  WCHAR copy[MAX_PATH] = {};
  const WCHAR* iniName = UserIniFileName(ctx);
  if (!EnsurePrinterSharedFolder(ctx, r.folder) || !iniName || !JoinPlainFileName(copy, MAX_PATH, r.folder, iniName))
    return 0;
  // The flag in the copy shows that the fetch was completed and its lists not yet imported.
  if (ReadIniInt(kServerCopySection, kTalcomFlag, 0, copy) != 1 || !ImportServerUserLists(&r, ctx)) return 0;
  // The result is not examined, so bidi settings that could not be refreshed do not hold back the
  // marks below.
  ImportServerBidiSettings(&r, ctx);
  // The two marks come last. If the lists could not be imported, both remain at 1 and the next
  // call starts over.
  WriteTalcomIni(ctx->printer, 2);
  WriteIniString(kServerCopySection, kTalcomFlag, u"2", copy);
  return 1;
}
