// The reader window: the samples opened, walked with the newsreader keys,
// searched; the lazy thread tree over a room of 65,000 messages; the report
// rows that open it; its settings section.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>

#include "archive/archive_search.h"
#include "components/cp932_qstring.h"
#include "logmodel/cp932.h"
#include "shell/main_window.h"
#include "shell/reader_room_model.h"
#include "shell/reader_thread_model.h"
#include "shell/reader_window.h"
#include "shell/report_line_target.h"
#include "shell/result_view.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"
#include "testing/test_paths.h"

using namespace fenrik;
using fenrik::testing::Control;

namespace {

// Converts to CP932 bytes. The result is dereferenced without a check, so callers pass only text
// that converts; the emoji case in the search test goes through the window instead.
std::string Cp932(const QString& text) { return *ToCp932(text); }

// A FileName holds the path twice: in the file system's encoding from QFile::encodeName, and in
// CP932.
FileName Log(const QString& path) { return FileName{QFile::encodeName(path).toStdString(), Cp932(path)}; }

// Every *.log in the source tree's samples directory, sorted by name, so the file order and
// indices such as files()[1] stay the same from run to run.
std::vector<FileName> Samples() {
  std::vector<FileName> files;
  const QDir dir(QString::fromStdString(fenrik::testing_support::SourceDir() + "/samples"));
  for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
    files.push_back(Log(dir.filePath(name)));
  return files;
}

// Opens `files` in the reader and waits for the load to end.
void Load(ReaderWindow& reader, const std::vector<FileName>& files) {
  // The spy is attached before SetLogs so that a Loaded emitted during the call is not missed.
  QSignalSpy loaded(&reader, &ReaderWindow::Loaded);
  reader.SetLogs(files, false);
  // QVERIFY returns only from this helper. After a recorded failure the calling test goes on, and
  // its next access to CurrentArchive() may find no archive.
  QVERIFY(loaded.wait(20000));
  QVERIFY(!reader.Loading());
}

// Scans the rooms in order and compares each room's RoomKey, such as "FOLDPC:2". Returns
// kNoMessage, used here as a not-found value, when no room matches.
uint32_t RoomNamed(const ReaderWindow& reader, const QString& key) {
  const Archive& archive = *reader.CurrentArchive();
  for (uint32_t r = 0; r < archive.rooms().size(); ++r)
    if (ReaderRoomModel::RoomKey(archive, archive.rooms()[r]) == key) return r;
  return kNoMessage;
}

// The reader's controls, found by their names.
QListView* Rooms(const ReaderWindow& reader) { return Control<QListView>(reader, "RoomList"); }
// Each lookup goes by the object name the window gives its control, so renaming a control in
// BuildControls breaks these helpers.
QLineEdit* SearchBox(const ReaderWindow& reader) { return Control<QLineEdit>(reader, "SearchField"); }
QListWidget* Results(const ReaderWindow& reader) { return Control<QListWidget>(reader, "SearchResults"); }
QTreeView* Tree(const ReaderWindow& reader) { return Control<QTreeView>(reader, "ThreadTree"); }
QPlainTextEdit* Pane(const ReaderWindow& reader) { return Control<QPlainTextEdit>(reader, "MessagePane"); }
QLabel* Status(const ReaderWindow& reader) { return Control<QLabel>(reader, "ReaderStatus"); }
QSplitter* Splitter(const ReaderWindow& reader) { return Control<QSplitter>(reader, "MainSplitter"); }

// Valid only after a load has put a message on show. While CurrentMessage() is kNoMessage the
// index would fall outside messages().
const ArchiveMessage& Current(const ReaderWindow& reader) {
  return reader.CurrentArchive()->messages()[reader.CurrentMessage()];
}

// A room of `count` messages: every tenth starts a thread, the others answer
// the message before them.
std::string BigRoom(int count) {
  // One header line, so the whole text becomes a single room.
  std::string text = Cp932(QStringLiteral("- FBIG MES(1):大部屋 98/04/01 -\r\n"));
  const std::string comment = Cp932(QStringLiteral("へのコメント"));
  // 160 bytes is more than the widest formatted line needs; snprintf truncates rather than
  // overruns.
  char line[160];
  for (int n = 1; n <= count; ++n) {
    // For n = 11 with count 65000 this gives "00011/65000 ABC00011  handle11         Title 11".
    // The handle number is n % 97, which is why row 10 later reads "handle11".
    std::snprintf(line, sizeof line, "%05d/%05d ABC%05d  handle%-10d Title %d\r\n", n, count, n % 100000, n % 97, n);
    text += line;
    // The date comes from n: month 1 + n/6000 % 12, day 1 + n/200 % 28, hour n/60 % 24, minute n %
    // 60. For n = 1 that is 98/01/01 00:01.
    std::snprintf(line, sizeof line, "(12)   98/%02d/%02d %02d:%02d", 1 + n / 6000 % 12, 1 + n / 200 % 28,
                  n / 60 % 24, n % 60);
    text += line;
    // Messages 1, 11, 21 and so on start threads. Every other message names n − 1 on its date
    // line, so each thread is a chain ten deep: 2 answers 1, 3 answers 2, up to 10.
    if (n % 10 != 1) {
      std::snprintf(line, sizeof line, "  %05d", n - 1);
      text += line + comment;
    }
    // The reply marker stays on the date line because no line break comes before it; the break and
    // the one-line body follow here.
    text += "\r\nbody line\r\n";
  }
  return text;
}

}  // namespace

