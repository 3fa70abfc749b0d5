// zolphost print's summary of a job, read back from the stream it wrote.
#include <algorithm>
#include <cstdio>
#include "commands.h"
#include "print_job.h"

namespace zolphost {

namespace {

// Text for a terminal: printable ASCII, the rest as \xNN, line ends shown.
std::string Shown(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n\n      ";
    else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  return out;
}

// The header text with the value of each password line (a key that ends in
// PASSWORD) left out: the stream carries it as the job-control companion
// protects it, which a terminal or a log is no place for either.
std::string WithoutPasswords(const std::string& text) {
  static const char kSet[] = "@PJL SET ", kPassword[] = "PASSWORD";
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    const size_t eq = line.find('=');
    std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq);
    key.erase(key.find_last_not_of(' ') + 1);
    const bool secret = line.rfind(kSet, 0) == 0 && key.size() >= sizeof kSet - 1 + sizeof kPassword - 1 &&
                        key.compare(key.size() - (sizeof kPassword - 1), std::string::npos, kPassword) == 0;
    if (!secret) {
      out += line;
      continue;
    }
    const size_t valueEnd = std::min(line.find_first_of("\r\n", eq), line.size());
    out += line.substr(0, eq + 1) + "(not shown)" + line.substr(valueEnd);
  }
  return out;
}

// How many records of each kind, in the order they first appear.
std::string RecordCounts(const zolpstream::Page& page) {
  std::vector<std::pair<uint8_t, int>> kinds;
  for (const zolpstream::Record& r : page.records) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == r.opcode; });
    if (it == kinds.end()) kinds.push_back({r.opcode, 1});
    else ++it->second;
  }
  std::string out;
  for (const auto& [opcode, count] : kinds)
    out += (out.empty() ? "" : ", ") + std::string(zolpstream::RecordName(opcode)) + " x" + std::to_string(count);
  return out;
}

}  // namespace

void PrintSummary(const JobOptions& job, const std::string& output, const zolpstream::Stream& s,
                  const std::vector<std::string>& replaced) {
  // The pages the stream holds, not the pages asked for.
  const size_t pages = s.pages.size();
  std::string note;
  if (pages != size_t(job.pages)) note = ", " + std::to_string(job.pages) + " asked";
  if (!replaced.empty())
    note += ", " + std::to_string(replaced.size()) + (replaced.size() == 1 ? " setting" : " settings") + " replaced";
  std::printf("printed %zu page%s of \"%s\" on %s to %s (%zu bytes, %zu blocks)%s\n", pages, pages == 1 ? "" : "s",
              Printable(job.document).c_str(), Printable(job.printer).c_str(), Printable(output).c_str(),
              s.bytes.size(), s.blocks.size(), note.c_str());
  for (const std::string& r : replaced) std::printf("  replaced: %s\n", r.c_str());
  if (job.verbose)
    for (const zolpstream::Block& b : s.blocks) {
      std::printf("  block 0x%02X %-12s %6u bytes", b.type, zolpstream::BlockName(b.type), b.length);
      if ((b.type == 0xF3 || b.type == 0xF4 || b.type == 0xF1) && b.length) std::printf("\n      %s", Shown(WithoutPasswords(s.Text(b))).c_str());
      std::printf("\n");
    }
  for (size_t i = 0; i < pages; ++i) {
    const zolpstream::Page& p = s.pages[i];
    std::printf("  page %zu: %u x %u dots at %u dpi, %zu records: %s\n", i + 1, p.width, p.length, p.xResolution,
                p.records.size(), RecordCounts(p).c_str());
  }
  for (const std::string& f : s.faults) std::printf("  fault: %s\n", f.c_str());
}

}  // namespace zolphost
