// zolphost: plays the spooler and the machine for a person. The machine root
// comes from --root DIR or the environment variable ZOLP_WINROOT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include "commands.h"
#include "process/machine.h"

namespace zolphost {

namespace {

// One row a command: its words, what runs it, its line in the overview and
// its own help (shown by `zolphost GROUP NAME --help`).
struct Command {
  // The first word typed. Rows with the same word form a group that GroupHelp and the error texts
  // gather; where the name is empty, this word is the whole command.
  const char* group;
  // Empty, never null, for a one-word command such as "print": main and CommandUsage read its
  // first character to tell the two kinds apart, so a null pointer would be dereferenced.
  const char* name;
  // Gets the words after the command's own, with --root and --help already taken out by main; what
  // it returns becomes the exit status of the process.
  int (*run)(const Args&);
  // Without a line end of its own, since Overview adds one.
  const char* synopsis;
  // The first line must end in a line end, because CommandUsage cuts there to show that line
  // alone. Without one, find gives npos, npos + 1 wraps to 0 and the usage line comes out empty.
  // The last line needs its line end too, since main writes the text with fputs, which adds none.
  const char* help;
};

// The order of the rows is the order in the overview, in a group's help and in the names an error
// lists. A new command needs a row here and nothing in main. A one-word command must not share its
// word with a group: main looks for one-word rows first, so the group's commands would never be
// reached.
const Command kCommands[] = {
    {"machine", "init", MachineInit, "machine init DIR",
     "usage: zolphost machine init DIR\n"
     "Creates a machine root in DIR: the C: drive, the registry, the printers' store and the machine\n"
     "settings. A root that exists keeps what it holds.\n"},
    {"printer", "add", PrinterAdd, "printer add NAME --description FILE [--driver NAME] [--replace]",
     "usage: zolphost printer add NAME --description FILE [--driver NAME] [--replace]\n"
     "Installs a printer with its description (and the model list KQ5CE172.ini beside it), sends the\n"
     "driver the initialization event and stores the driver's default DEVMODE. An installation\n"
     "that was cut short (the printer left unfinished) is undone first and done again. The\n"
     "driver files a printer's settings under its name, so a name that its settings files share\n"
     "among printers (a language code such as \"us\", \"Stamp0us\", \"FreeSize0us\", a section of\n"
     "the driver's own such as \"PrinterInformation\"), a name with a blank at either end, with '['\n"
     "or ']', or with characters the ANSI code page lacks is refused.\n"
     "  --description FILE  the printer description, at most 67108864 bytes; statements\n"
     "                      the compiler drops are counted and the first ones shown (the printer is\n"
     "                      added all the same); without the model list beside it the printer is added\n"
     "                      with a warning: it has no stamps, custom paper sizes or presets of its model\n"
     "  --driver NAME       the driver name (\"ZOLP Printer\" when not given)\n"
     "  --replace           replace the description another printer uses under that file name;\n"
     "                      repair a printer of NAME whose description or stored settings are\n"
     "                      damaged, resetting only what is damaged (its presets, custom sizes,\n"
     "                      stamps and device options stay); repair a printer of NAME whose user\n"
     "                      settings (KQ5CE170.ini) lost its section or its preset list: the section\n"
     "                      is made again from what it still holds (its presets in their order, the\n"
     "                      user's quality names and settings) and what its installation writes\n"
     "                      there, and the user's presets it lost listed again from their files\n"
     "                      (their old order is lost); write again from the driver's files the\n"
     "                      damaged sets of the model's settings files its lists name, every whole\n"
     "                      set in them kept, and leave a user's preset whose file is damaged listed\n"
     "                      without a file; a settings file its lists name that cannot be read is\n"
     "                      named and nothing of it changed, and the repair fails; finish a repair\n"
     "                      of NAME that was cut short, from what the printer was before it; replace\n"
     "                      a damaged record of NAME, keeping the printer data and DEVMODE that are\n"
     "                      whole. A printer of NAME that is whole is left as it is (nothing needs\n"
     "                      repair). A repair keeps the description the printer was installed with:\n"
     "                      given another, it repairs a damaged printer with the installed one (a\n"
     "                      whole one it leaves as it is), says that the description given was not\n"
     "                      applied and fails; a damaged description is written again only from the\n"
     "                      file it was installed from, and given another the command changes\n"
     "                      nothing and fails\n"},
    {"printer", "connect", PrinterConnect, "printer connect \\\\SERVER\\NAME --description FILE [--driver NAME]",
     "usage: zolphost printer connect \\\\SERVER\\NAME --description FILE [--driver NAME]\n"
     "Adds a connection to a shared printer: the connection event and the default DEVMODE. The\n"
     "description is read as printer add reads it.\n"},
    {"printer", "upgrade", PrinterUpgrade, "printer upgrade NAME",
     "usage: zolphost printer upgrade NAME\n"
     "Installs this build's driver files, sends the driver the upgrade and converts the stored DEVMODE.\n"},
    {"printer", "delete", PrinterDelete, "printer delete NAME",
     "usage: zolphost printer delete NAME\n"
     "Sends the driver the delete event and removes the printer with its settings, printer data and\n"
     "DEVMODE, as the spooler does. A printer whose installation was cut short is removed the same way.\n"},
    {"printer", "list", PrinterList, "printer list", "usage: zolphost printer list\nLists the installed printers, marking those whose record, description, stored settings or user\nsettings are damaged or whose installation was cut short, each with the command that repairs it;\nit fails (exit 1) when it marks one. A printer that another process is adding, repairing or deleting\nnow is marked so, with which of them it is, without a command, and is not checked. A settings file a\nprinter's lists name that cannot be read is marked with the cause and what to do, without a command:\nno repair mends it.\n"},
    {"printer", "data", PrinterData, "printer data NAME",
     "usage: zolphost printer data NAME\nShows a printer's printer data, value by value. Values that fail their\n"
     "checks are left out and named, and the command fails, naming the command that repairs the printer.\n"},
    {"print", "", Print, "print NAME --pages N -o FILE [options]",
     "usage: zolphost print NAME --pages N -o FILE [options]\n"
     "Prints a job through the graphics library as an application would: the DEVMODE (the printer's\n"
     "own, or the one --devmode gives) with the options below set in it, then a page at a time to\n"
     "the spool helper, which writes the stream to FILE. Options the printer does not offer (by its\n"
     "device capabilities) are refused before anything prints. The summary reads the stream back: a\n"
     "line for the job, a line a page, each setting the stream shows replaced by another or the\n"
     "driver settles to the printer's own (a DEVMODE value the printer lacks), and any\n"
     "fault. A job of several pages shows its progress on stderr. The stream goes to a new file beside\n"
     "FILE, put in its place once the job has ended well: a job that cannot be written (a full disk),\n"
     "fails, leaves a stream empty or with fewer pages than asked, or is killed, leaves FILE as it was\n"
     "(or none), and the command fails with the reason. Each job names its own file, so jobs started\n"
     "at the same time each write their own. Beside the stream the spool helper logs the calls the job\n"
     "made to it (StartDoc, each write's byte count, EndDoc) as FILE.calls. A device or a pipe as FILE\n"
     "(/dev/null, /dev/stdout, a shell's >(...)) takes the stream as it is, with no log beside it: the\n"
     "command says how many pages it sent (on stderr when FILE is its own output) and reads nothing\n"
     "back (a pipe that nothing reads is refused). A FILE that is, or leads by a link to, one the\n"
     "machine root keeps for its printers and drivers (printer data, DEVMODEs, settings INIs and\n"
     "caches, the driver folder, ...) is refused and left as it was. The job's record goes once the\n"
     "job has ended.\n"
     "  --devmode FILE          the DEVMODE to print with (as `ui --devmode-out` wrote it), at most 65755 bytes\n"
     "  --copies C              1 to 999\n"
     "  --paper NAME            Letter, Legal, Executive, A3, A4, A5, B4, B5, Tabloid, A6\n"
     "  --orientation portrait|landscape\n"
     "  --resolution DPI        75 to 4800\n"
     "  --duplex on|off   --collate on|off   --color on|off\n"
     "  --document TEXT         the document name, without control characters; a name with characters\n"
     "                          the printer's code page lacks still prints, and a note says how the\n"
     "                          job names it\n"
     "  --shapes                a vector test page on every page\n"
     "  --image                 an image over every page\n"
     "  --text FAMILY           a page of text in FAMILY on every page (\"Arial\", \"Courier New\", ...)\n"
     "  --raster                the pages as bands of pixels\n"
     "  --verbose, -v           the stream's blocks and their texts in the summary\n"},
    {"ui", "", Ui,
     "ui NAME [--device] [--script FILE] [--png DIR] [--devmode FILE] [--devmode-out FILE] | ui NAME --pictures DIR",
     "usage: zolphost ui NAME [--device] [--script FILE] [--png DIR] [--devmode FILE] [--devmode-out FILE]\n"
     "       zolphost ui NAME --pictures DIR\n"
     "Opens the printer's document sheet (or with --device its device sheet) as an application's\n"
     "print dialog does, runs the script's steps on it, and prints the result and the DEVMODE fields\n"
     "that changed. A step that finds nothing to act on, a step on the sheet (ok, apply, cancel,\n"
     "page) while a dialog is in front of it, and a script that ends with the sheet or a dialog still\n"
     "open fail the command; --devmode-out then writes nothing. Each message box is told as it\n"
     "closes, with its answer, and each failure as it happens, in the order they happened among the\n"
     "steps. A message box no step answers fails the script: the device sheet's first opening on a\n"
     "newly added printer says once that the presets were brought up to date, so a script for it\n"
     "starts with `answer ok`.\n"
     "  --script FILE       the steps, one a line (below), at most 1048576 bytes\n"
     "  --png DIR           before the first step, every page as DIR/page-N.png (N from 1: page-1.png\n"
     "                      is the step \"page 0\"); the \"capture NAME\" steps as DIR/NAME.png; DIR is\n"
     "                      made when missing\n"
     "  --devmode FILE      the DEVMODE the sheet opens with (else the printer's own), at most 65755 bytes\n"
     "  --devmode-out FILE  the DEVMODE the sheet returned, kept for `print --devmode` (OK only)\n"
     "  --pictures DIR      alone: every page of both sheets as DIR/page-ID.png, every dialog the\n"
     "                      sheets can open (by a button, a list, a key or a step in another dialog)\n"
     "                      as DIR/dialog-ID.png (ID: the template), each as it first shows, the\n"
     "                      pages of the detailed settings the Favorites page opens as\n"
     "                      DIR/nested-ID.png and the message boxes a person meets on the document\n"
     "                      sheet as DIR/message-NAME.png, and nothing else; a dialog nothing opens\n"
     "                      has no picture; DIR is made when missing\n"
     "Script steps ('#' starts a comment, except in typed text):\n"
     "  ok | apply | cancel            press a button of the sheet\n"
     "  page N                         show the sheet's page N (from 0)\n"
     "  click ID | click TEMPLATE ID   click a control (in the dialog of that template); a clicked\n"
     "                                 edit takes the focus, as under the mouse\n"
     "  combo ID text T | combo ID data N\n"
     "                                 choose in a combo box by the item's text or data\n"
     "  list ID text T | list ID data N | list-double ID ...\n"
     "                                 choose in a list box (list-double: a double click)\n"
     "  scroll ID line-up|line-down|page-up|page-down | scroll ID thumb N\n"
     "  scroll-hold ID ... | release   hold the button on a scroll bar, then let it go\n"
     "  tab ID N | tree ID text T | row ID N\n"
     "                                 a tab, a tree item, a list-view row\n"
     "  menu N | menu text T | menu dismiss\n"
     "                                 in the open popup menu\n"
     "  type TEXT | paste TEXT         text typed or pasted into the focus, to the line's end\n"
     "  key KEY | key-down KEY | key-up KEY\n"
     "                                 KEY: enter, escape, tab, backspace, delete, space, left, right,\n"
     "                                 up, down, home, end, pageup, pagedown, f4, a letter or a digit;\n"
     "                                 \"ctrl+\", \"shift+\", \"alt+\" before (alt+LETTER: the underlined letter)\n"
     "  mouse CLICK WHERE | hover WHERE | press ID\n"
     "                                 CLICK: left, double, right, rightdouble; WHERE: an id or X,Y\n"
     "  wheel ID NOTCHES               the mouse wheel turned over a control, NOTCHES > 0 away from you\n"
     "  answer ok|cancel|yes|no|retry|abort|ignore\n"
     "                                 answer the message box that is shown\n"
     "  file-name TEXT | file-button ID TEXT | file-names NAME ...\n"
     "                                 in a file dialog\n"
     "  wait MS                        let the clock run\n"
     "  await FILE                     wait until FILE (a path of the machine) exists, saying \"waiting\n"
     "                                 for FILE\" first: another program's cue to this script (also\n"
     "                                 at a message box, before the step that answers it)\n"
     "  capture NAME                   the window as a picture (with --png)\n"},
    {"caps", "", Caps, "caps NAME",
     "usage: zolphost caps NAME\n"
     "Lists the answers of the printer's device capabilities (DC_FIELDS to DC_NUP).\n"},
};

// The overview: every command's line.
std::string Overview() {
  std::string text = "usage: zolphost [--root DIR] <command> [--help]\n";
  // The blanks are made a std::string first because two char pointers cannot be added; from there
  // each + appends text.
  for (const Command& c : kCommands) text += std::string("  ") + c.synopsis + "\n";
  text +=
      "`zolphost COMMAND --help` describes a command. The machine root is DIR of --root, else\n"
      "$ZOLP_WINROOT.\n";
  return text;
}

// The help of every command of a group ("printer --help").
std::string GroupHelp(const std::string& group) {
  // Stays empty for a word that is no group, so main asks IsGroup before it comes here.
  std::string text;
  // Each help ends with a line end, so the one put before every help but the first leaves a blank
  // line between two commands.
  for (const Command& c : kCommands)
    if (group == c.group) text += (text.empty() ? "" : "\n") + std::string(c.help);
  return text;
}

// The command that runs: its usage errors show its own usage, not the overview.
const Command* g_running = nullptr;

// The first line of a command's help and where the rest is.
std::string CommandUsage(const Command& c) {
  // A copy as a string, so that find and substr can cut the first line. For "ui", whose usage
  // takes two lines, only the first is shown and the closing sentence leads to the rest.
  const std::string help = c.help;
  std::string words = c.group;
  // The blank is added only with a second word: "printer" and "add" give "printer add", while
  // "print" stays "print" with no blank before " --help".
  if (*c.name) words += std::string(" ") + c.name;
  // The + 1 keeps the line end in the cut, so the sentence after it starts on a line of its own.
  return help.substr(0, help.find('\n') + 1) + "`zolphost " + words + " --help` describes it.\n";
}

// True for the word of a one-word command as well. Where main asks, those commands have already
// run and returned, so there a true means a group that takes a second word.
bool IsGroup(const std::string& word) {
  for (const Command& c : kCommands)
    if (word == c.group) return true;
  return false;
}

}  // namespace

// Makes text fit for one line of a terminal: control bytes become \xNN, so a file name with a line
// end in it shows as \x0A and cannot break the message or steer the terminal. Bytes from 0x80 up
// pass unchanged, which keeps UTF-8 letters whole. A backslash passes too, so the result is for
// reading, not for turning back into the original.
std::string Printable(std::string_view utf8) {
  std::string out;
  // Unsigned matters: where plain char is signed, the bytes of a non-ASCII letter would be
  // negative, pass the test c < 32 and be escaped.
  for (unsigned char c : utf8) {
    if (c < 32 || c == 0x7F) {
      char buf[8];
      // Two digits with a leading zero, so a tab gives \x09. With the backslash, the x and the
      // closing zero byte that is 5 bytes, within the 8 of buf.
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

// Returns 1, so a command can end with "return Fail(...)". The message is to be one line without a
// line end: this adds the last one, and Printable would show any other as \x0A.
int Fail(const std::string& message) {
  std::fprintf(stderr, "zolphost: %s\n", Printable(message).c_str());
  return 1;
}

// Returns 2, which lets a script tell a wrongly written command line from a command that failed,
// where Fail returns 1.
int Usage(const std::string& message) {
  // g_running is null until main has picked a command, so a mistake before that gets the whole
  // overview. The usage text is printed without Printable, which would turn its line ends into
  // \x0A.
  const std::string usage = g_running ? CommandUsage(*g_running) : Overview();
  std::fprintf(stderr, "zolphost: %s\n%s", Printable(message).c_str(), usage.c_str());
  return 2;
}

// Says on stderr why it refuses, so a caller that gets false only has to stop with a failing
// status and needs no message of its own.
bool RequireMachineRoot() {
  std::string root = zolp::MachineRoot();
  struct stat st {};
  // Tested before the root is used in a path, so that a root nobody gave gets advice on how to
  // give one, not a complaint about a folder with an empty name.
  if (root.empty()) {
    Fail("no machine root: pass --root DIR or set ZOLP_WINROOT");
    return false;
  }
  // The presence of machine.ini is what marks a folder as a machine root; its contents are not
  // looked at. Any failure of stat counts as absence.
  if (::stat(zolp::RootPath("machine.ini").c_str(), &st) != 0) {
    Fail("'" + root + "' is not a machine root (create one with: zolphost machine init DIR)");
    return false;
  }
  return true;
}

}  // namespace zolphost

// Works in two passes. The first takes --root and --help out wherever they stand and keeps the
// other words in order; the second looks for a one-word command, then for a group, then for a
// command in that group. Whatever is left is a usage error. The status is 0 for help that was
// asked for, 2 for a usage error found here, else what the command returns.
int main(int argc, char** argv) {
  using namespace zolphost;
  // A file size limit makes a write fail (with its reason), not the process end.
  std::signal(SIGXFSZ, SIG_IGN);
  Args words;
  // Only noted at first, because the words that say which help is meant may come later: "--help
  // printer add" and "printer add --help" show the same text.
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Matched at any place, even after an option that takes a value, so no command ever receives a
    // word that is exactly --help or -h.
    if (a == "--help" || a == "-h") {
      help = true;
      continue;
    }
    // rfind with position 0 tests only the start of the word, so "--root=DIR" matches and
    // "--rootless" goes on to the command.
    if (a == "--root" || a.rfind("--root=", 0) == 0) {
      // The separate form takes the next word with ++i, so that it does not end up among the
      // command's words; as the last word it gives an empty folder, refused below. In the joined
      // form 7 is the length of "--root=", so "--root=/m" gives "/m".
      std::string dir = a == "--root" ? (i + 1 < argc ? argv[++i] : "") : a.substr(7);
      if (dir.empty()) return Usage("--root needs a folder");
      // The 1 overwrites a value already in the environment, so the option wins over the variable,
      // and the last --root wins over earlier ones. It must be set before a command runs, since
      // the environment is how the root reaches it.
      setenv("ZOLP_WINROOT", dir.c_str(), 1);
      continue;
    }
    words.push_back(a);
  }
  if (words.empty()) {
    // The comma drops the result of fputs and returns 0. Help that was asked for goes to stdout as
    // a success, while a missing command goes to stderr with status 2.
    if (help) return std::fputs(Overview().c_str(), stdout), 0;
    return Usage("no command given");
  }
  // One-word commands take everything after their word.
  for (const auto& c : kCommands)
    if (words[0] == c.group && !*c.name) {
      // Stands before the call, so a command line with --help anywhere in it shows the text and
      // runs nothing.
      if (help) return std::fputs(c.help, stdout), 0;
      // Set before the call, so that a usage error inside the command shows that command's own
      // usage line.
      g_running = &c;
      // Drops the command's word: "print P --pages 2" hands over "P", "--pages" and "2".
      return c.run(Args(words.begin() + 1, words.end()));
    }
  if (!IsGroup(words[0])) return Usage("unknown command '" + words[0] + "'");
  // The size is tested first because words[1] does not exist when only the group was typed; that
  // case falls through to the messages below.
  for (const auto& c : kCommands)
    if (words.size() >= 2 && words[0] == c.group && words[1] == c.name) {
      if (help) return std::fputs(c.help, stdout), 0;
      g_running = &c;
      // Two words are dropped here, the group and the name: "printer delete P" hands over "P"
      // alone.
      return c.run(Args(words.begin() + 2, words.end()));
    }
  // Reached with a known group whose second word is absent or unknown, so "printer --help" and
  // "printer nosuch --help" both show the help of the whole group.
  if (help) return std::fputs(GroupHelp(words[0]).c_str(), stdout), 0;
  // Gathers the group's names for both messages below; for "printer" it becomes "add, connect,
  // upgrade, delete, list, data".
  std::string names;
  for (const auto& c : kCommands)
    if (words[0] == c.group) names += std::string(names.empty() ? "" : ", ") + c.name;
  // Has to come before the last line, which reads words[1]. "zolphost machine" ends here with
  // "machine needs a command: init".
  if (words.size() < 2) return Usage(words[0] + " needs a command: " + names);
  return Usage("unknown command '" + words[0] + " " + words[1] + "' (" + words[0] + " takes " + names + ")");
}
