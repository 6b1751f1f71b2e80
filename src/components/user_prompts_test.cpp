// Qt's message boxes and file dialogs as the user meets them: the
// application title on message boxes, Qt's own texts in Japanese, and a
// typed path taken on one Return.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "components/japanese_desktop.h"
#include "components/user_prompts.h"

using namespace fenrik;

namespace {

// Runs `step` on the first modal window once it is up (the caller is blocked
// in the window's exec() meanwhile).
void WhenModalOpens(std::function<void(QWidget*)> step) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    step(modal);
  });
  poll->start();
}

const QString kAppTitle = QStringLiteral("FENRIK 発言集計/タイトルリスト作成 ");

}  // namespace

class UserPromptsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(InstallQtJapaneseTranslations(*qApp), "qtbase_ja.qm not installed"); }

  void messageBoxesCarryTheApplicationTitle_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("message") << 0;
    QTest::newRow("fixed pitch") << 1;
    QTest::newRow("error") << 2;
  }
  void messageBoxesCarryTheApplicationTitle() {
    QFETCH(int, kind);
    QString title = kAppTitle;
    QtUserPrompts prompts([&title] { return title; });
    QString seen;
    QString button;
    WhenModalOpens([&](QWidget* box) {
      seen = box->windowTitle();
      if (auto* ok = box->findChild<QDialogButtonBox*>()) button = ok->buttons().value(0)->text();
      static_cast<QDialog*>(box)->accept();
    });
    const QString text = QStringLiteral("集計対象がチェックされていません");
    if (kind == 0) prompts.ShowMessage(nullptr, text);
    if (kind == 1) prompts.ShowFixedPitchMessage(nullptr, text);
    if (kind == 2) prompts.ShowError(nullptr, text);
    QCOMPARE(seen, kAppTitle);
    QVERIFY(!button.isEmpty());
  }

  // The title is read when the box opens: the window changes it while it runs.
  void titleFollowsTheWindow() {
    QString title = kAppTitle;
    QtUserPrompts prompts([&title] { return title; });
    title = QStringLiteral("Fenrik 集計完了！");
    QString seen;
    WhenModalOpens([&](QWidget* box) {
      seen = box->windowTitle();
      static_cast<QDialog*>(box)->accept();
    });
    prompts.ShowMessage(nullptr, QStringLiteral("x"));
    QCOMPARE(seen, QStringLiteral("Fenrik 集計完了！"));
  }

  // The open dialog speaks Japanese and takes a typed full path on one
  // Return, even with the completion list showing names that begin alike.
  void openDialogTakesATypedPathOnOneReturn() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char* name : {"FORUM.LOG", "FORUM2.LOG", "FORUM3.LOG"}) {
      QFile file(folder.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QtUserPrompts prompts([] { return kAppTitle; });
    FileDialogRequest request;
    request.title = QStringLiteral("ﾛｸﾞﾌｧｲﾙの選択");
    request.filters = {QStringLiteral("LOGﾌｧｲﾙ(*.LOG)"), QStringLiteral("全てのﾌｧｲﾙ(*)")};
    request.default_suffixes = {QString(), QString()};
    request.directory = folder.path();
    QStringList buttons;
    int returns = 0;
    bool still_open = false;
    WhenModalOpens([&](QWidget* dialog) {
      for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons()) buttons << button->text();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setFocus();
      QTest::keyClicks(name, folder.filePath(QStringLiteral("FORUM.LOG")));
      QWidget* popup = QApplication::activePopupWidget();
      QTest::keyClick(popup != nullptr ? popup : name, Qt::Key_Return);
      ++returns;
      // A dialog still open after that Return is a failure; end it.
      QTimer::singleShot(3000, dialog, [&still_open, dialog] {
        if (dialog->isVisible()) {
          still_open = true;
          static_cast<QDialog*>(dialog)->reject();
        }
      });
    });
    const QString chosen = prompts.GetOpenFileName(nullptr, request);
    QVERIFY(!still_open);
    QCOMPARE(returns, 1);
    QCOMPARE(chosen, folder.filePath(QStringLiteral("FORUM.LOG")));
    QVERIFY2(!buttons.contains(QStringLiteral("&Open")) && !buttons.contains(QStringLiteral("Cancel")),
             qPrintable(buttons.join(QLatin1Char(' '))));
    QVERIFY(buttons.contains(QStringLiteral("キャンセル")));
  }
};

QTEST_MAIN(UserPromptsTest)
#include "user_prompts_test.moc"
