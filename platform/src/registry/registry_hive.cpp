/*
 * Stores each registry hive as a tree of keys in a text file under the machine root and hands out
 * read-only snapshots of it. Readers get the pending tree of an open batch if there is one, else a
 * cached parse that is renewed when the file differs. Writers change a copy, which is stored at
 * once under the hive's path lock or, in a batch, kept in memory until the last open batch commits
 * and merges it with the file. A tree is not altered once shared, so readers need no lock.
 * g_batchLock is taken before g_cacheLock, not the other way round.
 */
#include "registry_hive.h"
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include "ini/profile_case.h"
#include "ini/profile_rewrite.h"
#include "process/machine.h"
#include "winerror.h"
#include "winreg.h"

namespace zolp::registry {

namespace {

// The first line of a hive file. ParseHive compares it whole, so with another text here the files
// already stored would fail to load with ERROR_BADDB.
const char kMagic[] = "ZOLP registry hive 1";

// Names are written unit by unit: printable ASCII as it is, anything else
// (and "%") as "%" and four hex digits, so any UTF-16 name survives exactly.
void AppendEscaped(std::string& out, std::u16string_view name) {
  static const char hex[] = "0123456789ABCDEF";
  for (char16_t c : name) {
    // The space is escaped too, because Tokens splits lines at spaces: "My App" is written as
    // My%0020App.
    if (c > 0x20 && c < 0x7F && c != u'%') {
      out += char(c);
    } else {
      out += '%';
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
    }
  }
}

// Takes both cases, since names are escaped with capital digits and value data is written with
// small ones.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::u16string& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      out += char16_t((unsigned char)text[i++]);
      continue;
    }
    // The "%" and its four digits must all be there: "%0041" gives one unit, "%004" fails.
    if (i + 5 > text.size()) return false;
    unsigned v = 0;
    for (size_t k = 1; k <= 4; ++k) {
      int d = HexDigit(text[i + k]);
      if (d < 0) return false;
      v = v * 16 + unsigned(d);
    }
    out += char16_t(v);
    i += 5;
  }
  return true;
}

// Writes a key's own line, then its values, then its subkeys. The order matters: a value line does
// not name its key, and ParseHive gives it to the last key line read.
void WriteKey(std::string& out, const Key& key, const std::u16string& path) {
  out += "K " + std::to_string(key.lastWrite) + " \\";
  AppendEscaped(out, path);
  out += '\n';
  static const char hex[] = "0123456789abcdef";
  for (const auto& v : key.values) {
    // The "x" and ":" keep both fields from being empty, so the line has four tokens even for an
    // unnamed value without data: "V 1 x :".
    out += "V " + std::to_string(v.type) + " x";
    for (unsigned char b : v.data) {
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
    out += " :";
    AppendEscaped(out, v.name);
    out += '\n';
  }
  // The path is passed on unescaped and escaped once for each key line; passing the escaped form
  // would escape its "%" again.
  for (const auto& sub : key.subkeys) WriteKey(out, sub, path.empty() ? sub.name : path + u"\\" + sub.name);
}

// The tokens are views into line and last only as long as its text. Two spaces in a row give an
// empty token between them, which the callers' count and prefix tests reject.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string_view::npos) j = line.size();
    tokens.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return tokens;
}

bool ParseNumber(std::string_view text, uint64_t& value) {
  // Twenty digits is the length of the largest 64-bit number.
  if (text.empty() || text.size() > 20) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  return true;
}

std::string UserFileName(const std::string& user) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : user) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') out += char(c);
    else if (c >= 'A' && c <= 'Z') out += char(c + 32);  // user names ignore case
    else {
      // Other bytes become "%" and two hex digits, so the result is one file name without slashes
      // or dots: "A/b" gives "a%2fb".
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  // A lone "%" cannot come from a user name, as an escaped byte has two digits after it.
  return out.empty() ? "%" : out;
}

bool MakeFolders(const std::string& hostFile) {
  // Starts behind the root and its slash, so only folders below the root are made. With root "/m"
  // and file "/m/registry/users/bob.hive" these are "/m/registry" and "/m/registry/users".
  for (size_t i = MachineRoot().size() + 1; (i = hostFile.find('/', i)) != std::string::npos; ++i) {
    std::string folder = hostFile.substr(0, i);
    if (mkdir(folder.c_str(), 0777) == 0) NotePersistentWrite();
    else if (errno != EEXIST) return false;
  }
  return true;
}

// One parsed hive file with the stamp that tells whether the file is still the same. A file that
// does not parse is kept too, with its error, so it is not parsed again until it changes.
struct Cached {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime {};
  off_t size = -1;
  std::shared_ptr<const Key> root;
  DWORD error = 0;
};

