// zolphost print's checks: before the job, the options against what the
// printer says it offers (as an application asks DeviceCapabilities); after
// it, what the job asked against what the stream shows was printed.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <strings.h>
#include "commands.h"
#include "print_job.h"
#include "settings/catalogue/catalogue.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"
#include "text/utf.h"

namespace zolphost {

namespace {

// Sizes in 0.1 mm, portrait.
const PaperName kPapers[] = {
    {"Letter", DMPAPER_LETTER, 2159, 2794},
    {"Legal", DMPAPER_LEGAL, 2159, 3556},
    {"Executive", DMPAPER_EXECUTIVE, 1842, 2667},
    {"A3", DMPAPER_A3, 2970, 4200},
    {"A4", DMPAPER_A4, 2100, 2970},
    {"A5", DMPAPER_A5, 1480, 2100},
    {"B4", DMPAPER_B4, 2570, 3640},
    {"B5", DMPAPER_B5, 1820, 2570},
    {"Tabloid", DMPAPER_TABLOID, 2794, 4318},
    {"A6", DMPAPER_A6, 1050, 1480},
};

// A page's printable area lies inside its paper with margins of at most
// this much (0.1 mm) along each side pair.
constexpr int kMostMargins = 200;

// The option's name with its value, as the person typed it.
std::string Shown(const std::string& key, const std::string& value) { return key + " " + value; }

// How far the paper exceeds the page in each direction (0.1 mm), the page
// turned whichever way fits better; -1 when it does not fit as a paper of
// that page.
int Slack(const PaperName& paper, long pageWidth, long pageLength) {
  int best = -1;
  for (int turn = 0; turn < 2; ++turn) {
    long w = turn ? paper.length : paper.width, l = turn ? paper.width : paper.length;
    long dw = w - pageWidth, dl = l - pageLength;
    if (dw < 0 || dl < 0 || dw > kMostMargins || dl > kMostMargins) continue;
    if (best < 0 || dw + dl < best) best = int(dw + dl);
  }
  return best;
}

// The paper a page of that printable size (0.1 mm) was made for, or null.
const PaperName* PaperOfPage(long pageWidth, long pageLength) {
  const PaperName* found = nullptr;
  int foundSlack = 0;
  for (const PaperName& p : kPapers) {
    int slack = Slack(p, pageWidth, pageLength);
    if (slack >= 0 && (!found || slack < foundSlack)) found = &p, foundSlack = slack;
  }
  return found;
}

// "@PJL SET KEY=VALUE" lines of the job header (or of the page headers,
// block 0xF4), keys and values in upper case, the last of each key.
std::map<std::string, std::string> HeaderSettings(const zolpstream::Stream& stream, uint8_t blockType = 0xF3) {
  std::map<std::string, std::string> settings;
  for (const zolpstream::Block& b : stream.blocks) {
    if (b.type != blockType) continue;
    std::string text = stream.Text(b);
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find_first_of("\r\n", at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      at = end + 1;
      if (line.rfind("@PJL SET ", 0) != 0) continue;
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
      };
      settings[trim(line.substr(9, eq - 9))] = trim(line.substr(eq + 1));
    }
  }
  return settings;
}

std::string PaperText(short code) {
  const PaperName* p = FindPaperByCode(code);
  return p ? p->name : "paper " + std::to_string(code);
}

std::string DuplexText(short duplex) {
  return duplex == DMDUP_VERTICAL     ? "on (long edge)"
         : duplex == DMDUP_HORIZONTAL ? "on (short edge)"
         : duplex == DMDUP_SIMPLEX    ? "off"
                                      : "duplex value " + std::to_string(duplex);
}

// A print quality below zero is a level, not a resolution.
std::string QualityLevelText(short quality) {
  switch (quality) {
    case DMRES_DRAFT: return "draft quality (DMRES_DRAFT)";
    case DMRES_LOW: return "low quality (DMRES_LOW)";
    case DMRES_MEDIUM: return "medium quality (DMRES_MEDIUM)";
    case DMRES_HIGH: return "high quality (DMRES_HIGH)";
    default: return "print quality " + std::to_string(quality);
  }
}

// Free sizes and the user's own sizes are no entries of the paper list.
bool IsListedPaperCode(short code) { return code != DMPAPER_USER && !(code >= 384 && code <= 393); }

std::string OnOff(bool on) { return on ? "on" : "off"; }

// The public part of a DEVMODE as far as the bytes hold it and its dmSize
// gives it: a member past either (an older application's shorter DEVMODE,
// a cut file) reads as zero, as a member it does not set.
DEVMODEW PublicPartOf(const std::vector<BYTE>& devmode) {
  DEVMODEW d{};
  if (devmode.empty()) return d;
  std::memcpy(&d, devmode.data(), std::min(devmode.size(), sizeof d));
  const size_t held = std::min({devmode.size(), size_t(d.dmSize), sizeof d});
  DEVMODEW part{};
  std::memcpy(&part, devmode.data(), held);
  return part;
}

// The settings record's public part against the asked one.
void CompareSettingsRecord(const DEVMODEW& asked, const DEVMODEW& job, std::vector<std::string>& out) {
  auto report = [&](const char* name, const std::string& a, const std::string& b) {
    if (a != b) out.push_back(std::string(name) + ": " + a + " asked, the job's settings say " + b);
  };
  if (asked.dmFields & DM_PAPERSIZE) report("paper", PaperText(asked.dmPaperSize), PaperText(job.dmPaperSize));
  if (asked.dmFields & DM_ORIENTATION)
    report("orientation", asked.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait",
           job.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait");
  if (asked.dmFields & DM_COPIES) report("copies", std::to_string(asked.dmCopies), std::to_string(job.dmCopies));
  if (asked.dmFields & DM_DUPLEX) report("duplex", DuplexText(asked.dmDuplex), DuplexText(job.dmDuplex));
  if ((asked.dmFields & DM_PRINTQUALITY) && asked.dmPrintQuality > 0)
    report("resolution", std::to_string(asked.dmPrintQuality) + " dpi", std::to_string(job.dmPrintQuality) + " dpi");
  if (asked.dmFields & DM_COLOR)
    report("colour", OnOff(asked.dmColor == DMCOLOR_COLOR), OnOff(job.dmColor == DMCOLOR_COLOR));
  if (asked.dmFields & DM_COLLATE)
    report("collate", OnOff(asked.dmCollate == DMCOLLATE_TRUE), OnOff(job.dmCollate == DMCOLLATE_TRUE));
}

// The word of the job's tray lines for a tray a DEVMODE names (its DMBIN
// code), nullptr for one they have none for.
const char* TrayWord(int64_t bin) {
  switch (bin) {
    case DMBIN_UPPER: return "1";
    case DMBIN_MIDDLE: return "2";
    case DMBIN_MANUAL: return "MANUAL";
    case DMBIN_AUTO: return "AUTO";
    case DMBIN_LARGECAPACITY: return "LCT";
    default: return nullptr;
  }
}

// What the print type list calls a print method, as a summary line says it.
std::string PrintMethodName(int method) {
  switch (method) {
    case 0: return "normal print";
    case 1: return "locked print";
    case 2: return "sample print";
    case 3: return "stored print";
    case 8: return "hold print";
    case 9: return "saved print";
    case 10: return "print and save";
    default: return "print method " + std::to_string(method);
  }
}

// The private part's signature at its head.
constexpr size_t kSignatureBytes = 4;

// Whether the DEVMODE carries this driver's own part as the driver keeps it:
// its full size and the signature the settled one has.
bool CarriesOwnPart(const std::vector<BYTE>& devmode, const std::vector<BYTE>& settled) {
  if (devmode.size() < kDevmodeSize || settled.size() < kDevmodeSize) return false;
  DEVMODEW d;
  std::memcpy(&d, devmode.data(), sizeof d);
  return size_t(d.dmSize) + d.dmDriverExtra == kDevmodeSize &&
         std::memcmp(devmode.data() + kHeaderSignatureAt, settled.data() + kHeaderSignatureAt, kSignatureBytes) == 0;
}

// A field's value in a DEVMODE, read as its kind reads it (fields of up to
// four bytes; a bit field as 0 or 1).
int64_t FieldValue(const FieldDescriptor& f, const BYTE* devmode) {
  const uint32_t type = uint32_t(f.type);
  uint32_t raw = 0;
  std::memcpy(&raw, devmode + f.offset, std::min<uint32_t>(FieldTypeSize(type), 4));
  if (FieldTypeIsBit(type)) return (raw >> (FieldTypeKind(type) - K_BIT(0))) & 1;
  switch (FieldTypeKind(type)) {
    case K_S8: return int8_t(raw);
    case K_S16: return int16_t(raw);
    case K_I32: return int32_t(raw);
    default: return raw;
  }
}

// A setting of the DEVMODE's own part, read as its kind reads it; -1 when
// the DEVMODE (of any length an application's file has) is too short to
// hold it.
int64_t AskedOwnSetting(const std::vector<BYTE>& devmode, uint16_t fieldId) {
  const DEVMODEW asked = PublicPartOf(devmode);
  const size_t size = std::min(size_t(asked.dmSize) + asked.dmDriverExtra, devmode.size());
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i) {
    const FieldDescriptor& f = rows[i];
    if (uint16_t(f.id) != fieldId) continue;
    const size_t bytes = std::min<uint32_t>(FieldTypeSize(uint32_t(f.type)), 4);
    return f.offset >= asked.dmSize && f.offset + bytes <= size ? FieldValue(f, devmode.data()) : -1;
  }
  return -1;
}

// The public members an application sets by their dmFields bits, with the
// name a summary line gives each; the names the checks above give come first,
// so that a member already named is said once.
// A custom size's length and width (tenths of a millimetre) are named only
// when the DEVMODE names no listed paper, whose own size they then give way to.
struct PublicMember {
  DWORD bit;
  size_t offset, size;
  bool isSigned;
  const char* name;
  bool customSizeOnly;
};
#define ZOLP_MEMBER(bit, member, isSigned, name) \
  { bit, offsetof(DEVMODEW, member), sizeof(DEVMODEW::member), isSigned, name, false }
#define ZOLP_CUSTOM_SIZE_MEMBER(bit, member, name) \
  { bit, offsetof(DEVMODEW, member), sizeof(DEVMODEW::member), true, name, true }
const PublicMember kPublicMembers[] = {
    ZOLP_MEMBER(DM_ORIENTATION, dmOrientation, true, "orientation"),
    ZOLP_MEMBER(DM_PAPERSIZE, dmPaperSize, true, "paper"),
    ZOLP_CUSTOM_SIZE_MEMBER(DM_PAPERLENGTH, dmPaperLength, "custom paper length (0.1 mm)"),
    ZOLP_CUSTOM_SIZE_MEMBER(DM_PAPERWIDTH, dmPaperWidth, "custom paper width (0.1 mm)"),
    ZOLP_MEMBER(DM_SCALE, dmScale, true, "scale"),
    ZOLP_MEMBER(DM_COPIES, dmCopies, true, "copies"),
    ZOLP_MEMBER(DM_DEFAULTSOURCE, dmDefaultSource, true, "paper source"),
    ZOLP_MEMBER(DM_PRINTQUALITY, dmPrintQuality, true, "resolution"),
    ZOLP_MEMBER(DM_COLOR, dmColor, true, "colour"),
    ZOLP_MEMBER(DM_DUPLEX, dmDuplex, true, "duplex"),
    ZOLP_MEMBER(DM_YRESOLUTION, dmYResolution, true, "resolution"),
    ZOLP_MEMBER(DM_TTOPTION, dmTTOption, true, "TrueType fonts"),
    ZOLP_MEMBER(DM_COLLATE, dmCollate, true, "collate"),
    ZOLP_MEMBER(DM_NUP, dmNup, false, "n-up"),
    ZOLP_MEMBER(DM_ICMMETHOD, dmICMMethod, false, "colour matching"),
    ZOLP_MEMBER(DM_ICMINTENT, dmICMIntent, false, "colour matching intent"),
    ZOLP_MEMBER(DM_MEDIATYPE, dmMediaType, false, "media type"),
    ZOLP_MEMBER(DM_DITHERTYPE, dmDitherType, false, "dither type"),
};
#undef ZOLP_MEMBER
#undef ZOLP_CUSTOM_SIZE_MEMBER

int64_t MemberValue(const PublicMember& m, const BYTE* devmode) {
  if (m.size == 2) {
    int16_t v;
    std::memcpy(&v, devmode + m.offset, 2);
    return m.isSigned ? v : uint16_t(v);
  }
  uint32_t v;
  std::memcpy(&v, devmode + m.offset, 4);
  return m.isSigned ? int32_t(v) : v;
}

// The public members the DEVMODE sets (by dmFields) that the driver settled
// to another value.
void SettledPublicMembers(const std::vector<BYTE>& asked, const std::vector<BYTE>& settled,
                          std::vector<std::string>& out) {
  if (settled.size() < sizeof(DEVMODEW)) return;
  const DEVMODEW d = PublicPartOf(asked);
  const bool namesListedPaper = (d.dmFields & DM_PAPERSIZE) && d.dmPaperSize != DMPAPER_USER;
  for (const PublicMember& m : kPublicMembers) {
    if (!(d.dmFields & m.bit) || m.offset + m.size > d.dmSize || (m.customSizeOnly && namesListedPaper)) continue;
    const int64_t a = MemberValue(m, reinterpret_cast<const BYTE*>(&d)), s = MemberValue(m, settled.data());
    if (a != s)
      out.push_back(std::string(m.name) + ": " + std::to_string(a) +
                    " asked, which the printer does not take; the driver settles it to " + std::to_string(s));
  }
}

// The value of a field of the driver's own part of a DEVMODE the driver
// settled, -1 when it holds none.
int64_t SettledField(const std::vector<BYTE>& settled, uint16_t fieldId) {
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i) {
    const FieldDescriptor& f = rows[i];
    if (uint16_t(f.id) != fieldId) continue;
    const uint32_t size = FieldTypeSize(uint32_t(f.type));
    if (FieldTypeBlock(uint32_t(f.type)) != 1 || size == 0 || size > 4 || f.offset + size > settled.size()) return -1;
    return FieldValue(f, settled.data());
  }
  return -1;
}

