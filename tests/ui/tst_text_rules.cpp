// The window's text rules: the application title cut from the program
// file's name. (The messages, the error box's text and the number reader's
// 8-bit text are the window's behaviour's, tested in tests/form.)
#include <QTest>

#include "app/application_title.h"

using app::ApplicationTitle;

class TextRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void ApplicationTitleOfProgramFile_data();
  void ApplicationTitleOfProgramFile();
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

QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_text_rules.moc"
