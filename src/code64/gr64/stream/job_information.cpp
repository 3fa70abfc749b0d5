// Job information from the job-control companion. The companion is loaded
// for one fetch and freed afterwards; every interface it hands out is
// disposed before the library goes.
#include "gr64/stream/job_information.h"
#include <cstring>
#include <vector>
#include <winspool.h>
#include "persistence/companions/job_control.h"
#include "persistence/companions/job_control_interface.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/catalogue/build_features.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/library_variant.h"
#include "settings/text/ansi_text.h"
#include "settings/text/wide_text.h"

namespace {

// Replaces settings of a print job with the texts that a job-control library holds for it.
// PullJobInformationItems loads the library from the printer's driver directory, takes two
// interfaces from it, checks the job's owner against the calling user, opens a session and walks
// the item table. Ordinary texts go through ReadJobControlText and StoreText. Protected passwords
// are read again as UTF-16 and pass two transforms in FinishProtection before StoreProtected keeps
// the result. The session is closed before the Companion scope ends, because its calls go through
// an interface which that scope disposes.
constexpr WCHAR kCompanionFile[] = u"VIDUZ64.DLL";
constexpr WCHAR kSecureModeValue[] = u"AuthenticationSecureMode";
constexpr WCHAR kUnknownOwner[] = u"UNKNOWN";
constexpr DWORD kTransformKindFinal = 1;
constexpr DWORD kTransformKindSecure = 2;
constexpr DWORD kTransformKindPassword = 4;
constexpr DWORD kParameterCredentials = 256;
constexpr DWORD kItemJobPassword = 3;
constexpr DWORD kItemTelephoneLine = 7;
constexpr DWORD kItemStoredPassword = 8;
constexpr DWORD kItemAuthenticationUser = 9;
constexpr DWORD kItemAuthenticationPassword = 10;
constexpr DWORD kItemNetworkKey = 11;
constexpr DWORD kFailure = DWORD(-1);
constexpr DWORD kReadBufferBytes = 400;
constexpr DWORD kPasswordBytes = 512;
constexpr DWORD kCredentialBytes = 258;
constexpr DWORD kProtectedBytes = 257;
constexpr DWORD kProtectedOutputMax = 256;

bool PasswordsInWorkBlock() { return IsBuildFeatureEnabled(kFeaturePasswordsInWorkBlock) != 0; }

bool IsPasswordItem(DWORD item) { return item == kItemJobPassword || item == kItemStoredPassword; }

// The protected setting of items 3 and 8, and their 9-byte one.
uint16_t ProtectedField(DWORD item) {
  return item == kItemJobPassword ? kField_wdmJOBPassword : kField_wdmStoredPassword;
}
uint16_t PlainPasswordField(DWORD item) {
  return item == kItemJobPassword ? kField_zdmJOBPassword : kField_zdmStoredPassword;
}

// A text the transforms made: stored whole, or empty where it would not fit
// the setting with its terminator (a cut password is of no use).
void StoreProtected(SettingsContext* ctx, uint16_t field, const char* text) {
  FieldEntry* entry = FindFieldDescriptor(ctx, field);
  if (!entry) return;
  const uint32_t width = FieldTypeSize(uint32_t(entry->type));
  // The buffer has at least 257 bytes, the size of the callers' protected texts, and starts
  // zeroed, so skipping the copy below stores an empty text.
  std::vector<char> value(std::max<size_t>(width, kProtectedBytes), 0);
  const size_t length = strnlen(text, kProtectedBytes);
  // Strictly less, to leave room for the terminator: a 257-byte setting takes 256 characters,
  // while a text of 257 would be stored as empty.
  if (length < width) std::memcpy(value.data(), text, length);
  SetFieldValue(ctx, entry, uint64_t(reinterpret_cast<uintptr_t>(value.data())));
}

// The ANSI text of an item into its setting (the setting's width is size / 2).
void StoreText(SettingsContext* ctx, uint16_t field, const char* text) {
  FieldEntry* entry = FindFieldDescriptor(ctx, field);
  if (!entry) return;
  const uint32_t width = FieldTypeSize(uint32_t(entry->type));
  std::vector<char> value(width + 1, 0);
  // Unlike StoreProtected this cuts a long text: a 9-byte setting keeps the first 8 characters,
  // and the zeroed buffer supplies the terminator. A width of 0 copies nothing.
  std::memcpy(value.data(), text, strnlen(text, width ? width - 1 : 0));
  SetFieldValue(ctx, entry, uint64_t(reinterpret_cast<uintptr_t>(value.data())));
}

// A transform context of the kind, destroyed with the scope.
struct TransformContext {
  void* const* authentication;
  void* context = nullptr;
  DWORD result;
  TransformContext(void* const* auth, DWORD kind) : authentication(auth) {
    auto create = CompanionOperation<CreateTransformProc>(auth, kAuthOpCreate);
    result = create ? create(kind, &context) : kFailure;
    // A pointer left behind by a failed create is dropped, so that Destroy never passes it to the
    // companion.
    if (result != 0) context = nullptr;
  }
  ~TransformContext() { Destroy(); }
  // May be called early: context becomes null, so the destructor's later call does nothing.
  // FinishProtection relies on this for a context its caller owns.
  void Destroy() {
    if (!context) return;
    if (auto destroy = CompanionOperation<DestroyTransformProc>(authentication, kAuthOpDestroy)) destroy(context);
    context = nullptr;
  }
};

// Steps shared by both password protections: the ANSI text through a
// transform of the context already made, then one of kind 1, into out.
DWORD FinishProtection(char* out, void* const* authentication, TransformContext& first, const char* text) {
  BYTE stage[kPasswordBytes] = {};
  // The length leaves out the terminator, so only the characters themselves are transformed.
  int length = TransformAuthenticationData(text, DWORD(strnlen(text, kPasswordBytes)), stage, sizeof stage,
                                           authentication, first.context);
  // The first context ends here, before the second is made, rather than at the end of the caller's
  // scope.
  first.Destroy();
  if (length <= 0) return kFailure;
  TransformContext second(authentication, kTransformKindFinal);
  if (second.result != 0) return second.result;
  BYTE final[kPasswordBytes] = {};
  int finalLength = TransformAuthenticationData(stage, DWORD(length), final, sizeof final, authentication,
                                                second.context);
  // The caller's buffer is 257 bytes: an output of 256 puts the terminator at out[256], the last
  // byte. Nothing is written to out before this test, so a failure leaves it as the caller cleared
  // it.
  if (finalLength < 0 || DWORD(finalLength) > kProtectedOutputMax) return kFailure;
  std::memcpy(out, final, size_t(finalLength));
  out[finalLength] = 0;
  return 0;
}

// The job's owner: the spooler's, else the calling user's.
std::u16string JobOwner(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  // Called without a buffer just to learn the size; the failure is expected and its result
  // ignored. A job that cannot be read leaves needed too small for the structure, and the owner
  // comes back empty.
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed >= sizeof(JOB_INFO_1W)) {
    std::vector<BYTE> buffer(needed);
    if (GetJobW(printer, jobId, 1, buffer.data(), needed, &needed)) {
      const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
      // pUserName points into buffer, so the name is copied into the returned string before the
      // buffer goes. The spooler's placeholder "UNKNOWN" counts as no name, and the caller then
      // falls back to the calling user.
      if (job->pUserName && lstrcmpW(job->pUserName, kUnknownOwner) != 0) return job->pUserName;
    }
  }
  return {};
}