// A setting a person chooses: one of the description's options with named
// values, or one that presets, quality settings or watermarks keep. The
// others follow from these (the paper's dots, the environment).
bool IsChosenByPerson(const FieldDescriptor& f) {
  return f.symbolId && (f.valueMap || (f.membership & (G_PRESET | G_QUALITY | G_WATERMARK)));
}

// The settings of the driver's own part that a person chooses which the
// driver settled to the printer's own value in place of the one the DEVMODE
// asked: a value it lacks becomes its own. (A setting that follows a public
// member the DEVMODE sets takes that member's value, which is no replacement.)
void SettledPrivateSettings(const std::vector<BYTE>& asked, const std::vector<BYTE>& settled,
                            const std::vector<BYTE>& own, std::vector<std::string>& out) {
  if (!CarriesOwnPart(asked, settled) || own.size() < kDevmodeSize) return;
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  for (uint64_t i = 0; i < table->count; ++i) {
    const FieldDescriptor& f = rows[i];
    const uint32_t type = uint32_t(f.type);
    const uint32_t size = FieldTypeSize(type);
    if (FieldTypeBlock(type) != 1 || !IsChosenByPerson(f) || !f.name || f.offset < kHeaderSignatureAt + kSignatureBytes ||
        size == 0 || size > 4 || f.offset + size > kDevmodeSize)
      continue;
    const int64_t a = FieldValue(f, asked.data()), s = FieldValue(f, settled.data());
    if (a != s && s == FieldValue(f, own.data()))
      out.push_back(zolp::Utf16ToUtf8(f.name) + ": " + std::to_string(a) +
                    " asked, which the printer does not take; the driver settles it to " + std::to_string(s));
  }
}

}  // namespace

