#include "profile_access.h"
#include <memory>
#include <mutex>
#include "profile_index.h"
#include <sys/stat.h>
#include <unordered_map>
#include "files/host_stamp.h"
#include "files/host_watch.h"
#include "files/path_map.h"
#include "profile_codepage.h"
#include "profile_rewrite.h"
#include "winbase.h"
#include "winerror.h"

namespace zolp::profile {

namespace {

const char16_t kWindowsFolder[] = u"C:\\Windows";

bool Absolute(std::u16string_view name) {
  return (name.size() >= 2 && name[1] == u':') || (!name.empty() && (name[0] == u'\\' || name[0] == u'/'));
}

// A name without a folder, like Windows, means a file in the Windows folder;
// no file name at all means "win.ini" there.
DWORD ResolveFile(LPCWSTR fileName, std::string& hostPath) {
  std::u16string name = fileName && fileName[0] ? std::u16string(fileName) : u"win.ini";
  if (!Absolute(name)) name = std::u16string(kWindowsFolder) + u"\\" + name;
  return MapPath(name, hostPath) ? 0 : ERROR_INVALID_NAME;
}

// The lines of a host file; error 2 for a missing file (the document is then
// empty). kept: the file's bytes when given; opened: the file's status from
// the descriptor they were read through, taken before reading them.
DWORD LoadHost(const std::string& hostPath, Document& doc, std::string* kept = nullptr,
               struct stat* opened = nullptr) {
  std::string bytes;
  doc = Document{};
  doc.codePage = AnsiCodePage();
  DWORD error = ReadWholeHostFile(hostPath, bytes, opened);
  if (error == 0) doc = Parse(bytes, doc.codePage);
  if (kept) *kept = std::move(bytes);
  return error;
}

// A file's lines as read, and their index, made at the first read of a key
// or write that may change nothing, and kept with the lines.
class ReadDocument {
 public:
  Document doc;
  const DocumentIndex& Index() const {
    std::call_once(indexed_, [this] { index_ = std::make_unique<DocumentIndex>(doc); });
    return *index_;
  }

 private:
  mutable std::once_flag indexed_;
  mutable std::unique_ptr<DocumentIndex> index_;
};

// Files as last read, by host path, with the mark their folder had before
// the read and the stamp of the file the bytes were read from: a read while
// both stand takes the lines already parsed and indexed, so a caller that
// reads a file key by key reads and parses it once. A change through the
// file's folder (written, replaced, removed, made) moves the mark; one
// through another path (a folder above renamed and made again, a folder link
// pointed elsewhere, a hard link elsewhere written in place) leaves it, and
// the path then leads to another file or to other times. A file that is a
// link is read at every call.
struct ReadFile {
  HostMark mark = 0;
  UINT codePage = 0;
  DWORD error = 0;
  HostFileStamp stamp;  // of the file read; none kept for a missing file
  std::shared_ptr<const ReadDocument> doc;
};

struct ReadCache {
  std::mutex lock;
  std::unordered_map<std::string, ReadFile> files;
};

// Enough for the files one caller reads by turns; past it the cache starts again.
constexpr size_t kCachedFiles = 64;

ReadCache& Cache() {
  static ReadCache* cache = new ReadCache;  // used until the process ends
  return *cache;
}

bool IsLink(const std::string& hostPath) {
  struct stat st {};
  return lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file's lines for reading; error 2 for a missing file (the document is
// then empty).
DWORD Load(LPCWSTR fileName, std::shared_ptr<const ReadDocument>& doc) {
  std::string hostPath;
  if (DWORD error = ResolveFile(fileName, hostPath)) {
    doc = std::make_shared<const ReadDocument>();
    return error;
  }
  const size_t slash = hostPath.find_last_of('/');
  const HostMark mark = slash == std::string::npos ? 0 : FolderMark(hostPath.substr(0, slash));
  const UINT codePage = AnsiCodePage();
  ReadCache& cache = Cache();
  if (mark) {
    // Taken after the mark: a file the path leads to now, or none.
    HostFileStamp now;
    const bool present = StampHostPath(hostPath, now);
    std::lock_guard<std::mutex> guard(cache.lock);
    auto it = cache.files.find(hostPath);
    if (it != cache.files.end() && it->second.mark == mark && it->second.codePage == codePage &&
        (it->second.error == 0 ? present && SameStamp(it->second.stamp, now) : !present)) {
      doc = it->second.doc;
      return it->second.error;
    }
  }
  auto loaded = std::make_shared<ReadDocument>();
  struct stat opened {};
  const DWORD error = LoadHost(hostPath, loaded->doc, nullptr, &opened);
  doc = loaded;
  // Only what a change of the folder's files would show: a whole file or none.
  if (mark && (error == 0 || error == ERROR_FILE_NOT_FOUND) && !IsLink(hostPath)) {
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.files.size() >= kCachedFiles) cache.files.clear();
    cache.files[hostPath] = ReadFile{mark, codePage, error, error == 0 ? StampOf(opened) : HostFileStamp{}, doc};
  }
  return error;
}

std::u16string JoinList(const std::vector<std::u16string>& items) {
  std::u16string out;
  for (const auto& item : items) {
    out += item;
    out += u'\0';
  }
  return out;
}

}  // namespace

Answer QueryString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPCWSTR fileName) {
  std::shared_ptr<const ReadDocument> read;
  DWORD error = Load(fileName, read);
  if (error) SetLastError(error);
  if (!section) return {JoinList(SectionNames(read->doc)), true};
  if (!key) return {JoinList(KeyNames(read->doc, section)), true};
  Answer answer;
  if (read->Index().Lookup(section, key, answer.text)) return answer;
  return DefaultAnswer(defaultText);
}

