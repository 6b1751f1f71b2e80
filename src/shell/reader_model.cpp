/*
 * Loads logs into one archive and searches it, each on a worker thread of its own, and hands every
 * result back to this object's thread through queued calls. SetLogs starts a load or queues a
 * newer list behind the one running. StartLoad runs the loader, and FinishLoad either stores the
 * archive or starts the queued list. Search runs a worker that batches rows into AddResults. Load
 * and search generation counters let the UI thread drop anything posted by a stale load or search.
 */
#include "shell/reader_model.h"

#include <QMetaObject>
#include <chrono>

#include "components/cp932_qstring.h"
#include "logmodel/ordered_jobs.h"

namespace fenrik {

// Equal only when the switch matches and the same paths and texts come in the same order, so the
// same files given in another order count as a new list and reload.
bool ReaderModel::Logs::operator==(const Logs& other) const {
  if (delimiter_switch != other.delimiter_switch || files.size() != other.files.size()) return false;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].path != other.files[i].path || files[i].text != other.files[i].text) return false;
  return true;
}

ReaderModel::ReaderModel(QObject* parent) : QObject(parent) {}

ReaderModel::~ReaderModel() {
  // The workers post to this object: they end while it still stands.
  if (search_stop_) search_stop_->store(true);
  if (searcher_.joinable()) searcher_.join();
  if (loader_.joinable()) loader_.join();
}

// ------------------------------------------------------------------ loading

bool ReaderModel::SetLogs(const std::vector<FileName>& files, bool delimiter_switch) {
  Logs logs{files, delimiter_switch};
  // Compared with the last list given, which may still be queued behind a running load rather than
  // loaded.
  if (has_logs_ && logs == logs_) return false;
  logs_ = std::move(logs);
  has_logs_ = true;
  if (loading_) {
    reload_ = true;  // the load under way ends first; then this list is read
    return true;
  }
  StartLoad();
  return true;
}

void ReaderModel::StartLoad() {
  loading_ = true;
  reload_ = false;
  // Each load gets a new number, and FinishLoad ignores a finished load whose number is no longer
  // the latest.
  const uint64_t generation = ++load_generation_;
  emit LoadStarted();
  // StartLoad runs only when no load is in progress, so the previous loader has already posted its
  // archive and this join just reclaims the thread.
  if (loader_.joinable()) loader_.join();
  ArchiveOptions options;
  options.delimiter_switch = logs_.delimiter_switch;
  options.jobs = DefaultJobCount();
  // The file list and options are copied into the worker, so a later SetLogs cannot change what it
  // reads.
  loader_ = std::jthread([this, files = logs_.files, options, generation] {
    auto archive = std::make_shared<const Archive>(OpenArchive(files, options));
    // Queued to this object's thread, so FinishLoad runs on the UI thread, never on the worker.
    QMetaObject::invokeMethod(
        this, [this, archive, generation] { FinishLoad(archive, generation); }, Qt::QueuedConnection);
  });
}

void ReaderModel::FinishLoad(std::shared_ptr<const Archive> archive, uint64_t generation) {
  if (generation != load_generation_) return;
  loading_ = false;
  // A list came during this load: the archive just read is dropped unused and the newer list is
  // read instead, so Loaded fires once, for the last list.
  if (reload_) {
    StartLoad();
    return;
  }
  // A search over the old archive is stopped, and its late batches dropped, before the new archive
  // replaces it.
  StopSearch();
  archive_ = std::move(archive);
  emit Loaded();
}

// ------------------------------------------------------------------- search

QString ReaderModel::ResultText(const Archive& archive, const SearchResult& result) {
  const ArchiveMessage& m = archive.messages()[result.message];
  const ArchiveRoom& room = archive.rooms()[m.room];
  // The row is the room key, the number padded to five digits, then the title: room FSAMPLE:10 and
  // number 42 give "FSAMPLE:10 00042 " followed by the title.
  QString text = (room.unknown ? FromCp932(archive.files()[room.unknown_file].name.text)
                               : FromCp932(room.forum) + QLatin1Char(':') + FromCp932(room.number_text)) +
                 QStringLiteral(" %1 ").arg(m.record.Number, 5, 10, QLatin1Char('0')) + FromCp932(archive.Title(m));
  // Only a first hit in the body adds its line; a first hit in any other field adds nothing.
  if (!result.lines.empty() && result.lines.front().field == kSearchBody)
    text += QStringLiteral("  ") + FromCp932(result.lines.front().line).trimmed();
  return text;
}

void ReaderModel::StopSearch() {
  if (search_stop_) search_stop_->store(true);
  if (searcher_.joinable()) searcher_.join();
  searching_ = false;
  // Bumping the number makes stale every batch the old search has already queued, since each batch
  // carries the number its search started with.
  ++search_generation_;
}

bool ReaderModel::Search(const SearchQuery& query) {
  if (!archive_) return false;
  StopSearch();
  found_ = 0;
  searching_ = true;
  // Read after StopSearch has bumped it: a first search runs as 1, and a second Search makes it 2,
  // so late batches from the first (1) are dropped.
  const uint64_t generation = search_generation_;
  // Each search gets a fresh flag, so the old worker keeps its own flag, already set, after
  // search_stop_ is replaced.
  auto stop = std::make_shared<std::atomic<bool>>(false);
  search_stop_ = stop;
  const int jobs = DefaultJobCount();
  // The worker holds its own reference to the archive, so a reload during the search cannot free
  // it.
  searcher_ = std::jthread([this, archive = archive_, query, jobs, generation, stop] {
    // Results reach the list in batches, a few times a second.
    std::vector<ReaderSearchRow> batch;
    auto last = std::chrono::steady_clock::now();
    // Moves the batch into the queued call and restarts the 200 ms clock, leaving the batch empty
    // for the next rows.
    auto post = [&](bool done) {
      QMetaObject::invokeMethod(
          this,
          [this, generation, rows = std::move(batch), done]() mutable {
            AddResults(generation, std::move(rows), done);
          },
          Qt::QueuedConnection);
      batch.clear();
      last = std::chrono::steady_clock::now();
    };
    SearchArchive(*archive, query, jobs, [&](const SearchResult& result) {
      // After a stop, further results are neither formatted nor queued.
      if (stop->load()) return;
      batch.push_back({result.message, ResultText(*archive, result)});
      // A flush is checked only when a result arrives, so a stretch with no hits sends nothing
      // until the next hit or the end.
      if (std::chrono::steady_clock::now() - last > std::chrono::milliseconds(200)) post(false);
    });
    // The final post is sent even with an empty batch, so SearchFinished follows every search that
    // was not stopped, including one with no hits.
    if (!stop->load()) post(true);
  });
  return true;
}

void ReaderModel::AddResults(uint64_t generation, std::vector<ReaderSearchRow> rows, bool done) {
  // Batches from a stopped or replaced search fail this check and are dropped.
  if (generation != search_generation_) return;
  found_ += rows.size();
  // searching_ turns false before the signals, so a ResultsFound slot can tell the last batch by
  // Searching().
  if (done) searching_ = false;
  emit ResultsFound(rows);
  if (done) emit SearchFinished();
}

}  // namespace fenrik
