// The reader's model without a window: a list opened once, a list given
// during a load, searches that stream in archive order and drop a stale or
// stopped search's results, and a model that goes while its workers run.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "archive/archive_search.h"
#include "components/cp932_qstring.h"
#include "shell/reader_model.h"
#include "testing/test_paths.h"

using namespace fenrik;

namespace {

std::vector<FileName> Samples() {
  std::vector<FileName> files;
  const QDir dir(QString::fromStdString(fenrik::testing_support::SourceDir() + "/samples"));
  for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    const QString path = dir.filePath(name);
    files.push_back(FileName{QFile::encodeName(path).toStdString(), ToCp932Lossy(path)});
  }
  return files;
}

// Every row the model sends while `spy` records its Found signals.
std::vector<ReaderSearchRow> Rows(const QSignalSpy& spy) {
  std::vector<ReaderSearchRow> rows;
  for (const QList<QVariant>& signal : spy) {
    const auto batch = signal.at(0).value<std::vector<ReaderSearchRow>>();
    rows.insert(rows.end(), batch.begin(), batch.end());
  }
  return rows;
}

SearchQuery Query(const std::string& pattern) {
  SearchQuery query;
  query.pattern = pattern;
  return query;
}

// The messages the core's search finds, in its order.
std::vector<uint32_t> Expected(const Archive& archive, const std::string& pattern) {
  std::vector<uint32_t> messages;
  SearchArchive(archive, Query(pattern), 1, [&](const SearchResult& result) { messages.push_back(result.message); });
  return messages;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<fenrik::ReaderSearchRow>)

class ReaderModelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qRegisterMetaType<std::vector<ReaderSearchRow>>(); }

  void aListIsOpenedOnceAndTheLastListWins() {
    ReaderModel model;
    QSignalSpy started(&model, &ReaderModel::LoadStarted);
    QSignalSpy loaded(&model, &ReaderModel::Loaded);
    const std::vector<FileName> samples = Samples();
    QVERIFY(samples.size() > 1);
    QVERIFY(!model.Search(Query("x")));  // nothing to search yet

    QVERIFY(model.SetLogs(samples, false));
    QVERIFY(model.Loading());
    QVERIFY(loaded.wait(20000));
    QVERIFY(!model.Loading());
    QCOMPARE(model.CurrentArchive()->files().size(), samples.size());
    const Archive* first = model.CurrentArchive().get();

    // The same list reads nothing.
    QVERIFY(!model.SetLogs(samples, false));
    QVERIFY(!model.Loading());
    QCOMPARE(model.CurrentArchive().get(), first);

    // Two lists in a row, the second during the first's load: one archive,
    // of the second list, after two loads.
    started.clear();
    loaded.clear();
    QVERIFY(model.SetLogs({samples[0]}, false));
    QVERIFY(model.SetLogs(samples, true));
    QVERIFY(loaded.wait(20000));
    QTest::qWait(50);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(started.count(), 2);
    QCOMPARE(model.CurrentArchive()->files().size(), samples.size());
  }

  void searchStreamsTheCoresResultsInOrder() {
    ReaderModel model;
    QSignalSpy loaded(&model, &ReaderModel::Loaded);
    model.SetLogs(Samples(), false);
    QVERIFY(loaded.wait(20000));
    const std::string pattern = *ToCp932(QStringLiteral("料理"));
    const std::vector<uint32_t> expected = Expected(*model.CurrentArchive(), pattern);
    QVERIFY(expected.size() > 1);

    QSignalSpy found(&model, &ReaderModel::ResultsFound);
    QSignalSpy finished(&model, &ReaderModel::SearchFinished);
    QVERIFY(model.Search(Query(pattern)));
    QVERIFY(model.Searching());
    QVERIFY(finished.wait(20000));
    QVERIFY(!model.Searching());
    QCOMPARE(finished.count(), 1);
    const std::vector<ReaderSearchRow> rows = Rows(found);
    QCOMPARE(rows.size(), expected.size());
    QCOMPARE(model.Found(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) QCOMPARE(rows[i].message, expected[i]);
    // A row names the room, the number and the title.
    const Archive& archive = *model.CurrentArchive();
    const ArchiveMessage& message = archive.messages()[rows[0].message];
    QVERIFY(rows[0].text.contains(QStringLiteral(" %1 ").arg(message.record.Number, 5, 10, QLatin1Char('0'))));
    QVERIFY(rows[0].text.contains(FromCp932(archive.Title(message))));
  }

  void aNewSearchDropsTheOldOnesResults() {
    ReaderModel model;
    QSignalSpy loaded(&model, &ReaderModel::Loaded);
    model.SetLogs(Samples(), false);
    QVERIFY(loaded.wait(20000));
    const std::string everywhere = " ";  // found in nearly every message
    const std::string pattern = *ToCp932(QStringLiteral("料理"));
    QVERIFY(Expected(*model.CurrentArchive(), everywhere).size() > Expected(*model.CurrentArchive(), pattern).size());

    QSignalSpy found(&model, &ReaderModel::ResultsFound);
    QSignalSpy finished(&model, &ReaderModel::SearchFinished);
    // The first search has ended and sent its results (no event loop ran to
    // deliver them) when the second starts.
    model.Search(Query(everywhere));
    QThread::msleep(500);
    model.Search(Query(pattern));
    QVERIFY(finished.wait(20000));
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
    std::vector<uint32_t> messages;
    for (const ReaderSearchRow& row : Rows(found)) messages.push_back(row.message);
    QCOMPARE(messages, Expected(*model.CurrentArchive(), pattern));
    QCOMPARE(model.Found(), messages.size());

    // Stopped: what it sent is dropped too.
    found.clear();
    finished.clear();
    model.Search(Query(everywhere));
    QThread::msleep(500);
    model.StopSearch();
    QVERIFY(!model.Searching());
    QTest::qWait(100);
    QCOMPARE(found.count(), 0);
    QCOMPARE(finished.count(), 0);
  }

  // The destructor waits for the workers; nothing reaches a model that is gone.
  void goingWhileItsWorkersRun() {
    auto model = std::make_unique<ReaderModel>();
    QSignalSpy loaded(model.get(), &ReaderModel::Loaded);
    model->SetLogs(Samples(), false);
    QVERIFY(loaded.wait(20000));
    model->Search(Query(" "));
    model->SetLogs({Samples()[0]}, false);
    model.reset();
    QTest::qWait(100);
  }
};

QTEST_MAIN(ReaderModelTest)
#include "reader_model_test.moc"