Answer DefaultAnswer(LPCWSTR defaultText) {
  // Windows drops the trailing blanks of a default.
  std::u16string fallback = defaultText ? std::u16string(defaultText) : std::u16string();
  while (!fallback.empty() && (fallback.back() == u' ' || fallback.back() == u'\t')) fallback.pop_back();
  return {fallback, false};
}

Answer QuerySection(LPCWSTR section, LPCWSTR fileName) {
  std::shared_ptr<const ReadDocument> read;
  if (DWORD error = Load(fileName, read)) SetLastError(error);
  if (!section) return {std::u16string(), true};
  return {JoinList(SectionEntries(read->doc, section)), true};
}

Answer QuerySectionNames(LPCWSTR fileName) {
  std::shared_ptr<const ReadDocument> read;
  if (DWORD error = Load(fileName, read)) SetLastError(error);
  return {JoinList(SectionNames(read->doc)), true};
}

DWORD EditFile(LPCWSTR fileName, const std::function<bool(const DocumentIndex&)>& changes,
               const std::function<bool(Document&)>& edit) {
  // A write that the file already holds changes nothing whatever other
  // writers do: it is as if it had been made when the file was read (the
  // file is always whole, being replaced by a rename), and the file as last
  // read is the file as it is now while its folder's mark and the stamp of
  // the file the path leads to stand. Only a change takes the lock and reads
  // the file again under it.
  if (changes) {
    std::shared_ptr<const ReadDocument> read;
    const DWORD error = Load(fileName, read);
    if ((error == 0 || error == ERROR_FILE_NOT_FOUND) && !changes(read->Index())) return 0;
  }
  return EditFileFrom(fileName, nullptr, edit);
}

DWORD EditFileFrom(LPCWSTR fileName, const std::string* base, const std::function<bool(Document&)>& edit) {
  std::string hostPath;
  if (DWORD error = ResolveFile(fileName, hostPath)) return error;
  PathLock lock("profile", hostPath);
  if (lock.error()) return lock.error();
  Document doc;
  std::string old;
  bool present = false;
  if (base) {
    doc = Parse(*base, AnsiCodePage());
  } else {
    DWORD error = LoadHost(hostPath, doc, &old);
    if (error != 0 && error != ERROR_FILE_NOT_FOUND) return error;
    present = error == 0;
  }
  if (!edit(doc)) return base ? ReplaceHostFile(hostPath, *base) : 0;
  std::string bytes = Serialize(doc);
  // Edits that end where they began (a key set and set back) leave the file
  // as it is.
  if (present && bytes == old) return 0;
  return ReplaceHostFile(hostPath, bytes);
}

}  // namespace zolp::profile