const PaperName* FindPaperByName(const std::string& name) {
  for (const PaperName& p : kPapers)
    if (strcasecmp(p.name, name.c_str()) == 0) return &p;
  return nullptr;
}

const PaperName* FindPaperByCode(short code) {
  for (const PaperName& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

std::string PaperNames() {
  std::vector<std::string> names;
  for (const PaperName& p : kPapers) names.push_back(p.name);
  return Join(names);
}

std::string RefusedOption(const JobOptions& job, const Capabilities& caps) {
  const std::string printer = "'" + job.printer + "'";
  for (const auto& [key, value] : job.settings) {
    const std::string option = Shown(key, value);
    DWORD count = 0;
    if (key == "--paper") {
      const PaperName* paper = FindPaperByName(value);
      std::vector<WORD> papers = caps.Items<WORD>(DC_PAPERS, 1, &count);
      // A printer that answers no paper list leaves the job to show what came of it.
      if (paper && count != kNoAnswer && std::find(papers.begin(), papers.end(), WORD(paper->code)) == papers.end()) {
        std::vector<std::string> offered;
        for (WORD code : papers)
          if (const PaperName* p = FindPaperByCode(short(code))) offered.push_back(p->name);
        return option + ": " + printer + " does not offer " + paper->name +
               (offered.empty() ? std::string(" (it offers no paper zolphost knows by name)")
                                : " (it offers " + Join(offered) + ")");
      }
    } else if (key == "--duplex" && value == "on") {
      if (caps.Count(DC_DUPLEX) != 1) return option + ": " + printer + " cannot print on both sides (no duplex unit)";
    } else if (key == "--resolution") {
      std::vector<LONG> pairs = caps.Items<LONG>(DC_ENUMRESOLUTIONS, 2, &count);
      std::vector<std::string> offered;
      bool found = false;
      for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        found |= std::to_string(pairs[i]) == value && pairs[i] == pairs[i + 1];
        offered.push_back(pairs[i] == pairs[i + 1] ? std::to_string(pairs[i])
                                                   : std::to_string(pairs[i]) + "x" + std::to_string(pairs[i + 1]));
      }
      if (!found && count != kNoAnswer)
        return option + ": " + printer + " does not print at " + value + " dpi" +
               (offered.empty() ? std::string(" (it names no resolution)") : " (it offers " + Join(offered) + " dpi)");
    } else if (key == "--copies") {
      DWORD most = caps.Count(DC_COPIES);
      if (most != kNoAnswer && std::strtoul(value.c_str(), nullptr, 10) > most)
        return option + ": " + printer + " makes at most " + std::to_string(most) + " copies";
    } else if (key == "--color" && value == "on") {
      if (caps.Count(DC_COLORDEVICE) != 1) return option + ": " + printer + " is not a colour printer";
    } else if (key == "--collate" && value == "on") {
      if (caps.Count(DC_COLLATE) != 1) return option + ": " + printer + " cannot collate";
    } else if (key == "--orientation" && value == "landscape") {
      DWORD turn = caps.Count(DC_ORIENTATION);
      if (turn == 0 || turn == kNoAnswer) return option + ": " + printer + " cannot print landscape";
    }
  }
  return {};
}

Offered OfferedBy(const Capabilities& caps) {
  Offered offered;
  DWORD count = 0;
  offered.papers = caps.Items<WORD>(DC_PAPERS, 1, &count);
  offered.bins = caps.Items<WORD>(DC_BINS, 1, &count);
  return offered;
}

std::vector<std::string> ReplacedSettings(const std::vector<BYTE>& askedBytes, const zolpstream::Stream& stream,
                                          const Offered& offered) {
  std::vector<std::string> out;
  const DEVMODEW asked = PublicPartOf(askedBytes);
  // The settings record, when the job carries one, says what the job was.
  for (const zolpstream::Block& b : stream.blocks)
    if (b.type == 0xF7 && b.length >= sizeof(DEVMODEW)) {
      DEVMODEW job;
      std::memcpy(&job, stream.bytes.data() + b.offset, sizeof job);
      CompareSettingsRecord(asked, job, out);
      break;
    }

  // The first page (the job's pages share its settings): its resolution and
  // the paper its printable area fits.
  if (!stream.pages.empty() && stream.pages[0].xResolution && stream.pages[0].yResolution) {
    const zolpstream::Page& page = stream.pages[0];
    const std::string which = stream.pages.size() == 1 ? "the page is" : "the pages are";
    const std::string dots = std::to_string(page.width) + " x " + std::to_string(page.length) + " dots at " +
                             std::to_string(page.xResolution) + " dpi";
    if ((asked.dmFields & DM_PRINTQUALITY) && asked.dmPrintQuality > 0 && page.xResolution != asked.dmPrintQuality)
      out.push_back("resolution: " + std::to_string(asked.dmPrintQuality) + " dpi asked, " + which + " at " +
                    std::to_string(page.xResolution) + " dpi");
    long width = long(page.width) * 254 / page.xResolution, length = long(page.length) * 254 / page.yResolution;
    const PaperName* paper = (asked.dmFields & DM_PAPERSIZE) ? FindPaperByCode(asked.dmPaperSize) : nullptr;
    if (paper && (page.width == 0 || page.length == 0)) {
      out.push_back("paper: " + std::string(paper->name) + " asked, " + which + " without a printable area (" + dots + ")");
    } else if (paper && Slack(*paper, width, length) < 0) {
      const PaperName* found = PaperOfPage(width, length);
      out.push_back("paper: " + std::string(paper->name) + " asked, " + which + " " +
                    (found ? std::string(found->name) : "of no known paper") + " (" + dots + ")");
    }
    // Only a named paper is taller than wide in portrait: a custom size may be either.
    if ((asked.dmFields & DM_ORIENTATION) && FindPaperByCode(asked.dmPaperSize) && page.width != page.length &&
        (asked.dmOrientation == DMORIENT_LANDSCAPE) != (page.width > page.length))
      out.push_back(std::string("orientation: ") + (asked.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait") +
                    " asked, " + which + (page.width > page.length ? " landscape" : " portrait") + " (" + dots + ")");
  }

  // The job header's settings lines.
  std::map<std::string, std::string> header = HeaderSettings(stream);
  auto line = [&](const char* key) -> const std::string* {
    auto it = header.find(key);
    return it == header.end() ? nullptr : &it->second;
  };
  if (asked.dmFields & DM_DUPLEX)
    if (const std::string* v = line("DUPLEX"); v && (*v == "ON") != (asked.dmDuplex == DMDUP_VERTICAL || asked.dmDuplex == DMDUP_HORIZONTAL))
      out.push_back("duplex: " + DuplexText(asked.dmDuplex) + " asked, the job header says DUPLEX=" + *v);
  if ((asked.dmFields & DM_PRINTQUALITY) && asked.dmPrintQuality > 0)
    if (const std::string* v = line("RESOLUTION"); v && *v != std::to_string(asked.dmPrintQuality))
      out.push_back("resolution: " + std::to_string(asked.dmPrintQuality) + " dpi asked, the job header says RESOLUTION=" + *v);
  if (asked.dmFields & DM_COPIES) {
    const std::string* v = line("COPIES");
    if (!v) v = line("QTY");
    bool recorded = std::any_of(stream.blocks.begin(), stream.blocks.end(),
                                [](const zolpstream::Block& b) { return b.type == 0xF7; });
    if (v && *v != std::to_string(asked.dmCopies))
      out.push_back("copies: " + std::to_string(asked.dmCopies) + " asked, the job header says " + *v);
    else if (!v && !recorded && asked.dmCopies > 1)
      out.push_back("copies: " + std::to_string(asked.dmCopies) + " asked, the stream carries no copy count (1 copy)");
  }
  if (asked.dmFields & DM_COLLATE)
    if (const std::string* v = line("COLLATE"); v && (*v == "ON") != (asked.dmCollate == DMCOLLATE_TRUE))
      out.push_back("collate: " + OnOff(asked.dmCollate == DMCOLLATE_TRUE) + " asked, the job header says COLLATE=" + *v);
  if (asked.dmFields & DM_ORIENTATION)
    if (const std::string* v = line("ORIENTATION");
        v && (*v == "LANDSCAPE") != (asked.dmOrientation == DMORIENT_LANDSCAPE))
      out.push_back(std::string("orientation: ") + (asked.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait") +
                    " asked, the job header says ORIENTATION=" + *v);
  // A job the printer keeps is released there by its user ID: one that has
  // none prints as a normal job. The other way, a normal job the user's own
  // print type (kept for every later job) turns into one the printer keeps.
  if (const int method = int(AskedOwnSetting(askedBytes, kField_zdmPrnMethod)); method > 0) {
    if (const std::string* v = line("JOBTYPE"); v && *v == "NORMAL")
      out.push_back("print type: " + PrintMethodName(method) + " asked, the job header says JOBTYPE=" + *v +
                    (line("USERID") ? "" : " and names no user ID"));
  } else if (method == 0) {
    if (const std::string* v = line("JOBTYPE"); v && *v != "NORMAL")
      out.push_back("print type: " + PrintMethodName(method) + " asked, the job header says JOBTYPE=" + *v +
                    " (the user's own print type)");
  }
  // Stapling and punching that the paper cannot take are left off.
  const struct {
    uint16_t field;
    const char* key;
    const char* name;
  } kFinishing[] = {{kField_zdmFuncSelectStaple, "STAPLE", "stapling"}, {kField_zdmFuncSelectPunch, "PUNCH", "punching"}};
  for (const auto& finishing : kFinishing)
    if (AskedOwnSetting(askedBytes, finishing.field) == 1)
      if (const std::string* v = line(finishing.key); v && *v == "OFF")
        out.push_back(std::string(finishing.name) + ": on asked, the job header says " + finishing.key + "=OFF");
  // Covers and inserted sheets whose tray cannot take the job's paper or
  // their media come from one that can.
  const struct {
    uint16_t field;
    const char* key;
    const char* name;
  } kSheetTrays[] = {{kField_zdmCoverInputTray, "COVERTRAY", "front cover tray"},
                     {kField_zdmBackCoverInputTray, "BACKCOVERTRAY", "back cover tray"},
                     {kField_zdmMPInputTray, "INSERTTRAY", "inserted sheets' tray"}};
  for (const auto& sheets : kSheetTrays)
    if (const char* word = TrayWord(AskedOwnSetting(askedBytes, sheets.field)))
      if (const std::string* v = line(sheets.key); v && *v != word)
        out.push_back(std::string(sheets.name) + ": " + word + " asked, the job header says " + sheets.key + "=" + *v);
  // Values the printer has nothing for: what printed in their place.
  auto offers = [](const std::vector<WORD>& list, short value) {
    return list.empty() || std::find(list.begin(), list.end(), WORD(value)) != list.end();
  };
  const std::map<std::string, std::string> pageHeader = HeaderSettings(stream, 0xF4);
  auto says = [&](const char* key, const std::string& otherwise) {
    if (const std::string* v = line(key)) return "the job header says " + std::string(key) + "=" + *v;
    auto it = pageHeader.find(key);
    return it != pageHeader.end() ? "the page header says " + std::string(key) + "=" + it->second : otherwise;
  };
  const std::string pages = stream.pages.size() == 1 ? "the page is" : "the pages are";
  if ((asked.dmFields & DM_PAPERSIZE) && IsListedPaperCode(asked.dmPaperSize) && !offers(offered.papers, asked.dmPaperSize)) {
    std::string printed = "no page";
    if (!stream.pages.empty() && stream.pages[0].xResolution && stream.pages[0].yResolution) {
      const zolpstream::Page& page = stream.pages[0];
      const PaperName* found = PaperOfPage(long(page.width) * 254 / page.xResolution,
                                           long(page.length) * 254 / page.yResolution);
      printed = pages + " " + (found ? std::string(found->name) : "of no known paper");
    }
    out.push_back("paper: " + PaperText(asked.dmPaperSize) + " asked, which the printer does not offer; " +
                  says("PAPER", printed));
  }
  if ((asked.dmFields & DM_DEFAULTSOURCE) && !offers(offered.bins, asked.dmDefaultSource))
    out.push_back("paper source: bin " + std::to_string(asked.dmDefaultSource) +
                  " asked, which the printer does not have; " + says("TRAY", "the job names no tray"));
  if ((asked.dmFields & DM_PRINTQUALITY) && asked.dmPrintQuality <= 0) {
    std::string printed = stream.pages.empty() || !stream.pages[0].xResolution
                              ? says("RESOLUTION", "no page")
                              : pages + " at " + std::to_string(stream.pages[0].xResolution) + " dpi";
    out.push_back("resolution: " + QualityLevelText(asked.dmPrintQuality) + " asked, " + printed);
  }
  if ((asked.dmFields & DM_DUPLEX) && asked.dmDuplex != DMDUP_SIMPLEX && asked.dmDuplex != DMDUP_VERTICAL &&
      asked.dmDuplex != DMDUP_HORIZONTAL)
    out.push_back("duplex: " + DuplexText(asked.dmDuplex) + " asked, which means nothing to the printer; " +
                  says("DUPLEX", "the job names no duplex"));
  SettledPublicMembers(askedBytes, offered.settled, out);
  // A tray the printer has, which the job still leaves for another (a size
  // only another tray takes): after the lines above, which say it better
  // when the driver settled the DEVMODE itself.
  if (asked.dmFields & DM_DEFAULTSOURCE)
    if (const char* word = TrayWord(asked.dmDefaultSource)) {
      const std::string* v = line("TRAY");
      if (const auto onPage = pageHeader.find("TRAY"); !v && onPage != pageHeader.end()) v = &onPage->second;
      if (v && *v != word) out.push_back(std::string("paper source: ") + word + " asked, " + says("TRAY", ""));
    }
  // A media type the printer offers, which the merge still leaves out: it
  // takes an application's media type only where the printer's own settings
  // name one too, and the driver's never do. The job prints its own.
  if (asked.dmFields & DM_MEDIATYPE)
    if (const int64_t own = SettledField(offered.settled, kField_zdmMediaType); own >= 0 && own != asked.dmMediaType)
      out.push_back("media type: " + std::to_string(asked.dmMediaType) +
                    " asked, which the driver takes from no application's settings; " +
                    says("MEDIATYPE", "the job prints media type " + std::to_string(own)));
  // A stamp the DEVMODE kept that the user's list no longer holds (deleted
  // since): the driver turns the watermark off rather than print another.
  const int64_t askedStamp = AskedOwnSetting(askedBytes, kField_zdmWmID);
  const bool stampDropped = AskedOwnSetting(askedBytes, kField_zdmFuncSelectWaterMark) == 1 &&
                            SettledField(offered.settled, kField_zdmFuncSelectWaterMark) == 0 &&
                            SettledField(offered.settled, kField_zdmWmID) != askedStamp;
  if (stampDropped)
    out.push_back("watermark: stamp " + std::to_string(askedStamp) +
                  " asked, which the list of stamps does not hold (deleted since); the job prints no watermark");
  SettledPrivateSettings(askedBytes, offered.settled, offered.own, out);
  // ... said once, by the line above.
  if (stampDropped)
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const std::string& s) {
                               return s.rfind("zdmFuncSelectWaterMark:", 0) == 0 || s.rfind("zdmWmID:", 0) == 0;
                             }),
              out.end());
  // The same setting found replaced twice is said once.
  std::vector<std::string> unique;
  for (const std::string& s : out) {
    std::string name = s.substr(0, s.find(':'));
    if (std::none_of(unique.begin(), unique.end(), [&](const std::string& u) { return u.rfind(name + ":", 0) == 0; }))
      unique.push_back(s);
  }
  return unique;
}

}  // namespace zolphost
