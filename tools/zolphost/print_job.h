// What zolphost print shares between its files: the job a person asked
// for, the papers it knows by name, the checks before and after the job and
// the summary.
#pragma once
#include "windows.h"
#include <map>
#include <string>
#include <vector>
#include "capabilities.h"
#include "stream_reader.h"

namespace zolphost {

// The job's options, as a person gives them.
struct JobOptions {
  std::string printer, output, document = "zolphost job";
  std::string devmodeFile;  // --devmode: the DEVMODE an application's print dialog returned
  std::string textFamily;   // --text: a page of text in this family on every page
  long pages = 1;
  bool shapes = false;                          // a vector test page on every page
  bool image = false;                           // an image over the page on every page
  bool raster = false;                          // the job drawn band by band (the image-print setting)
  bool verbose = false;                         // the stream's blocks and header texts in the summary
  std::map<std::string, std::string> settings;  // --copies, --paper, ...
};

// A paper by its name on the command line, with its size in 0.1 mm.
struct PaperName {
  const char* name;
  short code;
  short width, length;
};
const PaperName* FindPaperByName(const std::string& name);  // any case
const PaperName* FindPaperByCode(short code);
std::string PaperNames();  // "Letter, Legal, ..."

// The first option of the job the printer cannot honour, as a message naming
// it ("--paper Tabloid: ..."); empty when the printer offers them all.
std::string RefusedOption(const JobOptions& job, const Capabilities& caps);

// What the printer says it offers (its device capabilities): a list it
// does not answer stays empty and judges nothing.
struct Offered {
  std::vector<WORD> papers, bins;
  // The job's DEVMODE as the driver settles it (what DocumentProperties hands
  // an application back for it) and the printer's own settings (what it hands
  // back for none); empty when the driver gave none.
  std::vector<BYTE> settled, own;
};
Offered OfferedBy(const Capabilities& caps);

// What the stream shows was printed in place of what the job's DEVMODE
// asked: one line a setting ("paper: Tabloid asked, the pages are A4 ...").
// A value the printer does not offer (a paper, a bin, a resolution level or
// a duplex value it has no such thing for) is named with what printed instead,
// and so is each setting of the driver's own part that the driver settled to
// the printer's own value in place of the one asked.
// `asked` may be shorter than today's DEVMODE: what it lacks asks nothing.
std::vector<std::string> ReplacedSettings(const std::vector<BYTE>& asked, const zolpstream::Stream& stream,
                                          const Offered& offered);

// The summary on stdout: a line for the job, a line a page, the replaced
// settings and the stream's faults; with verbose the blocks and their texts.
void PrintSummary(const JobOptions& job, const std::string& output, const zolpstream::Stream& stream,
                  const std::vector<std::string>& replaced);

}  // namespace zolphost
