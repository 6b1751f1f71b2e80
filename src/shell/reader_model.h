#pragma once
// What the reader window shows, without the window: the ticked logs opened
// as one archive, and searches over it. Both run on a worker thread of their
// own; what they find comes back to this object's thread (the UI thread) as
// signals, in order. A new list or a new search makes the one under way
// stale: its results are dropped, never shown.
//
// Lifetime: the workers post to this object only, and its destructor stops
// and joins them, so nothing arrives after it is gone.
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_search.h"
#include "reports/run_context.h"

namespace fenrik {

// One message a search found, as the result list shows it: its room, number
// and title, and the first body line that holds the pattern.
struct ReaderSearchRow {
  uint32_t message = kNoMessage;  // an index into messages()
  QString text;
};

class ReaderModel : public QObject {
  Q_OBJECT

 public:
  explicit ReaderModel(QObject* parent = nullptr);
  ~ReaderModel() override;

  // Reads these logs (a new list reloads; the same list does nothing). A list
  // given while a load runs is read once that load ends; only the last list
  // is shown. True when a load starts or is queued.
  bool SetLogs(const std::vector<FileName>& files, bool delimiter_switch);
  bool Loading() const { return loading_; }
  // The archive of the last load that ended (null before the first).
  const std::shared_ptr<const Archive>& CurrentArchive() const { return archive_; }

  // Searches the current archive, stopping a search under way. False (and
  // nothing starts) when no archive is open.
  bool Search(const SearchQuery& query);
  // Stops the search under way; its remaining results are dropped.
  void StopSearch();
  bool Searching() const { return searching_; }
  // The results sent so far by the current search.
  size_t Found() const { return found_; }

  // The result list's text of one found message.
  static QString ResultText(const Archive& archive, const SearchResult& result);

 signals:
  // A load begins (SetLogs, or the list queued behind the load that ended).
  void LoadStarted();
  // The archive of the last list is open; a search under way was stopped.
  void Loaded();
  // Results of the current search, in archive order, a few times a second.
  void ResultsFound(const std::vector<ReaderSearchRow>& rows);
  // The current search has ended; every result has been sent.
  void SearchFinished();

 private:
  struct Logs {
    std::vector<FileName> files;
    bool delimiter_switch = false;
    bool operator==(const Logs& other) const;
  };
  void StartLoad();
  void FinishLoad(std::shared_ptr<const Archive> archive, uint64_t generation);
  void AddResults(uint64_t generation, std::vector<ReaderSearchRow> rows, bool done);

  Logs logs_;
  bool has_logs_ = false;
  std::shared_ptr<const Archive> archive_;

  bool loading_ = false;
  bool reload_ = false;  // a list came while loading: read it when the load ends
  uint64_t load_generation_ = 0;
  std::jthread loader_;

  bool searching_ = false;
  uint64_t search_generation_ = 0;
  size_t found_ = 0;
  std::shared_ptr<std::atomic<bool>> search_stop_;
  std::jthread searcher_;
};

}  // namespace fenrik