std::u16string CallingUser() {
  WCHAR name[257] = {};
  DWORD size = 257;
  return GetUserNameW(name, &size) ? std::u16string(name) : std::u16string();
}

// The companion loaded for one fetch, with the interfaces it gave.
struct Companion {
  HMODULE module = nullptr;
  DisposeInterfaceProc dispose = nullptr;
  void* const* jobControl = nullptr;
  void* const* authentication = nullptr;
  // Runs on every return of PullJobInformationItems after the load. The dispose procedure is code
  // inside the module, so FreeLibrary has to come last; interfaces that were never obtained are
  // null and skipped.
  ~Companion() {
    if (dispose && jobControl) dispose(jobControl);
    if (dispose && authentication) dispose(authentication);
    if (module) FreeLibrary(module);
  }
};

}  // namespace

int PullJobInformation(SettingsContext* ctx, HANDLE printer, DWORD jobId) {
  // The result is not passed on: when the fetch fails, the job carries on with the settings it
  // has.
  if (IsJobControlFetchEnabled()) PullJobInformationItems(ctx, printer, jobId, kJobInformationItemMask);
  return 1;
}

// Each step up to the open session returns 0 before any setting is touched. Once the session is
// open the answer is 1, even when no item could be read.
int PullJobInformationItems(SettingsContext* ctx, HANDLE printer, DWORD jobId, DWORD itemMask) {
  if (!ctx) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterInfo(printer, 2));
  if (!info) return 0;
  // Frees the printer information on every return. It has to outlive the open call below, which
  // takes pPrinterName out of it.
  struct InfoRelease {
    PRINTER_INFO_2W* info;
    ~InfoRelease() { GlobalFree(info); }
  } release{info};

  WCHAR path[MAX_PATH] = {};
  if (!GetDriverDirectoryForPrinter(printer, path) || !path[0]) return 0;
  const size_t length = WideLength(path);
  // path[0] was tested above, so length is at least 1 here. The separator is added only where
  // missing: both "C:\drv" and "C:\drv\" become "C:\drv\VIDUZ64.DLL". A path that does not fit
  // MAX_PATH ends the fetch.
  if (path[length - 1] != u'\\' && !WideAppend(path, MAX_PATH, u"\\")) return 0;
  if (!WideAppend(path, MAX_PATH, kCompanionFile)) return 0;
  Companion companion;
  companion.module = LoadLibraryW(path);
  if (!companion.module) return 0;
  auto getInterface = reinterpret_cast<GetInterfaceProc>(GetProcAddress(companion.module, "JCGetInterface"));
  // Both exports are required before an interface is requested, as the Companion destructor can
  // give interfaces back only through dispose.
  companion.dispose = reinterpret_cast<DisposeInterfaceProc>(GetProcAddress(companion.module, "JCDisposeInterface"));
  if (!getInterface || !companion.dispose) return 0;
  // Zero is success. After a failure the pointer is reset so that the destructor does not dispose
  // something that was never handed out.
  if (getInterface(kJobControlInterfaceVersion, &companion.jobControl) != 0) companion.jobControl = nullptr;
  if (!companion.jobControl) return 0;
  if (getInterface(kAuthenticationInterfaceVersion, &companion.authentication) != 0) companion.authentication = nullptr;
  if (!companion.authentication) return 0;

  // The items belong to whoever owns the job: another user's job reads nothing.
  const std::u16string caller = CallingUser();
  std::u16string owner = JobOwner(printer, jobId);
  if (owner.empty()) owner = caller;
  // User names are compared without regard to case, so "Anna" and "ANNA" are the same owner. With
  // neither name known the fetch stops.
  if (owner.empty() || lstrcmpiW(owner.c_str(), caller.c_str()) != 0) return 0;

  auto open = CompanionOperation<OpenProc>(companion.jobControl, kJobOpOpen);
  auto close = CompanionOperation<CloseProc>(companion.jobControl, kJobOpClose);
  void* session = nullptr;
  if (!open || !close || !info->pPrinterName || open(info->pPrinterName, &session) != 0 || !session) return 0;

  const bool workBlock = PasswordsInWorkBlock();
  int rows = 0;
  const JobItemEntry* table = GetJobItemTable(&rows);
  // Nothing in this loop returns: a row that fails is skipped with continue, so close below is
  // reached. A new early exit would have to close the session itself.
  for (int i = 0; i < rows; ++i) {
    const JobItemEntry& row = table[i];
    const DWORD item = row.item;
    if (!(itemMask & row.mask) || item > kItemNetworkKey || item == kItemTelephoneLine) continue;
    // Cleared before the read, so that a password already in the settings does not survive when
    // the companion has none for this job. This empties the 9-byte setting too, and only the
    // protected one is filled again below.
    if (IsPasswordItem(item) && workBlock) ClearJobInformationField(ctx, item);
    // A row of 9 characters gives size 18 for the UTF-16 side and 10 ANSI bytes for text. A row of
    // 0 characters is turned down by ReadJobControlText.
    const DWORD size = DWORD(row.chars) * 2;
    std::vector<char> text(size / 2 + 1, 0);
    // For the protected branches this read only tells whether the item has a text; they fetch it
    // again themselves and leave text unused.
    if (!ReadJobControlText(companion.jobControl, session, item, size, text.data())) continue;
    if (IsPasswordItem(item) && workBlock) {
      char protectedText[kProtectedBytes] = {};
      // The result can be ignored: on failure protectedText is still all zeros, and an empty
      // password is stored.
      ProtectJobPassword(protectedText, companion.authentication, companion.jobControl, session, item);
      StoreProtected(ctx, ProtectedField(item), protectedText);
    } else if (item == kItemAuthenticationPassword) {
      char protectedText[kProtectedBytes] = {};
      ProtectAuthenticationPassword(printer, protectedText, companion.authentication, companion.jobControl, session);
      StoreProtected(ctx, kField_wdmAuthenticationPassword, protectedText);
    } else {
      StoreText(ctx, IsPasswordItem(item) ? PlainPasswordField(item) : row.fieldId, text.data());
    }
  }
  close(session);
  return 1;
}

