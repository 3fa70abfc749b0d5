// Machine roots with printers that zolphost installed, made once a build and
// copied for each test that asks for the same printers: installing the sample
// printer was the longest step of most end-to-end tests' set-up.
#pragma once
#include <string>
#include <vector>

// Fills `root`, an empty folder, with what `zolphost machine init` and then
// `printer add NAME --description` for each of `names` (`description`: a path
// in the source tree) leave there. The first test of a build to ask runs
// them into a folder of the build tree; each test copies that folder with
// its file modes and times, and links again each file the installation
// linked to a built file, as the installation does. Where the build tree and
// `root` lie on different file systems (the installation copies the built
// files there), or a ZOLP_ variable of the environment (a write log) would
// act on the installation, the commands run into `root` itself. Empty on
// success, else what failed.
std::string InstallOrCopyPrinters(const std::string& root, const std::string& description,
                                  const std::vector<std::string>& names);