std::mutex g_cacheLock;
// Indexed by the value of Hive, as g_pending is; a further hive needs both arrays enlarged.
Cached g_cache[3];

// The hive file's content as it is now; the cache holds while the file is the same.
std::shared_ptr<const Key> Load(Hive hive, DWORD& error) {
  std::string path = HivePath(hive);
  struct stat st {};
  // The stamp is taken before the file is read. If the file is replaced in between, the newer
  // content is kept under the older stamp, and the next call sees a difference and reads again.
  bool exists = stat(path.c_str(), &st) == 0;
  std::lock_guard<std::mutex> guard(g_cacheLock);
  Cached& c = g_cache[int(hive)];
  if (c.root && c.path == path && exists && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
      c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    error = c.error;
    return c.error ? nullptr : c.root;
  }
  // A missing file is an empty hive and no error, which is how the first change can create it.
  auto root = std::make_shared<Key>();
  error = 0;
  if (exists) {
    std::string bytes;
    error = ReadWholeHostFile(path, bytes);
    if (error == 0 && !ParseHive(bytes, *root)) error = ERROR_BADDB;
    // Other read errors are not cached, so the next call tries again.
    if (error == 0 || error == ERROR_BADDB) {
      c.path = path;
      c.dev = st.st_dev;
      c.ino = st.st_ino;
      c.size = st.st_size;
      c.mtime = st.st_mtim;
      c.root = root;
      c.error = error;
    }
  }
  return error ? nullptr : root;
}

// The changes of an open batch to one hive: the hive as this process first
// changed it, and as it stands now.
struct Pending {
  // The file these trees belong to. The current user's path depends on the user name, so the hive
  // alone does not identify it.
  std::string path;
  std::shared_ptr<const Key> before;
  std::shared_ptr<const Key> now;
};

// Guards the depth and the pending trees, and is held while a batched change runs.
std::mutex g_batchLock;
// Counts the open batches of the whole process: while it is above 0, changes from any thread go to
// g_pending.
int g_batchDepth = 0;
Pending g_pending[3];

// Names are compared exactly here, unlike in FindNamed, so a new spelling alone counts as a
// change.
bool SameValue(const Value& a, const Value& b) { return a.name == b.name && a.type == b.type && a.data == b.data; }

template <class Items>
auto FindNamed(Items& items, std::u16string_view name) {
  return std::find_if(items.begin(), items.end(), [&](const auto& item) { return EqualsNoCase(item.name, name); });
}

// Lays what changed from before to after over into: values set and deleted,
// keys made and deleted, write times; what another process changed in
// between and this one did not stays.
void LayChanges(const Key& before, const Key& after, Key& into) {
  // In before but not in after means deleted by this process. It may be gone from into already, if
  // another process deleted it as well.
  for (const Value& v : before.values)
    if (FindNamed(after.values, v.name) == after.values.end())
      if (auto gone = FindNamed(into.values, v.name); gone != into.values.end()) into.values.erase(gone);
  for (const Value& v : after.values) {
    auto old = FindNamed(before.values, v.name);
    // A value this batch left alone is not copied, so a newer one in the file survives: before
    // A=1, after A=1 and B=2, stored A=5 gives A=5 and B=2.
    if (old != before.values.end() && SameValue(*old, v)) continue;
    if (auto at = FindNamed(into.values, v.name); at != into.values.end()) *at = v;
    else into.values.push_back(v);
  }
  for (const Key& k : before.subkeys)
    if (FindNamed(after.subkeys, k.name) == after.subkeys.end())
      if (auto gone = FindNamed(into.subkeys, k.name); gone != into.subkeys.end()) into.subkeys.erase(gone);
  for (const Key& k : after.subkeys) {
    auto old = FindNamed(before.subkeys, k.name);
    bool created = false;
    Key& target = CreateKey(into, {k.name}, created, k.lastWrite);
    // The key may exist in into even so, made by another process meanwhile; CreateKey then
    // returned that one and both sets of values are joined.
    if (old == before.subkeys.end()) {
      // Made in the batch: laid over nothing, so all of it counts.
      Key none;
      none.lastWrite = created ? k.lastWrite : target.lastWrite;
      LayChanges(none, k, target);
    } else {
      LayChanges(*old, k, target);
    }
  }
  // Last: making a key above stamps its parent.
  if (after.lastWrite != before.lastWrite) into.lastWrite = after.lastWrite;
}

}  // namespace

std::string HivePath(Hive hive) {
  switch (hive) {
    case Hive::ClassesRoot: return RootPath("registry/HKCR.hive");
    case Hive::LocalMachine: return RootPath("registry/HKLM.hive");
    case Hive::CurrentUser: break;
  }
  return RootPath("registry/users/" + UserFileName(Machine().userName) + ".hive");
}

