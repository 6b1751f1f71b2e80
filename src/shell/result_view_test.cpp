// The result view on its own: selection and copying in read-only mode, the
// switch to the text document of edit mode and back, scrolling, and that the
// read-only view draws the lines as the document view draws them.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <vector>

#include "components/cp932_qstring.h"
#include "shell/result_view.h"

using namespace fenrik;

namespace {

// Turns each test line into the CP932 bytes that AppendLine takes, so the tests write their lines
// as plain QString text.
std::string Cp932(const QString& text) { return *ToCp932(text); }

// A sequence of key presses with their modifiers, sent in order before Ctrl+C; it is a struct so
// that it can fill one data column of the test table.
struct Keys {
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> clicks;
};

}  // namespace

// Registers Keys with the meta-type system, which QTest::addColumn<Keys> and QFETCH need.
Q_DECLARE_METATYPE(Keys)

class ResultViewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ResultView> view_;

  // Appends are batched, so the Flush() at the end is what puts the lines into the view before a
  // test looks at it.
  void Fill(const std::vector<QString>& lines) {
    for (const QString& line : lines) view_->AppendLine(Cp932(line));
    view_->Flush();
  }

 private slots:
  // Each test gets a new 400×200 view, and the clipboard is set to "before" so that a Ctrl+C which
  // copies nothing leaves that text, as the "nothing selected" row expects.
  void init() {
    view_ = std::make_unique<ResultView>();
    view_->resize(400, 200);
    QApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void cleanup() { view_.reset(); }

  void keysSelectAndCtrlCCopies_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("copied");
    const auto s = Qt::ShiftModifier;
    const auto c = Qt::ControlModifier;
    const auto n = Qt::NoModifier;
    QTest::newRow("shift end") << Keys{{{Qt::Key_End, s}}} << QStringLiteral("alpha beta");
    QTest::newRow("shift down") << Keys{{{Qt::Key_Down, s}}} << QStringLiteral("alpha beta\n");
    QTest::newRow("full-width") << Keys{{{Qt::Key_Down, n}, {Qt::Key_Right, s}, {Qt::Key_Right, s}}}
                                << QStringLiteral("漢字");
    QTest::newRow("back over a line end") << Keys{{{Qt::Key_Down, n}, {Qt::Key_Left, s}, {Qt::Key_Left, s}}}
                                          << QStringLiteral("a\n");
    QTest::newRow("last line") << Keys{{{Qt::Key_End, c}, {Qt::Key_Home, s}}} << QStringLiteral("last");
    QTest::newRow("three lines") << Keys{{{Qt::Key_Right, n}, {Qt::Key_End, c | s}}}
                                 << QStringLiteral("lpha beta\n漢字\tｶﾅ\nlast");
    QTest::newRow("select all") << Keys{{{Qt::Key_A, c}}} << QStringLiteral("alpha beta\n漢字\tｶﾅ\nlast");
    QTest::newRow("nothing selected") << Keys{{{Qt::Key_Down, n}}} << QStringLiteral("before");
  }
  // After the copy, Ctrl+X and Ctrl+V are sent in read-only mode, and the full text must come out
  // unchanged.
  void keysSelectAndCtrlCCopies() {
    QFETCH(Keys, keys);
    QFETCH(QString, copied);
    Fill({QStringLiteral("alpha beta"), QStringLiteral("漢字\tｶﾅ"), QStringLiteral("last")});
    for (const auto& [key, modifiers] : keys.clicks) QTest::keyClick(view_.get(), key, modifiers);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // Read-only: cutting and pasting change nothing.
    QTest::keyClick(view_.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(view_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view_->Text(), QStringLiteral("alpha beta\n漢字\tｶﾅ\nlast"));
  }

  void mouseSelectsAndDoubleClickGoesToTheHandler() {
    Fill({QStringLiteral("first line"), QStringLiteral("00114 a title"), QStringLiteral("third")});
    QWidget* viewport = view_->ShownViewport();
    const QRect second = view_->LineRect(1);
    const QRect third = view_->LineRect(2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(2, second.center().y()));
    const QPointF end(viewport->width() - 2, third.center().y());
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 2, third.center().y()));
    QCOMPARE(view_->SelectedText(), QStringLiteral("00114 a title\nthird"));

    std::vector<int> clicked;
    bool handled = true;
    view_->SetLineDoubleClickHandler([&](int line) {
      clicked.push_back(line);
      return handled;
    });
    // Handled: the selection stays as it was.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, second.center().y()));
    // The handler returned true, so the earlier drag selection survives the double click.
    QCOMPARE(clicked, std::vector<int>{1});
    QCOMPARE(view_->SelectedText(), QStringLiteral("00114 a title\nthird"));
    // Not handled: the word under the mouse is selected. Below the last line
    // counts as the last line.
    handled = false;
    // With the handler returning false, the double click at x=2 still calls it, and then it
    // selects the word "00114" under the mouse.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(2, second.center().y()));
    QCOMPARE(view_->SelectedText(), QStringLiteral("00114"));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(2, viewport->height() - 2));
    QCOMPARE(clicked, (std::vector<int>{1, 1, 2}));
  }

  void editModeBuildsTheDocumentAndKeepsItOnlyWhenEdited() {
    Fill({QStringLiteral("one"), QStringLiteral("two")});
    QVERIFY(view_->TextEdit() == nullptr);
    view_->SetReadOnly(false);
    QPlainTextEdit* text = view_->TextEdit();
    QVERIFY(text && !text->isReadOnly());
    QCOMPARE(text->toPlainText(), QStringLiteral("one\ntwo"));
    // Lines appended while editable reach the document.
    view_->AppendLine("three");
    // While the view is editable, LineCount and LineText read the document, which has the appended
    // line.
    QCOMPARE(view_->LineCount(), 3);
    QCOMPARE(view_->LineText(2), QStringLiteral("three"));
    // No edit was made, so going back to read-only drops the document, and the appended line is
    // still there in the store.
    view_->SetReadOnly(true);
    QVERIFY(view_->TextEdit() == nullptr);
    QCOMPARE(view_->Text(), QStringLiteral("one\ntwo\nthree"));

    view_->SetReadOnly(false);
    QTextCursor cursor(view_->TextEdit()->document());
    // Inserting at the start of the document counts as an edit, so the next switch to read-only
    // keeps the document, now read-only itself.
    cursor.insertText(QStringLiteral("edited "));
    view_->SetReadOnly(true);
    QVERIFY(view_->TextEdit() && view_->TextEdit()->isReadOnly());
    QCOMPARE(view_->LineText(0), QStringLiteral("edited one"));
    // The edited line is encoded, and every line gets CR LF after it.
    QCOMPARE(view_->SaveText(), std::string("edited one\r\ntwo\r\nthree\r\n"));
    // A new report in read-only mode drops the edited document.
    view_->Clear();
    QVERIFY(view_->TextEdit() == nullptr);
    view_->AppendLine("new");
    QCOMPARE(view_->SaveText(), std::string("new\r\n"));
    // Cleared while editable, the document stays and starts empty.
    view_->SetReadOnly(false);
    view_->Clear();
    QVERIFY(view_->TextEdit() != nullptr);
    QCOMPARE(view_->LineCount(), 0);
    QCOMPARE(view_->SaveText(), std::string());
  }

  void scrollsToTheCursorAndOverTheWidestLine() {
    std::vector<QString> lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(QStringLiteral("line %1").arg(i));
    lines[500] = QString(60, QChar(0x6F22)) + QStringLiteral("\tend");  // 120 columns, a tab to 128, 3 more
    Fill(lines);
    QScrollBar* down = view_->verticalScrollBar();
    QScrollBar* across = view_->horizontalScrollBar();
    const int half = QFontMetrics(view_->font()).horizontalAdvance(QLatin1Char('M'));
    // The widest line is 131 half-width columns, plus 4 pixels on each side, minus the viewport
    // width.
    QCOMPARE(across->maximum(), 2 * 4 + 131 * half - view_->viewport()->width());
    QTest::keyClick(view_.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(down->value(), down->maximum());
    QVERIFY(view_->viewport()->rect().contains(view_->LineRect(999).center()));
    QCOMPARE(view_->LineAt(view_->LineRect(999).center()), 999);
    QTest::keyClick(view_.get(), Qt::Key_PageUp);
    // PageUp scrolls back by exactly one page step from the bottom.
    QCOMPARE(down->value(), down->maximum() - down->pageStep());
    // The end of the wide line scrolls into view.
    view_->LineRect(500);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, QPoint(2, view_->LineRect(500).center().y()));
    QTest::keyClick(view_.get(), Qt::Key_End);
    QVERIFY(across->value() > 0);
  }

  // The read-only view and the document view of edit mode draw the same
  // pixels: font, margins, line height and tab stops as before.
  void drawsTheLinesAsTheDocumentViewDoes() {
    // The lines mix full-width and half-width kana, tabs and an empty line, the cases where the
    // two views' layouts could differ.
    Fill({QStringLiteral("00001 ABC12345 97/03/01 00:00 発言集計"), QStringLiteral("a\tb\tｶﾅ"), QString(),
          QStringLiteral("～ last")});
    const QImage read_only = view_->grab().toImage();
    view_->SetReadOnly(false);
    view_->TextEdit()->setTextCursor(QTextCursor(view_->TextEdit()->document()));
    const QImage editable = view_->grab().toImage();
    view_->SetReadOnly(true);
    // Comparing the sizes first makes a size mismatch fail on its own, before the pixel
    // comparison.
    QCOMPARE(read_only.size(), editable.size());
    QCOMPARE(read_only, editable);
  }
};

// QTEST_MAIN makes the QApplication that the widgets and the clipboard need.
QTEST_MAIN(ResultViewTest)
#include "result_view_test.moc"
