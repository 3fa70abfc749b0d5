// zolphost: plays the spooler and the machine for a person. The machine root
// comes from --root DIR or the environment variable ZOLP_WINROOT.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include "commands.h"
#include "machine.h"

namespace zolphost {

namespace {

const char kUsage[] =
    "usage: zolphost [--root DIR] <command>\n"
    "  machine init DIR                               create a machine root in DIR\n"
    "  printer add NAME --description FILE [--driver NAME] [--replace]\n"
    "                                                 install a printer with its description (and\n"
    "                                                 the model list KQ5CE172.ini beside it), send\n"
    "                                                 the driver the initialization event and store\n"
    "                                                 the driver's default DEVMODE;\n"
    "                                                 --replace lets it replace the description\n"
    "                                                 another printer uses under that file name\n"
    "  printer connect \\\\SERVER\\NAME --description FILE [--driver NAME]\n"
    "                                                 add a connection to a shared printer (the\n"
    "                                                 connection event and the default DEVMODE)\n"
    "  printer upgrade NAME                           install this build's driver files, send the\n"
    "                                                 driver the upgrade and convert the stored DEVMODE\n"
    "  printer delete NAME                            send the driver the delete event and remove\n"
    "                                                 the printer with its data and settings\n"
    "  printer list                                   list the installed printers\n"
    "  printer data NAME                              show a printer's printer data\n"
    "  print NAME --pages N -o FILE [--copies C] [--paper NAME] [--orientation portrait|landscape]\n"
    "        [--resolution DPI] [--duplex on|off] [--collate on|off] [--color on|off] [--document TEXT]\n"
    "        [--shapes] [--image] [--text FAMILY] [--raster]\n"
    "                                                 print a job through the graphics library;\n"
    "                                                 --shapes draws a vector test page on every page;\n"
    "                                                 --image an image over every page;\n"
    "                                                 --raster prints the pages as bands of pixels;\n"
    "                                                 --text puts a page of text in FAMILY on\n"
    "                                                 every page (\"Arial\", \"Courier New\", ...)\n"
    "  ui NAME [--device] [--script FILE] [--png DIR] open the printer's document (or device) sheet,\n"
    "                                                 run the script's steps, print the result and\n"
    "                                                 the DEVMODE fields that changed; --png writes\n"
    "                                                 each page as DIR/page-N.png first, and the\n"
    "                                                 script's \"capture NAME\" steps as DIR/NAME.png\n"
    "  caps NAME                                      list the answers of the printer's device\n"
    "                                                 capabilities (DC_FIELDS to DC_NUP)\n"
    "The machine root is DIR of --root, else $ZOLP_WINROOT.\n";

struct Command {
  const char* group;
  const char* name;
  int (*run)(const Args&);
};

const Command kCommands[] = {
    {"machine", "init", MachineInit},
    {"printer", "add", PrinterAdd},
    {"printer", "connect", PrinterConnect},
    {"printer", "upgrade", PrinterUpgrade},
    {"printer", "delete", PrinterDelete},
    {"printer", "list", PrinterList},
    {"printer", "data", PrinterData},
    {"print", "", Print},
    {"ui", "", Ui},
    {"caps", "", Caps},
};

}  // namespace

std::string Printable(std::string_view utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    if (c < 32 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zolphost: %s\n", Printable(message).c_str());
  return 1;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "zolphost: %s\n%s", Printable(message).c_str(), kUsage);
  return 2;
}

bool RequireMachineRoot() {
  std::string root = zolp::MachineRoot();
  struct stat st {};
  if (root.empty()) {
    Fail("no machine root: pass --root DIR or set ZOLP_WINROOT");
    return false;
  }
  if (::stat(zolp::RootPath("machine.ini").c_str(), &st) != 0) {
    Fail("'" + root + "' is not a machine root (create one with: zolphost machine init DIR)");
    return false;
  }
  return true;
}

}  // namespace zolphost

int main(int argc, char** argv) {
  using namespace zolphost;
  Args words;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--root" || a.rfind("--root=", 0) == 0) {
      std::string dir = a == "--root" ? (i + 1 < argc ? argv[++i] : "") : a.substr(7);
      if (dir.empty()) return Usage("--root needs a folder");
      setenv("ZOLP_WINROOT", dir.c_str(), 1);
      continue;
    }
    words.push_back(a);
  }
  if (words.empty()) return Usage("no command given");
  // One-word commands take everything after their word.
  for (const auto& c : kCommands)
    if (words[0] == c.group && !*c.name) return c.run(Args(words.begin() + 1, words.end()));
  if (words.size() < 2) return Usage("incomplete command '" + words[0] + "'");
  for (const auto& c : kCommands)
    if (words[0] == c.group && words[1] == c.name) return c.run(Args(words.begin() + 2, words.end()));
  return Usage("unknown command '" + words[0] + " " + words[1] + "'");
}
