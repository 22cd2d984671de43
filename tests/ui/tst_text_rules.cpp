// The window's text rules: the application title cut from the program
// file's name, the German message of each arithmetic fault and the error box
// text made from a message, and the 8-bit text that the number reader is
// given for what the user typed.
#include <QTest>

#include "app/application_title.h"
#include "ui/error_box_text.h"
#include "ui/windows1252.h"

using app::ApplicationTitle;
using window::ErrorBoxText;
using window::FaultMessage;
using window::ToWindows1252;

Q_DECLARE_METATYPE(calc::FloatFault)

class TextRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void ApplicationTitleOfProgramFile_data();
  void ApplicationTitleOfProgramFile();
  void FaultMessages_data();
  void FaultMessages();
  void ErrorBoxTextEndsInPoint_data();
  void ErrorBoxTextEndsInPoint();
  void Windows1252Bytes_data();
  void Windows1252Bytes();
};

void TextRulesTest::ApplicationTitleOfProgramFile_data() {
  QTest::addColumn<QString>("program_file");
  QTest::addColumn<QString>("title");
  QTest::newRow("cut at the first point") << "ABC.DEF.EXE"
                                          << "Abc";
  QTest::newRow("directory dropped") << "/x/y/Trelvand"
                                     << "Trelvand";
  QTest::newRow("first character kept") << "trelvand.bin"
                                        << "trelvand";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("rest lowered") << "/usr/bin/TRELVAND"
                                << "Trelvand";
  QTest::newRow("point in a directory") << "/opt/x.y/Prog"
                                        << "Prog";
  QTest::newRow("point first") << "/tmp/.Trelvand"
                               << "";
  QTest::newRow("one character") << "/bin/Q.exe"
                                 << "Q";
}

void TextRulesTest::ApplicationTitleOfProgramFile() {
  QFETCH(QString, program_file);
  QFETCH(QString, title);
  QCOMPARE(ApplicationTitle(program_file), title);
}

// The whole text of the error box for each fault the core reports.
void TextRulesTest::FaultMessages_data() {
  QTest::addColumn<calc::FloatFault>("fault");
  QTest::addColumn<QString>("shown");
  QTest::newRow("invalid operation")
      << calc::FloatFault::kInvalidOperation
      << QStringLiteral("Ungültige Gleitkommaoperation.");
  QTest::newRow("division by zero")
      << calc::FloatFault::kDivisionByZero
      << QStringLiteral("Gleitkommadivision durch Null.");
  QTest::newRow("overflow")
      << calc::FloatFault::kOverflow << QStringLiteral("Gleitkommaüberlauf.");
}

void TextRulesTest::FaultMessages() {
  QFETCH(calc::FloatFault, fault);
  QFETCH(QString, shown);
  QCOMPARE(ErrorBoxText(FaultMessage(fault)), shown);
}

void TextRulesTest::ErrorBoxTextEndsInPoint_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("text");
  QTest::newRow("overflow") << QStringLiteral("Gleitkommaüberlauf")
                            << QStringLiteral("Gleitkommaüberlauf.");
  QTest::newRow("division by zero") << "Gleitkommadivision durch Null"
                                    << "Gleitkommadivision durch Null.";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("point") << "a."
                         << "a.";
  QTest::newRow("exclamation mark") << "a!"
                                    << "a!";
  QTest::newRow("blank") << "a "
                         << "a ";
  QTest::newRow("comma") << "a,"
                         << "a,";
  QTest::newRow("hyphen") << "a-"
                          << "a-";
  QTest::newRow("parenthesis") << "(a)"
                               << "(a)";
  QTest::newRow("slash, one above the point") << "a/"
                                              << "a/.";
  QTest::newRow("digit") << "a0"
                         << "a0.";
  QTest::newRow("umlaut") << QStringLiteral("Gerät")
                          << QStringLiteral("Gerät.");
}

void TextRulesTest::ErrorBoxTextEndsInPoint() {
  QFETCH(QString, message);
  QFETCH(QString, text);
  QCOMPARE(ErrorBoxText(message), text);
}

void TextRulesTest::Windows1252Bytes_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("ASCII") << "4k7" << QByteArray("4k7");
  QTest::newRow("empty") << "" << QByteArray();
  QTest::newRow("micro sign")
      << QStringLiteral("100µ") << QByteArray("100\xB5");
  QTest::newRow("Greek mu") << QStringLiteral("5μ") << QByteArray("5?");
  QTest::newRow("umlaut") << QStringLiteral("Kapazität")
                          << QByteArray("Kapazit\xE4t");
  QTest::newRow("euro sign") << QStringLiteral("2€") << QByteArray("2\x80");
  QTest::newRow("en dash") << QStringLiteral("–5")
                           << QByteArray(
                                  "\x96"
                                  "5");
  QTest::newRow("capital Y with diaeresis")
      << QStringLiteral("Ÿ") << QByteArray("\x9F");
  QTest::newRow("no-break space") << QStringLiteral("\u00A05")
                                  << QByteArray(
                                         "\xA0"
                                         "5");
  QTest::newRow("outside the code page")
      << QStringLiteral("1Ā2") << QByteArray("1?2");
  QTest::newRow("outside the basic plane, one byte")
      << QStringLiteral("7\U0001F600k") << QByteArray("7?k");
}

void TextRulesTest::Windows1252Bytes() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(QByteArray::fromStdString(ToWindows1252(text)), bytes);
}

QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_text_rules.moc"
