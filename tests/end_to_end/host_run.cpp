// zolphost run as a separate program by the tests.
#include "host_run.h"
#include "windows.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "installed_roots.h"
#include "test_root.h"

std::string Quote(const std::string& s) {
  std::string out = "'";
  // Single quotes allow no escape inside them, so a quote in the text closes the quoting, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

namespace {

// env goes in unquoted so that the shell splits it into assignments and a leading command such as
// "timeout 20"; a caller quotes the values inside it.
std::string HostCommand(const std::vector<std::string>& args, const std::string& env) {
  std::string command = env + " " + Quote(BinaryPath("bin/zolphost"));
  for (const auto& a : args) command += " " + Quote(a);
  return command;
}

// An end by a signal, or the -1 of a failed pclose, is no normal exit and gives -1, which no real
// exit code equals.
int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

HostRun Host(const std::vector<std::string>& args, const std::string& env, const std::string& stderrFile) {
  const std::string command = HostCommand(args, env);
  FILE* p = popen((command + (stderrFile.empty() ? " 2>&1" : " 2>" + Quote(stderrFile))).c_str(), "r");
  HostRun run{-1, {}};
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  run.code = ExitCode(pclose(p));
  return run;
}

HostRun RunNamedRepair(const std::string& root, const std::string& told, const std::string& printer,
                       const std::string& env) {
  const std::string lead = "repair it with: zolphost ";
  // The closing quote is part of the match, so asking for Office does not find the command for
  // 'Office 2'.
  const size_t at = told.find(lead + (printer.empty() ? "" : "printer add '" + printer + "'"));
  if (at == std::string::npos) return {-1, "no command named\n" + told};
  const size_t from = at + lead.size();
  const size_t lineEnd = told.find('\n', from);
  // A line of printer list (indented under its printer) ends with its
  // command, any note before it; another command's message may say after
  // it, in parentheses, what the repair does.
  const size_t lineStart = at == 0 ? 0 : told.rfind('\n', at - 1) + 1;
  // For the first line rfind finds nothing, and npos + 1 wraps to 0, the start of the text.
  const bool listed = told.compare(lineStart, 2, "  ") == 0;
  // A listed line is taken to its end, so that a note after the command shows in the next check;
  // elsewhere the command stops at " (" or the line's end, whichever comes first.
  const std::string named = told.substr(from, (listed ? lineEnd : std::min(told.find(" (", from), lineEnd)) - from);
  if (listed && !named.ends_with(" --replace"))
    return {-1, "the line goes on after its command: " + told.substr(lineStart, lineEnd - lineStart) + "\n" + told};
  // The named command is not quoted again: it brings its own shell quoting, as in printer add
  // 'Office'.
  const std::string command = "ZOLP_WINROOT=" + Quote(root) + " " + env + " " + Quote(BinaryPath("bin/zolphost")) +
                              " " + named + " 2>&1";
  HostRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
  run.code = ExitCode(pclose(pipe));
  return run;
}

StartedHost::StartedHost(const std::vector<std::string>& args, const std::string& env)
    : pipe_(popen((HostCommand(args, env) + " 2>&1").c_str(), "r")) {}

StartedHost::~StartedHost() { Finish(); }

// Each line read is also kept in run_, so Finish still returns the output from the beginning. What
// stdio has read ahead stays in pipe_, which is why both read through the same FILE.
bool StartedHost::ReadUntil(const std::string& text) {
  if (!pipe_) return false;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe_)) {
    run_.output += line;
    if (std::string(line).find(text) != std::string::npos) return true;
  }
  return false;
}

HostRun StartedHost::Finish() {
  if (!pipe_) return run_;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe_)) > 0) run_.output.append(buf, n);
  run_.code = ExitCode(pclose(pipe_));
  // Null marks the run as ended: a later Finish, the destructor's included, returns the kept
  // result and does not close the pipe twice.
  pipe_ = nullptr;
  return run_;
}

std::string WithoutFileModeOverride() {
  // Root regains its capabilities on exec from the inheritable and bounding sets, so both are cut.
  // The leading space lets the text follow assignments directly.
  return geteuid() == 0 ? " setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search" : "";
}