// Null or empty gives no names, meaning the key itself. A leading or doubled backslash is an
// error, while one at the end is accepted: "A\B\" gives A and B. After an error names may hold the
// part already split.
DWORD SplitKeyPath(const char16_t* path, std::vector<std::u16string>& names) {
  names.clear();
  if (!path || !path[0]) return 0;
  if (path[0] == u'\\') return ERROR_BAD_PATHNAME;
  std::u16string_view rest(path);
  while (!rest.empty()) {
    size_t slash = rest.find(u'\\');
    std::u16string_view name = rest.substr(0, slash);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > 255) return ERROR_INVALID_PARAMETER;
    names.emplace_back(name);
    if (slash == std::u16string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return 0;
}

// An empty path gives the root. The result points into the tree and is not owned by the caller.
const Key* FindKey(const Key& root, const std::vector<std::u16string>& path) {
  const Key* key = &root;
  for (const auto& name : path) {
    auto it = std::find_if(key->subkeys.begin(), key->subkeys.end(),
                           [&](const Key& k) { return EqualsNoCase(k.name, name); });
    if (it == key->subkeys.end()) return nullptr;
    key = &*it;
  }
  return key;
}

Key* FindKey(Key& root, const std::vector<std::u16string>& path) {
  // Casting const away is allowed because root came in as non-const.
  return const_cast<Key*>(FindKey(static_cast<const Key&>(root), path));
}

Key& CreateKey(Key& root, const std::vector<std::u16string>& path, bool& created, uint64_t now) {
  Key* key = &root;
  created = false;
  for (const auto& name : path) {
    // The binary search needs subkeys sorted by CompareNoCase, and inserting at its result keeps
    // them so: "b" goes between "A" and "C". Code that adds subkeys any other way would break this
    // lookup.
    auto it = std::lower_bound(key->subkeys.begin(), key->subkeys.end(), name,
                               [](const Key& k, const std::u16string& n) { return CompareNoCase(k.name, n) < 0; });
    if (it == key->subkeys.end() || !EqualsNoCase(it->name, name)) {
      Key fresh;
      fresh.name = name;
      fresh.lastWrite = now;
      it = key->subkeys.insert(it, std::move(fresh));
      key->lastWrite = now;
      created = true;
    } else {
      // So created tells about the last name of the path. Once one name is inserted, those after
      // it are as well, since a fresh key has no subkeys.
      created = false;
    }
    key = &*it;
  }
  return *key;
}

const Value* FindValue(const Key& key, std::u16string_view name) {
  for (const auto& v : key.values)
    if (EqualsNoCase(v.name, name)) return &v;
  return nullptr;
}

uint64_t Now() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  // FILETIME ticks of 100 ns: 2 s and 500 ns count 20000005, and the constant moves the start from
  // 1970 to 1601.
  return uint64_t(ts.tv_sec) * 10000000ull + uint64_t(ts.tv_nsec) / 100 + 116444736000000000ull;
}

std::string SerializeHive(const Key& root) {
  std::string out = std::string(kMagic) + "\n";
  WriteKey(out, root, u"");
  return out;
}

// Every line must parse: a line skipped would move the values after it to
// the key before it (or drop them), and the next write would store that.
bool ParseHive(std::string_view text, Key& root) {
  root = Key{};
  // With no newline at all, nl is npos and the whole text is compared, so a file of just the first
  // line is an empty hive.
  size_t nl = text.find('\n');
  if (text.substr(0, nl) != kMagic) return false;
  Key* current = nullptr;
  while (nl != std::string_view::npos) {
    size_t start = nl + 1;
    nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Also covers the empty rest after the final newline.
    if (line.empty()) continue;
    std::vector<std::string_view> t = Tokens(line);
    uint64_t number = 0;
    std::u16string name;
    if (t.size() == 3 && t[0] == "K" && ParseNumber(t[1], number) && !t[2].empty() && t[2][0] == '\\' &&
        Unescape(t[2].substr(1), name)) {
      std::vector<std::u16string> path;
      if (!name.empty() && SplitKeyPath(name.c_str(), path) != 0) return false;
      bool created;
      // The pointer is set anew at each key line, as adding keys can move those already in the
      // tree.
      current = &CreateKey(root, path, created, number);
      current->lastWrite = number;
    } else if (current && t.size() == 4 && t[0] == "V" && ParseNumber(t[1], number) && number <= 0xFFFFFFFFu &&
               !t[2].empty() && t[2][0] == 'x' && t[2].size() % 2 == 1 && !t[3].empty() && t[3][0] == ':' &&
               Unescape(t[3].substr(1), name)) {
      Value v;
      v.name = name;
      v.type = DWORD(number);
      bool good = true;
      // Starts behind the "x" and takes two digits a byte: "x4100" gives 0x41 and 0x00. The odd
      // length tested above ensures the digits come in pairs.
      for (size_t i = 1; i + 1 < t[2].size(); i += 2) {
        int hi = HexDigit(t[2][i]), lo = HexDigit(t[2][i + 1]);
        good = good && hi >= 0 && lo >= 0;
        v.data += char((hi << 4) | (lo & 0xF));
      }
      if (!good) return false;
      auto it = std::find_if(current->values.begin(), current->values.end(),
                             [&](const Value& o) { return EqualsNoCase(o.name, v.name); });
      // Of two lines with the same name the later wins, in the place of the first, so a key holds
      // a name once.
      if (it != current->values.end()) *it = std::move(v);
      else current->values.push_back(std::move(v));
    } else {
      return false;
    }
  }
  return true;
}

