// Prints the texts of the visible top-level windows with a caption, and of
// their child windows, one a line, in UTF-8: what a Windows message box
// shows (its text and its button), which Wine's boxes do not copy with
// Ctrl+C. Runs under Wine in the prefix of the program whose box it reads.
//   window_texts.exe CAPTION
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void PrintText(HWND window) {
  wchar_t text[4096];
  const int length = GetWindowTextW(window, text, 4096);
  std::string utf8(4 * static_cast<size_t>(length) + 1, '\0');
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
  std::fwrite(utf8.data(), 1, static_cast<size_t>(size), stdout);
  std::fputc('\n', stdout);
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
  PrintText(window);
  return TRUE;
}

BOOL CALLBACK PrintIfCaptioned(HWND window, LPARAM caption) {
  wchar_t text[256];
  GetWindowTextW(window, text, 256);
  if (IsWindowVisible(window) &&
      std::wcscmp(text, reinterpret_cast<const wchar_t*>(caption)) == 0) {
    EnumChildWindows(window, PrintChild, 0);
  }
  return TRUE;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count != 2) {
    std::fputs("usage: window_texts.exe CAPTION\n", stderr);
    return 2;
  }
  EnumWindows(PrintIfCaptioned, reinterpret_cast<LPARAM>(arguments[1]));
  return 0;
}