int ReadJobControlText(void* const* jobControl, void* session, DWORD item, DWORD size, char* out) {
  auto getItem = CompanionOperation<GetItemProc>(jobControl, kJobOpGetItem);
  if (!getItem || !out || size < 2) return 0;
  DWORD reported = 0;
  // First call without a buffer, for the byte count. Both 0 and kJobControlMoreData are good
  // answers here, while the second call accepts 0 alone.
  DWORD result = getItem(session, item, kJobItemTextKind, nullptr, 0, &reported);
  if (result == kJobControlNothing || reported == 0) return 0;
  if (result != 0 && result != kJobControlMoreData) return 0;
  // One unit more than is offered to the companion, so the text stays terminated. With 500 bytes
  // reported there are 251 units, of which 500 bytes are offered.
  std::vector<WCHAR> wide(std::max(kReadBufferBytes, reported) / sizeof(WCHAR) + 1, 0);
  DWORD length = 0;
  if (getItem(session, item, kJobItemTextKind, wide.data(), DWORD((wide.size() - 1) * sizeof(WCHAR)), &length) != 0)
    return 0;
  // Cuts the text to the row's width: size 18 clears wide[8] and leaves at most 8 characters.
  wide[size / 2 - 1] = 0;
  WideToAnsi(out, wide.data(), int(size / 2));
  return 1;
}

