// OutputDebugStringW keeps each text for the program that plays the machine,
// as a debugger would show it; a program that never takes them keeps a
// bounded number.
#include "debug_output.h"
#include <mutex>
#include <string_view>
#include "text/utf.h"
#include "winbase.h"

namespace {

constexpr size_t kKeptTexts = 1000;

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  if (!lpOutputString) return;
  std::string text = zolp::Utf16ToUtf8(lpOutputString);
  std::lock_guard<std::mutex> hold(Lock());
  if (Texts().size() < kKeptTexts) Texts().push_back(std::move(text));
}

namespace zolp {

std::vector<std::string> TakeDebugOutput() {
  std::lock_guard<std::mutex> hold(Lock());
  std::vector<std::string> taken;
  taken.swap(Texts());
  return taken;
}

}  // namespace zolp
