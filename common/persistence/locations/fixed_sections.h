// Sections of fixed names in the settings files that also hold the printers'
// own sections (each printer files its settings under its name): the
// user-settings INI, the model list, the favourite, driver and package
// settings files and the server's copy of the user settings. The printer-name
// check (shared_sections.h) refuses a printer named as any of them.
#pragma once
#include <windows.h>

inline constexpr WCHAR kPrinterInformationSection[] = u"PrinterInformation";  // user-settings INI
inline constexpr WCHAR kBatchInstallDoneSection[] = u"BatchInstallDone";      // model list
inline constexpr WCHAR kModelsSection[] = u"Models";                          // model list
inline constexpr WCHAR kZsdSection[] = u"ZOLPZsdSection";                     // settings files: the driver's own set
inline constexpr WCHAR kPrinterLevelSection[] = u"ZOLPPrnSection";            // settings files, printer-level file
inline constexpr WCHAR kConditionSection[] = u"condition";                    // settings files: when one applies
inline constexpr WCHAR kDisableSection[] = u"disable";                        // settings files: drivers kept from one
inline constexpr WCHAR kFileUseMarkSection[] = u"ZOLP";                       // settings files: the in-use mark
inline constexpr WCHAR kPackageInstallSection[] = u"ScenarioInstallData";     // settings packages
inline constexpr WCHAR kServerCopySection[] = u"talcom";                      // the server's copy

inline constexpr const WCHAR* kFixedSections[] = {
    kPrinterInformationSection,
    kBatchInstallDoneSection,
    kModelsSection,
    kZsdSection,
    kPrinterLevelSection,
    kConditionSection,
    kDisableSection,
    kFileUseMarkSection,
    kPackageInstallSection,
    kServerCopySection,
};