DWORD ReadJobControlItemWide(void* const* jobControl, DWORD item, DWORD size, WCHAR* out, void* session) {
  if (!out || size < sizeof(WCHAR)) return kFailure;
  // Emptied first, so that a failure in the steps below leaves a terminated, empty text.
  out[0] = 0;
  auto query = CompanionOperation<QueryItemProc>(jobControl, kJobOpQueryItem);
  auto getItem = CompanionOperation<GetItemProc>(jobControl, kJobOpGetItem);
  if (!query || !getItem) return kFailure;
  DWORD flags = 0;
  if (DWORD result = query(session, item, &flags)) return result;
  // Bit 0 of the flags has to be set for the item to be read; without it the item counts as not
  // offered.
  if (!(flags & 1)) return kFailure;
  DWORD reported = 0;
  DWORD result = getItem(session, item, kJobItemTextKind, nullptr, 0, &reported);
  if ((result != 0 && result != kJobControlMoreData) || reported == 0) return kFailure;
  const DWORD units = size / sizeof(WCHAR);
  DWORD length = 0;
  if (reported <= size) {
    result = getItem(session, item, kJobItemTextKind, out, size, &length);
  } else {
    // A longer text is read whole and then cut. With size 512 and 600 bytes reported, the first
    // 512 bytes are copied and out[255] becomes the terminator, leaving 255 characters.
    std::vector<BYTE> whole(reported, 0);
    result = getItem(session, item, kJobItemTextKind, whole.data(), reported, &length);
    std::memcpy(out, whole.data(), units * sizeof(WCHAR));
  }
  out[units - 1] = 0;
  return result;
}

DWORD ProtectJobPassword(char* out, void* const* authentication, void* const* jobControl, void* session,
                         DWORD item) {
  if (!out || !PasswordsInWorkBlock()) return kFailure;
  std::memset(out, 0, kProtectedBytes);
  // Made before the password is read, so without a context the password is never fetched. Each
  // early return below destroys it through its destructor.
  TransformContext first(authentication, kTransformKindPassword);
  if (first.result != 0) return first.result;
  WCHAR wide[kPasswordBytes / sizeof(WCHAR)] = {};
  if (DWORD result = ReadJobControlItemWide(jobControl, item, sizeof wide, wide, session)) return result;
  char text[kPasswordBytes] = {};
  WideToAnsi(text, wide, sizeof text);
  // An empty password is a success with an empty result; no transform is run on it.
  if (!text[0]) return 0;
  return FinishProtection(out, authentication, first, text);
}