std::string ReadTextOf(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

std::string IniSectionText(const std::string& text, const std::string& name) {
  const size_t at = text.find("[" + name + "]\r\n");
  if (at == std::string::npos) return "(none)";
  // The search stops before the line break that precedes the next header; end + 2 keeps that
  // break, so "[A]\r\nx=1\r\n[B]" gives "[A]\r\nx=1\r\n" for A.
  const size_t end = text.find("\r\n[", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

void KeepRootIn(const std::string& root, const std::string& kept) {
  std::filesystem::remove_all(kept);
  std::filesystem::copy(root, kept, std::filesystem::copy_options::recursive);
}

void PutRootBackFrom(const std::string& kept, const std::string& root) {
  // Only the contents go, the root folder itself stays; files a case added would otherwise survive
  // the copy.
  for (const auto& entry : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(entry.path());
  std::filesystem::copy(kept, root, std::filesystem::copy_options::recursive);
}

FileKeeping KeepingOf(const std::string& hostPath, const std::u16string& windowsPath) {
  FileKeeping keeping;
  struct stat st {};
  if (stat(hostPath.c_str(), &st) == 0) keeping.mode = st.st_mode & 07777;
  DWORD needed = 0;
  // The first call only asks for the size; needed stays 0 if it reports none, and the dacl is then
  // left empty.
  GetFileSecurityW(windowsPath.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<unsigned char> descriptor(needed);
  SECURITY_DESCRIPTOR_RELATIVE head{};
  if (needed < sizeof head ||
      !GetFileSecurityW(windowsPath.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
    return keeping;
  std::memcpy(&head, descriptor.data(), sizeof head);
  // In a self-relative descriptor Dacl is an offset from its start, and 0 stands for a null DACL.
  if ((head.Control & SE_DACL_PRESENT) && head.Dacl)
    keeping.dacl.assign(descriptor.begin() + head.Dacl, descriptor.end());
  return keeping;
}

FileKeeping MakeOwnerOnlyWithOwnSecurity(const std::string& hostPath, const std::u16string& windowsPath) {
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  alignas(DWORD) BYTE acl[64] = {};
  SECURITY_DESCRIPTOR descriptor;
  if (AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
    InitializeAcl(reinterpret_cast<PACL>(acl), sizeof acl, ACL_REVISION);
    AddAccessAllowedAce(reinterpret_cast<PACL>(acl), ACL_REVISION, GENERIC_ALL, everyone);
    // The entry holds its own copy of the SID, so it can be freed here; the descriptor only points
    // at acl, which must last until SetFileSecurityW returns.
    FreeSid(everyone);
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(acl), FALSE);
    SetFileSecurityW(windowsPath.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
  }
  // Set last, so the mode ends as 0600 whatever the security call did to it.
  chmod(hostPath.c_str(), 0600);
  return KeepingOf(hostPath, windowsPath);
}

std::string ListedLinesOf(const std::string& listing, const std::string& printer) {
  // The added line break lets the first printer match as a whole line like the others; at + 1
  // drops it again from the result.
  const std::string text = "\n" + listing;
  const size_t at = text.find("\n" + printer + "\n");
  if (at == std::string::npos) return "(not listed)";
  size_t end = at + printer.size() + 2;
  while (end < text.size() && text.compare(end, 2, "  ") == 0) end = text.find('\n', end) + 1;
  return text.substr(at + 1, end - at - 1);
}

std::vector<std::string> ListedPresetNames(const std::string& text, const std::string& printer) {
  std::vector<std::string> names;
  const size_t section = text.find("[" + printer + "]\r\n");
  if (section == std::string::npos) return names;
  const std::string own = text.substr(section, text.find("\r\n[", section + 1) - section);
  auto value = [&](const std::string& key) -> std::string {
    const size_t at = own.find("\r\n" + key + "=");
    if (at == std::string::npos) return "(none)";
    // The 3 skips the "\r\n" before the key and the "=" after it.
    const size_t from = at + key.size() + 3;
    return own.substr(from, own.find("\r\n", from) - from);
  };
  // A missing Count reads as "(none)", which atoi turns into 0, so the list is empty; a Count of 2
  // reads PresetList0Name and PresetList1Name.
  const int count = std::atoi(value("Count").c_str());
  for (int i = 0; i < count; ++i) names.push_back(value("PresetList" + std::to_string(i) + "Name"));
  return names;
}

void HostPrintersTest::InstallPrinters(const std::string& description, const std::vector<std::string>& names) {
  env_ = "ZOLP_WINROOT=" + Quote(root());
  const std::string failed = InstallOrCopyPrinters(root(), description, names);
  // A fatal assertion returns from this function only; a caller's SetUp goes on after it.
  ASSERT_TRUE(failed.empty()) << failed;
}

std::string HostPrintersTest::PrintedJobHeader(const std::string& printer, const std::string& devmode) {
  const std::string in = root() + "/printed.devmode", job = root() + "/printed.zolp";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // zolphost opens it.
  std::ofstream(in, std::ios::binary | std::ios::trunc) << devmode;
  // Without this, a failed print could hand back the header of an earlier job.
  std::remove(job.c_str());
  const HostRun print = Host({"print", printer, "--devmode", in, "--pages", "1", "-o", job}, env_);
  EXPECT_EQ(print.code, 0) << print.output;
  const std::string stream = ReadTextOf(job);
  return stream.substr(0, stream.find("@PJL ENTER"));
}
