#include "app/command_line_answer.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace app {
namespace {

void Write(AnswerKind kind, const QString& text) {
  std::FILE* stream = kind == AnswerKind::kInformation ? stdout : stderr;
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

#ifdef _WIN32
// A console's handle: written in UTF-16, whatever its code page.
bool WriteToConsole(HANDLE console, const QString& text) {
  QString lines = text;
  lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  DWORD written = 0;
  return WriteConsoleW(console, reinterpret_cast<const wchar_t*>(lines.utf16()),
                       static_cast<DWORD>(lines.size()), &written,
                       nullptr) != 0;
}
#endif

}  // namespace

void Answer(AnswerKind kind, const QString& text, const QString& caption) {
#ifdef _WIN32
  const HANDLE handle = GetStdHandle(
      kind == AnswerKind::kInformation ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE &&
      GetFileType(handle) != FILE_TYPE_UNKNOWN) {
    // Redirected to a file or a pipe (or the console of a program that was
    // given one).
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) && WriteToConsole(handle, text)) return;
    Write(kind, text);
    return;
  }
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // The C run-time's streams were set up without a console; the
    // console's own output is opened instead.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      const bool written = WriteToConsole(console, text);
      CloseHandle(console);
      if (written) return;
    }
  }
  const QString box_text = text.trimmed();
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(box_text.utf16()),
              reinterpret_cast<const wchar_t*>(caption.utf16()),
              MB_OK | MB_SETFOREGROUND |
                  (kind == AnswerKind::kInformation ? MB_ICONINFORMATION
                                                    : MB_ICONERROR));
#else
  (void)caption;
  Write(kind, text);
#endif
}

}  // namespace app