class ReaderWindowTest : public QObject {
  Q_OBJECT

 private:
  // Holds the files the tests make and the XDG directories. It is removed when the test object is
  // destroyed.
  QTemporaryDir dir_;

  // Writes `content` under the temporary directory. qFatal ends the whole run if the file cannot
  // be made. The QFile closes when the function returns, so the bytes are on disk before the
  // caller reads them.
  QString MakeFile(const QString& name, const QByteArray& content) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
    file.write(content);
    return path;
  }

 private slots:
  // Runs once before the first test. Pointing the XDG config and runtime directories into the
  // temporary directory keeps any Qt settings of the run away from the user's own.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("runtime")).toUtf8());
  }

  void samplesOpenByRoomAndWalkWithTheKeys() {
    // An empty settings path: nothing is read from or written to FENRIK.INI.
    ReaderWindow reader("");
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    Load(reader, Samples());
    QCOMPARE(reader.windowTitle(), QStringLiteral("ログを読む"));
    const Archive& archive = *reader.CurrentArchive();
    QCOMPARE(Rooms(reader)->model()->rowCount(), static_cast<int>(archive.rooms().size()));
    // The checks below need at least three rooms in the samples.
    QVERIFY(archive.rooms().size() >= 3);

    // Picking a room shows its tree and its first message in thread order.
    const uint32_t room = RoomNamed(reader, QStringLiteral("FOLDPC:2"));
    QVERIFY(room != kNoMessage);
    // Sets the list's current index rather than calling SelectRoom, so the room list's own
    // selection handling is what shows the tree.
    Rooms(reader)->setCurrentIndex(Rooms(reader)->model()->index(static_cast<int>(room), 0));
    QCOMPARE(reader.CurrentRoom(), room);
    QCOMPARE(Tree(reader)->model()->rowCount(), static_cast<int>(archive.rooms()[room].thread_order.size()));
    // Picking a room opens the first message in thread order; in the samples that is 00101.
    QCOMPARE(reader.CurrentMessage(), archive.rooms()[room].thread_order[0]);
    QCOMPARE(Current(reader).record.Number, 101);
    // The pane: the header and date lines as captured, then the body.
    const QString pane = reader.PaneText();
    QVERIFY(pane.startsWith(FromCp932(archive.HeaderLine(Current(reader).source)).trimmed()));
    QVERIFY(pane.contains(FromCp932(archive.DateLine(Current(reader).source)).trimmed()));

    // N, P along the tree; Enter to the first comment; B back to what it answers.
    Tree(reader)->setFocus();
    const std::vector<uint32_t>& order = archive.rooms()[room].thread_order;
    QTest::keyClick(Tree(reader), Qt::Key_N);
    QCOMPARE(reader.CurrentMessage(), order[1]);
    QTest::keyClick(Tree(reader), Qt::Key_N);
    QCOMPARE(reader.CurrentMessage(), order[2]);
    QTest::keyClick(Tree(reader), Qt::Key_P);
    QCOMPARE(reader.CurrentMessage(), order[1]);
    // B goes to the message the current one answers.
    QTest::keyClick(Pane(reader), Qt::Key_B);  // 102 answers 101
    QCOMPARE(Current(reader).record.Number, 101);
    QTest::keyClick(Pane(reader), Qt::Key_B);  // a thread's start has nothing to go back to
    QCOMPARE(Current(reader).record.Number, 101);
    // Enter goes to the first comment: 00102, whose parent is the thread's first row.
    QTest::keyClick(Pane(reader), Qt::Key_Return);
    QCOMPARE(Current(reader).record.Number, 102);
    QCOMPARE(Current(reader).parent, order[0]);
    // 00106 has no comment: Enter stays.
    reader.OpenMessage(archive.Find(room, 106));
    QTest::keyClick(Pane(reader), Qt::Key_Return);
    QCOMPARE(Current(reader).record.Number, 106);
    // B from deep in a thread: 00114 answers 00111.
    reader.OpenMessage(archive.Find(room, 114));
    QTest::keyClick(Pane(reader), Qt::Key_B);
    QCOMPARE(Current(reader).record.Number, 111);
    // The tree's current row follows.
    const auto* model = static_cast<const ReaderThreadModel*>(Tree(reader)->model());
    QCOMPARE(model->MessageAt(Tree(reader)->currentIndex().row()), reader.CurrentMessage());
    // P at the first row and N at the last stay.
    reader.OpenMessage(order.front());
    QTest::keyClick(Pane(reader), Qt::Key_P);
    QCOMPARE(reader.CurrentMessage(), order.front());
    reader.OpenMessage(order.back());
    QTest::keyClick(Pane(reader), Qt::Key_N);
    QCOMPARE(reader.CurrentMessage(), order.back());
  }

  void spacePagesDownThenGoesToTheNextMessage() {
    // One long message: Space scrolls it first, then moves on.
    std::string log = Cp932(QStringLiteral("- FSP MES(1):長文 98/04/01 -\r\n"
                                           "00001/00002 AAA00001  長い人           長い発言\r\n"
                                           "(12)   98/04/01 10:00\r\n"));
    // 200 body lines make the pane scroll in a 500-pixel-high window, which the scrollbar check
    // below needs.
    for (int i = 0; i < 200; ++i) log += "line " + std::to_string(i) + "\r\n";
    log += Cp932(QStringLiteral("00002/00002 BBB00002  次の人           次の発言\r\n(12)   98/04/01 11:00\r\n短い\r\n"));
    ReaderWindow reader("");
    reader.resize(800, 500);
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    Load(reader, {Log(MakeFile(QStringLiteral("long.log"), QByteArray::fromStdString(log)))});
    QCOMPARE(Current(reader).record.Number, 1);
    QScrollBar* bar = Pane(reader)->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QTest::keyClick(Pane(reader), Qt::Key_Space);
    QCOMPARE(Current(reader).record.Number, 1);
    // The first Space only scrolls; the message stays 00001.
    QVERIFY(bar->value() > 0);
    int presses = 0;
    while (Current(reader).record.Number == 1 && presses++ < 100) QTest::keyClick(Pane(reader), Qt::Key_Space);
    QCOMPARE(Current(reader).record.Number, 2);
    // More than one extra press shows that Space paged down several times before moving to 00002.
    QVERIFY(presses > 1);
    QVERIFY(reader.PaneText().contains(QStringLiteral("短い")));
  }

  void searchStreamsResultsAndEnterOpensOne() {
    ReaderWindow reader("");
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    // Made active so that the Ctrl+F shortcut is delivered; shortcuts fire only in the active
    // window.
    QApplication::setActiveWindow(&reader);
    Load(reader, Samples());
    Tree(reader)->setFocus();
    QTest::keyClick(&reader, Qt::Key_F, Qt::ControlModifier);
    // QTRY_COMPARE polls, because the focus change may arrive through the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(SearchBox(reader)));

    QSignalSpy done(&reader, &ReaderWindow::SearchDone);
    // Set directly: Japanese text cannot be typed as single key events.
    SearchBox(reader)->setText(QStringLiteral("料理"));  // typed by an input method
    QTest::keyClick(SearchBox(reader), Qt::Key_Return);
    QVERIFY(done.wait(20000));
    // The same messages as the core's search, in the same order.
    std::vector<uint32_t> expected;
    // The core's search over the same archive gives the expected list, collected through the
    // callback in the order of its calls.
    SearchQuery query;
    query.pattern = Cp932(QStringLiteral("料理"));
    SearchArchive(*reader.CurrentArchive(), query, 1,
                  [&](const SearchResult& result) { expected.push_back(result.message); });
    QVERIFY(expected.size() > 1);
    QCOMPARE(Results(reader)->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < Results(reader)->count(); ++i)
      QCOMPARE(Results(reader)->item(i)->data(Qt::UserRole).toUInt(), expected[static_cast<size_t>(i)]);
    QVERIFY(Status(reader)->text().contains(QStringLiteral("%1 件見つかりました").arg(expected.size())));

    // Enter on the last result opens it, in its room and its row.
    Results(reader)->setFocus();
    Results(reader)->setCurrentRow(Results(reader)->count() - 1);
    QTest::keyClick(Results(reader), Qt::Key_Return);
    QCOMPARE(reader.CurrentMessage(), expected.back());
    QCOMPARE(reader.CurrentRoom(), Current(reader).room);
    QVERIFY(reader.PaneText().contains(QStringLiteral("料理")));

    // Nothing found says so; a pattern with a character Shift-JIS lacks is refused.
    SearchBox(reader)->setText(QStringLiteral("存在しない文字列ｘｙｚ"));
    // Called directly rather than through Return; the outcome is the same.
    reader.StartSearch();
    QVERIFY(done.wait(20000));
    QCOMPARE(Results(reader)->count(), 0);
    QVERIFY(Status(reader)->text().contains(QStringLiteral("見つかりません")));
    // An emoji has no Shift-JIS form. The search is refused at once, so Searching() is already
    // false and there is no SearchDone to wait for.
    SearchBox(reader)->setText(QStringLiteral("😀"));
    reader.StartSearch();
    QVERIFY(!reader.Searching());
    QVERIFY(Status(reader)->text().contains(QStringLiteral("Shift-JIS にない文字")));
  }

  void quotedBodyLinesAreDimmedAndLinesKeepTheirWidth() {
    const QString wide = QString(40, QChar(0x3042));  // 80 columns of "あ"
    const std::string log = Cp932(QStringLiteral("- FQ MES(1):引用 98/04/01 -\r\n"
                                                 "00001/00001 AAA00001  ＞で始まる人     ＞題名\r\n"
                                                 "(12)   98/04/01 10:00\r\n"
                                                 "＞全角の引用\r\n"
                                                 ">半角の引用\r\n"
                                                 " ＞字下げは引用ではない\r\n")) +
                          Cp932(wide) + "\r\n";
    ReaderWindow reader("");
    // Narrow enough that the long line would wrap if wrapping were on.
    reader.resize(300, 300);
    Load(reader, {Log(MakeFile(QStringLiteral("quote.log"), QByteArray::fromStdString(log)))});
    const QTextDocument* doc = Pane(reader)->document();
    // Six blocks: header, date, two quotes, the indented line and the long line.
    QCOMPARE(doc->blockCount(), 6);
    auto color = [doc](int block) {
      return doc->findBlockByNumber(block).begin().fragment().charFormat().foreground().color();
    };
    // The header is the baseline colour, even though its handle and title start with ＞.
    const QColor plain = color(0);
    QCOMPARE(color(1), plain);  // the date line
    // Both full-width ＞ and half-width > at a line's start dim the line.
    QVERIFY(color(2) != plain);
    QVERIFY(color(3) != plain);
    // A leading space makes the line plain.
    QCOMPARE(color(4), plain);
    // The long line stays one line: no wrapping in a narrow pane.
    QCOMPARE(doc->findBlockByNumber(5).text(), wide);
    // One layout line means the pane does not wrap.
    QCOMPARE(doc->findBlockByNumber(5).layout()->lineCount(), 1);
  }

  void anUnreadableFileShowsItsMessageAndTheRestOpens() {
    ReaderWindow reader("");
    std::vector<FileName> files = Samples();
    const QString missing = dir_.filePath(QStringLiteral("missing.log"));
    // The missing file goes in second, so it is neither the first nor the last file read. files()
    // keeps the input order, unreadable entries included.
    files.insert(files.begin() + 1, Log(missing));
    Load(reader, files);
    const Archive& archive = *reader.CurrentArchive();
    QCOMPARE(archive.files()[1].opened, false);
    QVERIFY(!archive.files()[1].error.empty());
    // The file's error reaches the status label, converted from CP932.
    QVERIFY(Status(reader)->text().contains(FromCp932(archive.files()[1].error)));
    QVERIFY(RoomNamed(reader, QStringLiteral("FOLDPC:2")) != kNoMessage);
    // The other logs still load, and a message is shown.
    QVERIFY(reader.CurrentMessage() != kNoMessage);
  }

  void aNewListReloadsAndKeepsTheRoom() {
    ReaderWindow reader("");
    const std::vector<FileName> samples = Samples();
    Load(reader, samples);
    reader.SelectRoom(RoomNamed(reader, QStringLiteral("FOLDPC:2")));
    const Archive* first = reader.CurrentArchive();
    // The same list again reads nothing.
    reader.SetLogs(samples, false);
    QVERIFY(!reader.Loading());
    // The pointer is the same, so no new archive was built.
    QCOMPARE(reader.CurrentArchive(), first);
    // Two lists in a row: the second is the one shown.
    QSignalSpy loaded(&reader, &ReaderWindow::Loaded);
    // The second list is handed over before the first load ends. One Loaded is awaited, and the
    // file count below would fail if it came from the one-file list.
    reader.SetLogs({samples[0]}, false);
    reader.SetLogs(samples, true);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(reader.CurrentArchive()->files().size(), samples.size());
    // The room is found again by its key in the new archive, not by its index.
    QCOMPARE(ReaderRoomModel::RoomKey(*reader.CurrentArchive(),
                                      reader.CurrentArchive()->rooms()[reader.CurrentRoom()]),
             QStringLiteral("FOLDPC:2"));
  }

  void theThreadTreeOfABigRoomIsLazy() {
    constexpr int kCount = 65000;
    ArchiveOptions options;
    // Two jobs for opening the archive.
    options.jobs = 2;
    // Built from text in memory; no file is read.
    auto archive = std::make_shared<const Archive>(OpenArchiveFromTexts({{"big.log", BigRoom(kCount)}}, options));
    QCOMPARE(archive->rooms().size(), size_t{1});
    QCOMPARE(archive->rooms()[0].message_count, uint32_t{kCount});

    ReaderThreadModel model;
    QTreeView view;
    // Uniform row heights let the view skip measuring each of the 65,000 rows.
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QElapsedTimer timer;
    timer.start();
    // The timer covers setting the room, the scrolling and the data reads below.
    model.SetRoom(archive, 0);
    // Every message is a row at once, as a flat list in thread order.
    QCOMPARE(model.rowCount(), kCount);
    QApplication::processEvents();
    view.scrollToBottom();
    QApplication::processEvents();
    view.scrollTo(model.index(kCount / 2, 0));
    QApplication::processEvents();
    const uint32_t last = model.MessageAt(kCount - 1);
    QCOMPARE(model.RowOf(last), kCount - 1);
    // Reads column 1 of every 13th row across the whole room.
    for (int row = 0; row < kCount; row += 13) QVERIFY(model.data(model.index(row, 1)).isValid());
    const qint64 elapsed = timer.elapsed();
    qInfo("65,000-message room: shown, scrolled and %d rows read in %lld ms", kCount / 13 + 1, elapsed);
    // The whole sequence must stay under 1.5 seconds.
    QVERIFY2(elapsed < 1500, "the tree of a big room must not stall");

    // Rows in thread order: 00001, then 00002 one level down, ..., then 00011.
    QCOMPARE(model.data(model.index(0, ReaderThreadModel::kNumber)).toString(), QStringLiteral("00001"));
    // Row 1 is 00002, one level down, so its title is indented by two spaces.
    QCOMPARE(model.data(model.index(1, ReaderThreadModel::kTitle)).toString(), QStringLiteral("  Title 2"));
    // Messages 00001 to 00010 fill rows 0 to 9 as one chain, so the next thread's 00011 is row 10.
    QCOMPARE(model.data(model.index(10, ReaderThreadModel::kNumber)).toString(), QStringLiteral("00011"));
    QCOMPARE(model.data(model.index(10, ReaderThreadModel::kHandle)).toString(), QStringLiteral("handle11"));
    QCOMPARE(model.data(model.index(0, ReaderThreadModel::kDate)).toString(), QStringLiteral("98/01/01 00:01"));
    // A row one past the end gives an invalid value.
    QVERIFY(!model.data(model.index(kCount, 0)).isValid());
  }

  void deletedMessagesAreGreyed() {
    ReaderWindow reader("");
    Load(reader, Samples());
    const Archive& archive = *reader.CurrentArchive();
    const uint32_t room = RoomNamed(reader, QStringLiteral("FOLDPC:2"));
    reader.SelectRoom(room);
    auto* model = static_cast<ReaderThreadModel*>(Tree(reader)->model());
    // 00124's body marks it as deleted by the sysop.
    const int deleted = model->RowOf(archive.Find(room, 124));  // （ＳＹＳＯＰ削除）
    const int kept = model->RowOf(archive.Find(room, 116));
    QVERIFY(deleted >= 0 && kept >= 0);
    // Only deleted rows carry a foreground colour; other rows leave it unset and use the view's
    // default.
    QVERIFY(model->data(model->index(deleted, 1), Qt::ForegroundRole).isValid());
    QVERIFY(!model->data(model->index(kept, 1), Qt::ForegroundRole).isValid());
  }

  void reportRowsNameTheirMessage_data() {
    // An empty expected file means the clicked line names no message.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("number");
    const QString list = QStringLiteral("《samples/foldpc.log》");
    const QString digest = QStringLiteral("【samples/foldpc.log ダイジェスト】");
    QTest::newRow("title list") << QStringList{QString(), list, QStringLiteral("番号   ID       登録日      TO     CO 題名"),
                                               QStringLiteral("   102 VRR66740 04/01 21:14 00101   1 Re: 新しい")}
                                << 3 << QStringLiteral("samples/foldpc.log") << 102;
    QTest::newRow("title tree") << QStringList{list, QStringLiteral("     00103 EAH13612 04/01 21:43 00102   0 Re:")}
                                << 1 << QStringLiteral("samples/foldpc.log") << 103;
    QTest::newRow("browse layout") << QStringList{list, QStringLiteral("00101 04/01 DUM34631 のんびり屋  題")} << 1
                                   << QStringLiteral("samples/foldpc.log") << 101;
    QTest::newRow("digest") << QStringList{digest, QStringLiteral("【ルート発言一覧】"),
                                           QStringLiteral("00110 SYK21286 こんぺいとう     おすすめの本")}
                            << 2 << QStringLiteral("samples/foldpc.log") << 110;
    QTest::newRow("the nearest heading") << QStringList{list, QStringLiteral("   1 x"), QStringLiteral("《b.log》"),
                                                        QStringLiteral("   7 y")}
                                         << 3 << QStringLiteral("b.log") << 7;
    // Column headings, counts, rows under a statistics heading, the heading itself and a bare
    // number open nothing.
    QTest::newRow("column heading") << QStringList{list, QStringLiteral("番号   ID       登録日")} << 1 << QString() << 0;
    QTest::newRow("comment count") << QStringList{digest, QStringLiteral("                        コメント数 :   13 件")}
                                   << 1 << QString() << 0;
    QTest::newRow("stats row, no heading")
        << QStringList{QStringLiteral("【発言文字数順集計】"), QStringLiteral("   1  KBB86955  のんびり屋   21,447")} << 1
        << QString() << 0;
    QTest::newRow("heading itself") << QStringList{list} << 0 << QString() << 0;
    QTest::newRow("number alone") << QStringList{list, QStringLiteral("  123")} << 1 << QString() << 0;
  }

  void reportRowsNameTheirMessage() {
    QFETCH(QStringList, lines);
    QFETCH(int, clicked);
    QFETCH(QString, file);
    QFETCH(int, number);
    // The lookup reads lines through the getter. QStringList::value returns an empty string for
    // any index out of range.
    const auto target = ReportLineTargetAt([&lines](int at) { return lines.value(at); }, clicked);
    QCOMPARE(target.has_value(), !file.isEmpty());
    if (!target) return;
    QCOMPARE(target->file, file);
    QCOMPARE(target->number, number);
  }

  void theMainWindowOpensTheReader() {
    FakeUserPrompts prompts;
    MainWindow form(prompts);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The menu item is found by its object name.
    QAction* item = form.findChild<QAction*>(QStringLiteral("Reader1"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("ログを読む(&V)"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    const QDir samples(QString::fromStdString(fenrik::testing_support::SourceDir() + "/samples"));
    for (const QString& name : samples.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
      form.AddLogFile(QDir::current().relativeFilePath(samples.filePath(name)));
    form.TickAllFiles();
    // A title tree over the ticked logs; a double-click on the row of 00114.
    form.RunTitleTree();
    ResultView* view = form.Results();
    // Flushed so that every line of the report can be read and measured.
    view->Flush();
    int row = -1;
    for (int i = 0; i < view->LineCount() && row < 0; ++i)
      if (view->LineText(i).trimmed().startsWith(QStringLiteral("00114 "))) row = i;
    // Row 0 cannot match, since the report opens with a heading line.
    QVERIFY(row > 0);
    const QRect line = view->LineRect(row);
    // The row must be on screen so that the double-click lands on it.
    QVERIFY(view->ShownViewport()->rect().contains(line.center()));
    QTest::mouseDClick(view->ShownViewport(), Qt::LeftButton, {}, QPoint(40, line.center().y()));
    ReaderWindow* reader = form.Reader();
    QVERIFY(reader);
    QVERIFY(reader->isVisible());
    // The reader loads in the background, so the test waits for a shown message and the end of the
    // load.
    QTRY_VERIFY_WITH_TIMEOUT(reader->CurrentMessage() != kNoMessage && !reader->Loading(), 20000);
    QTRY_COMPARE(Current(*reader).record.Number, 114);
    QCOMPARE(ReaderRoomModel::RoomKey(*reader->CurrentArchive(), reader->CurrentArchive()->rooms()[reader->CurrentRoom()]),
             QStringLiteral("FOLDPC:2"));

    // Unticking a log reloads the reader without it.
    QSignalSpy loaded(reader, &ReaderWindow::Loaded);
    // Unticking file 0 hands the reader a shorter list, which reloads it.
    form.SetTicked(0, false);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(reader->CurrentArchive()->files().size(), size_t(form.FileCount() - 1));
    // A row of a statistics report opens nothing.
    form.RunPostStatistics();
    form.Results()->Flush();
    reader->close();
    QVERIFY(!form.OpenReaderAtLine(5));
    QVERIFY(!reader->isVisible());
  }

  void sizeSplittersAndRoomAreKeptInTheirOwnSection() {
    const QString ini = dir_.filePath(QStringLiteral("FENRIK.INI"));
    // Existing sections must survive byte for byte, with CRLF line ends.
    MakeFile(QStringLiteral("FENRIK.INI"), "[POS]\r\nTOP=5\r\n[MINE]\r\nkeep=this\r\n");
    {
      ReaderWindow reader(QFile::encodeName(ini).toStdString());
      reader.resize(700, 450);
      reader.show();
      QVERIFY(QTest::qWaitForWindowExposed(&reader));
      Load(reader, Samples());
      reader.SelectRoom(RoomNamed(reader, QStringLiteral("FSAMPLE:10")));
      Splitter(reader)->setSizes({150, 540});
      reader.close();
    }
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The reader's own section is added after the existing ones, which stay unchanged.
    QVERIFY(text.startsWith("[POS]\r\nTOP=5\r\n[MINE]\r\nkeep=this\r\n[READER]\r\n"));
    QVERIFY(text.contains("ROOM=FSAMPLE:10\r\n"));
    QVERIFY(text.contains("WIDTH=700\r\n"));

    ReaderWindow again(QFile::encodeName(ini).toStdString());
    // The size is restored in the constructor, before show().
    QCOMPARE(again.size(), QSize(700, 450));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // The first splitter width matches the first number saved after SPLITTER=.
    QCOMPARE(Splitter(again)->sizes().value(0), reader_sizes_first(text));
    Load(again, Samples());
    // After a load, the kept room key selects FSAMPLE:10 again.
    QCOMPARE(again.CurrentRoom(), RoomNamed(again, QStringLiteral("FSAMPLE:10")));
  }

  // With FENRIK_READER_BENCH_LOG naming a log: the time from the list handed
  // over to the first room's tree shown.
  void openingTime() {
    const QString path = qEnvironmentVariable("FENRIK_READER_BENCH_LOG");
    // Skipped unless the variable names a log.
    if (path.isEmpty()) QSKIP("FENRIK_READER_BENCH_LOG not set");
    ReaderWindow reader("");
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    QElapsedTimer timer;
    timer.start();
    Load(reader, {Log(path)});
    // repaint() draws at once, so painting the tree and the pane counts in the time.
    Tree(reader)->viewport()->repaint();
    Pane(reader)->viewport()->repaint();
    const qint64 elapsed = timer.elapsed();
    // The archive alone, for comparison: the rest is the window's share.
    ArchiveOptions options;
    // hardware_concurrency() may return 0, hence the minimum of one job.
    options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    timer.restart();
    const Archive alone = OpenArchive({Log(path)}, options);
    const qint64 archive_only = timer.elapsed();
    qInfo("opened %s: %zu messages in %zu rooms; first room shown in %lld ms (the archive alone: %lld ms)",
          qPrintable(path), reader.CurrentArchive()->messages().size(), reader.CurrentArchive()->rooms().size(),
          elapsed, archive_only);
  }

 private:
  // Takes the text after "SPLITTER=", whose 9 characters are skipped, up to the next comma:
  // "SPLITTER=150,540" gives 150. The key must be present.
  static int reader_sizes_first(const QByteArray& ini) {
    const int at = ini.indexOf("SPLITTER=");
    return ini.mid(at + 9, ini.indexOf(',', at) - at - 9).toInt();
  }
};

// Creates the QApplication and runs every private slot in order. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ReaderWindowTest)
#include "reader_window_test.moc"