std::shared_ptr<const Key> Snapshot(Hive hive, DWORD& error) {
  if (MachineRoot().empty()) {
    error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(g_batchLock);
    const Pending& p = g_pending[int(hive)];
    // A pending tree comes first, so this process reads its own changes before they are committed.
    if (p.now && p.path == HivePath(hive)) {
      error = 0;
      return p.now;
    }
  }
  return Load(hive, error);
}

DWORD Change(Hive hive, const std::function<DWORD(Key& root, bool& changed)>& change) {
  if (MachineRoot().empty()) return ERROR_FILE_NOT_FOUND;
  std::string path = HivePath(hive);
  if (!MakeFolders(path)) return ERROR_ACCESS_DENIED;
  {
    std::unique_lock<std::mutex> guard(g_batchLock);
    if (g_batchDepth > 0) {
      Pending& p = g_pending[int(hive)];
      if (!p.now || p.path != path) {
        DWORD error = 0;
        std::shared_ptr<const Key> current = Load(hive, error);
        if (!current) return error;
        // before and now start as the same tree; Commit takes equal pointers to mean that nothing
        // changed.
        p = Pending{path, current, current};
      }
      // Readers keep the hive they were given: a change makes a new one.
      auto copy = std::make_shared<Key>(*p.now);
      bool changed = false;
      DWORD result = change(*copy, changed);
      // A failed or idle change drops its copy, so earlier changes of the batch stay as they were.
      if (result == 0 && changed) p.now = std::move(copy);
      return result;
    }
  }
  // Held from the load to the replacement, so two writers using this lock cannot both start from
  // the same content and lose one change.
  PathLock lock("registry", path);
  if (lock.error()) return lock.error();
  DWORD error = 0;
  std::shared_ptr<const Key> current = Load(hive, error);
  if (!current) return error;
  Key copy = *current;
  bool changed = false;
  DWORD result = change(copy, changed);
  if (result != 0 || !changed) return result;
  return ReplaceHostFile(path, SerializeHive(copy));
}

HiveBatch::HiveBatch() {
  std::lock_guard<std::mutex> guard(g_batchLock);
  ++g_batchDepth;
  open_ = true;
}

// Commits whatever is still open but has nowhere to return an error; call Commit to learn of one.
HiveBatch::~HiveBatch() { Commit(); }

DWORD HiveBatch::Commit() {
  std::lock_guard<std::mutex> guard(g_batchLock);
  // Makes a second call harmless, such as the destructor's after an explicit Commit, which would
  // otherwise lower the depth twice.
  if (!open_) return 0;
  open_ = false;
  // An inner batch returns 0 without writing; the last one to close stores the changes of all.
  if (--g_batchDepth > 0) return 0;
  DWORD first = 0;
  for (Hive hive : {Hive::ClassesRoot, Hive::CurrentUser, Hive::LocalMachine}) {
    Pending taken = std::move(g_pending[int(hive)]);
    g_pending[int(hive)] = Pending{};
    if (!taken.now || taken.now == taken.before || taken.path != HivePath(hive)) continue;
    // Under the hive's lock, over the hive as stored now.
    PathLock lock("registry", taken.path);
    DWORD error = lock.error();
    std::shared_ptr<const Key> current = error ? nullptr : Load(hive, error);
    if (current) {
      Key merged = *current;
      // The file may have moved on since the batch first loaded it, so only the batch's own
      // differences are applied to the current content.
      LayChanges(*taken.before, *taken.now, merged);
      error = ReplaceHostFile(taken.path, SerializeHive(merged));
    }
    // A failure does not stop the loop: the other hives are still stored, and the first error is
    // the one returned.
    if (error && !first) first = error;
  }
  return first;
}

}  // namespace zolp::registry