DWORD ProtectAuthenticationPassword(HANDLE printer, char* out, void* const* authentication, void* const* jobControl,
                                    void* session) {
  if (!out) return kFailure;
  std::memset(out, 0, kProtectedBytes);
  const bool secure = IsAuthenticationSecureMode(printer) != 0;
  // In secure mode the kind 2 context also needs the user name and network key, which are set
  // below before any data goes through it. Otherwise kind 4 is used, as for the job passwords.
  TransformContext first(authentication, secure ? kTransformKindSecure : kTransformKindPassword);
  if (first.result != 0) return first.result;
  if (secure) {
    WCHAR user[kCredentialBytes / sizeof(WCHAR)] = {};
    WCHAR key[kCredentialBytes / sizeof(WCHAR)] = {};
    if (DWORD result = ReadJobControlItemWide(jobControl, kItemAuthenticationUser, sizeof user, user, session))
      return result;
    // Both texts are required: if either cannot be read the protection fails, and the caller
    // stores an empty password. Each buffer holds 128 characters and a terminator.
    if (DWORD result = ReadJobControlItemWide(jobControl, kItemNetworkKey, sizeof key, key, session)) return result;
    // The parameter is an array of two pointers, user name first and key second; its size is that
    // of the array, not of the texts.
    const WCHAR* texts[2] = {user, key};
    auto setParameter = CompanionOperation<SetParameterProc>(authentication, kAuthOpSetParameter);
    if (!setParameter) return kFailure;
    if (DWORD result = setParameter(first.context, kParameterCredentials, texts, sizeof texts)) return result;
  }
  WCHAR wide[kPasswordBytes / sizeof(WCHAR)] = {};
  if (DWORD result = ReadJobControlItemWide(jobControl, kItemAuthenticationPassword, sizeof wide, wide, session))
    return result;
  char text[kPasswordBytes] = {};
  WideToAnsi(text, wide, sizeof text);
  // No test for an empty text here, unlike ProtectJobPassword: it goes to the transform with
  // length 0.
  return FinishProtection(out, authentication, first, text);
}

int TransformAuthenticationData(const void* input, DWORD length, BYTE* out, DWORD capacity,
                                void* const* authentication, void* context) {
  auto transform = CompanionOperation<TransformProc>(authentication, kAuthOpTransform);
  if (!transform || !out || capacity == 0) return -1;
  DWORD needed = 0;
  // The sizing call has to return 0 itself; a result asking for more data is not accepted, as it
  // is for job items.
  if (transform(context, input, length, nullptr, 0, &needed) != 0 || needed == 0) return -1;
  // One byte more than asked for is offered, so that an output longer than the measured length
  // shows up as produced > needed and is refused below.
  std::vector<BYTE> buffer(size_t(needed) + 1, 0);
  DWORD produced = 0;
  if (transform(context, input, length, buffer.data(), needed + 1, &produced) != 0 || produced == 0) return -1;
  // A cut transform output is of no use: refuse what does not fit.
  if (produced > needed || produced >= capacity) return -1;
  std::memcpy(out, buffer.data(), produced);
  out[produced] = 0;
  return int(produced);
}

int IsAuthenticationSecureMode(HANDLE printer) {
  DWORD value = 0;
  // A value that cannot be read counts as not secure, which makes ProtectAuthenticationPassword
  // take kind 4 without a user name or key.
  return GetPrinterDataValue(printer, &value, sizeof value, kSecureModeValue) && (value & 1) ? 1 : 0;
}

DWORD ClearJobInformationField(SettingsContext* ctx, DWORD item) {
  if (item < 1 || item > kItemNetworkKey) return kJobInformationUnknownItem;
  // Password items are handled before the table lookup because each has two settings; the
  // protected one is touched only when the build feature is on.
  if (IsPasswordItem(item)) {
    if (PasswordsInWorkBlock()) SetOptionValue(ctx, ProtectedField(item), 0);
    SetOptionValue(ctx, PlainPasswordField(item), 0);
    return 0;
  }
  // An item without a row, or whose row names no setting, clears nothing and still answers 0.
  if (const JobItemEntry* row = FindJobItem(uint16_t(item)))
    if (row->fieldId) SetOptionValue(ctx, row->fieldId, 0);
  return 0;
}
