// The driver files zolphost installs with a printer: the graphics library and
// the spool helper, from the build next to zolphost.
#pragma once
#include <string>
#include "spooler/printer_store.h"

namespace zolphost {

// Copies them into the printer's driver folder; false with a message.
bool InstallDriverFiles(const std::u16string& printer, std::string* error);

// The model list a driver package carries beside its description (the
// catalogue's model-list file name, in the description's folder), copied into
// the printer's driver folder where the driver reads it, with the default
// settings package it names and the preset and quality files that package
// lists. A package without a model list installs nothing: *installed is then
// false and the result true. False with a message when a copy fails.
bool InstallModelList(const zolp::PrinterRecord& printer, const std::string& descriptionHostFile, bool* installed,
                      std::string* error);

// Where a package keeps its model list: beside the description (empty when
// the catalogue names one with a drive, read where it is).
std::string PackageModelListPath(const std::string& descriptionHostFile);

// True when the printer's driver folder has no model list, where the
// catalogue names one that lies there: the printer then has no stamps, no
// custom paper sizes and no presets of its model.
bool ModelListMissing(const zolp::PrinterRecord& printer);

// The printer's record for a job, a sheet or a query; false with the reason
// printed when there is no such printer, its record or its stored settings
// (printer data, stored DEVMODE) are damaged, or its installation was cut
// short.
bool LoadUsablePrinter(const std::string& printer, zolp::PrinterRecord& record);

// The text as one word of a POSIX shell.
std::string ShellWord(const std::string& text);

// The command that repairs a printer whose description or stored settings
// are damaged: printer add --replace of its name, from `description` (the
// host file it was installed from; empty: its installed description, when
// that is whole), under its driver's name. It resets what is damaged only.
std::string RepairCommand(const zolp::PrinterRecord& printer, const std::string& description);
// What that repair keeps, for the messages that name it.
inline constexpr char kRepairKeeps[] =
    "only what is damaged is reset; the presets, custom sizes, stamps and device options are kept";

// "printer 'NAME' has damaged stored settings ...", what is damaged and the
// command that repairs it, on one line; empty when they are sound.
std::string StoredDamageMessage(const zolp::PrinterRecord& printer);
// "printer 'NAME' cannot be used: its description ... is damaged ...", with
// the command that repairs it; empty when the description is as installed
// (or zolphost did not install it).
std::string DescriptionDamageMessage(const zolp::PrinterRecord& printer);

// For the commands that load the printer's libraries: the machine root, the
// printer's record (by its name on the command line) and its driver files
// installed. False with the message printed and the exit code in *code.
bool PreparePrinter(const std::string& printer, zolp::PrinterRecord& record, int* code);

}  // namespace zolphost
