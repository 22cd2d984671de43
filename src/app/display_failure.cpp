#include "app/display_failure.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace app {
namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray file;
  int line;
  QByteArray function;
  QByteArray category;
  QString text;
};

std::mutex held_mutex;
std::vector<HeldMessage> held;
QtMessageHandler previous_handler = nullptr;
QString command_name;

// The words of Qt's fatal message when no platform plugin that it tried
// could open its display (or the one asked for does not exist).
bool IsNoPlatformPlugin(QtMsgType type, const QString& text) {
  return type == QtFatalMsg &&
         text.contains(
             QLatin1String("no Qt platform plugin could be initialized"));
}

const char* OrNull(const QByteArray& bytes) {
  return bytes.isNull() ? nullptr : bytes.constData();
}

void PassOn(const std::vector<HeldMessage>& messages) {
  for (const HeldMessage& message : messages) {
    const QMessageLogContext context(OrNull(message.file), message.line,
                                     OrNull(message.function),
                                     OrNull(message.category));
    previous_handler(message.type, context, message.text);
  }
}

// Called with held_mutex locked: the plugin's warning says what failed
// ("could not connect to display :5"); Qt's own fatal message would only
// suggest reinstalling.
[[noreturn]] void ReportNoDisplay() {
  QString reason;
  for (const HeldMessage& message : held) {
    if (message.type == QtWarningMsg || message.type == QtCriticalMsg) {
      reason = QStringLiteral(" (%1)").arg(message.text.trimmed());
      break;
    }
  }
  std::fprintf(stderr,
               "%s: no display could be opened%s. Set DISPLAY (X11) or "
               "WAYLAND_DISPLAY (Wayland) to a running display server, or "
               "choose another platform with -platform.\n",
               qPrintable(command_name), qPrintable(reason));
  std::fflush(nullptr);
  // Nothing of Qt is set up to be torn down: the application object is
  // still inside its constructor.
  std::_Exit(1);
}

void Hold(QtMsgType type, const QMessageLogContext& context,
          const QString& text) {
  std::vector<HeldMessage> fatal;
  {
    const std::lock_guard<std::mutex> lock(held_mutex);
    if (IsNoPlatformPlugin(type, text)) ReportNoDisplay();
    held.push_back({type, context.file, context.line, context.function,
                    context.category, text});
    if (type != QtFatalMsg) return;
    fatal.swap(held);
  }
  // Qt ends the process when this handler returns.
  PassOn(fatal);
}

}  // namespace

void BeginOpeningDisplay(const QString& command) {
  command_name = command;
  previous_handler = qInstallMessageHandler(Hold);
}

void EndOpeningDisplay() {
  qInstallMessageHandler(previous_handler);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard<std::mutex> lock(held_mutex);
    messages.swap(held);
  }
  PassOn(messages);
}

}  // namespace app
