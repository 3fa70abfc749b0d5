/*
 * Puts companion libraries and their scripted answers into the machine root, creating folders as
 * needed and replacing files already there.
 */
#include "companions.h"
#include <filesystem>
#include <fstream>
#include "files/path_map.h"
#include "process/machine.h"
#include "test_root.h"

bool PlaceCompanion(const std::string& fileName, std::u16string_view windowsFolder, const std::string& asName) {
  std::string folder;
  if (!zolp::MapPath(windowsFolder, folder)) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The copy sets ec anew, so a folder that could not be created shows up as a failed copy.
  std::filesystem::copy_file(BinaryPath("companions/" + fileName), folder + "/" + (asName.empty() ? fileName : asName),
                             std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

bool ScriptCompanionAnswer(const std::string& stem, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(zolp::RootPath("companions"), ec);
  std::ofstream out(zolp::RootPath("companions/" + stem + ".answer"), std::ios::trunc);
  out << text << "\n";
  // Flushing first brings out write errors still hidden in the buffer; a failed open answers false
  // too.
  return bool(out.flush());
}
