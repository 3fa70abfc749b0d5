// Companion libraries in the test machine root.
#pragma once
#include <string>
#include <string_view>

// Copies the built companion build/companions/<fileName> into a Windows
// folder of the current machine root (created when missing), for example
// the system directory u"C:\\Windows\\System32". True on success.
bool PlaceCompanion(const std::string& fileName, std::u16string_view windowsFolder, const std::string& asName = {});

// Scripts a companion's answer: writes text to <root>/companions/<stem>.answer.
bool ScriptCompanionAnswer(const std::string& stem, const std::string& text);
