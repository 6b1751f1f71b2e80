/*
 * Hands a log's scanned pieces to a callback on the calling thread, either reading and scanning in
 * one loop or through ScanAhead, whose reading thread fills a ring of four slots. That thread
 * publishes piece k by raising ready_, the caller frees a slot by raising taken_, and cancelled_,
 * finished_, read_error_ and failure_ end either side.
 */
#include "logmodel/scanned_pieces.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "logmodel/piece_reader.h"

namespace fenrik {
namespace {

bool ScanOnThisThread(PieceReader& reader, const ScannedPieceFn& on_piece) {
  PieceBuffer buffer;
  LineScanner scanner;
  for (;;) {
    // The same buffer is source and target: the carried line start moves to its front.
    switch (reader.Next(buffer, buffer)) {
      case PieceReader::Result::kPiece:
        on_piece(buffer.view(), scanner.Scan(buffer.view()));
        break;
      case PieceReader::Result::kEnd:
        return true;
      case PieceReader::Result::kError:
        return false;
    }
  }
}

// Pieces in a ring of slots: the reading thread fills slot k % kSlots with
// piece k once the caller has finished with piece k - kSlots; the caller
// takes the pieces in order.
class ScanAhead {
 public:
  explicit ScanAhead(PieceReader& reader) : reader_(reader) {}

  bool Run(const ScannedPieceFn& on_piece) {
    // Started before stop is made, so stop is destroyed first: cancelled_ is set before the join.
    std::jthread thread([this] { ReadAll(); });
    // However this call is left, the reading thread is stopped before it is
    // joined (Stop is destroyed before the thread).
    struct Stop {
      ScanAhead& self;
      ~Stop() {
        {
          std::lock_guard<std::mutex> lock(self.mutex_);
          self.cancelled_ = true;
        }
        self.changed_.notify_all();
      }
    } stop{*this};
    for (size_t k = 0;; ++k) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return ready_ > k || finished_; });
        // The reader ended without piece k: end of file, read error or exception.
        if (ready_ <= k) break;
      }
      // The reader refills this slot with piece k + 4 only once taken_ exceeds k: piece 9
      // overwrites piece 5 once taken_ reaches 6.
      Slot& slot = slots_[k % kSlots];
      on_piece(slot.buffer.view(), slot.lines);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        taken_ = k + 1;
      }
      changed_.notify_all();
    }
    // Reached only after the pieces read before the failure were all handed on.
    if (failure_) std::rethrow_exception(failure_);
    return !read_error_;
  }

 private:
  static constexpr size_t kSlots = 4;
  struct Slot {
    PieceBuffer buffer;
    LineScanner scanner;
    std::span<const ScannedLine> lines;
  };

  void ReadAll() {
    PieceBuffer none;
    PieceBuffer* previous = &none;
    bool error = false;
    try {
      for (size_t k = 0;; ++k) {
        {
          std::unique_lock<std::mutex> lock(mutex_);
          changed_.wait(lock, [&] { return k < taken_ + kSlots || cancelled_; });
          if (cancelled_) break;
        }
        Slot& slot = slots_[k % kSlots];
        // Carries the start of a line cut off at the end of piece k - 1 from that slot to the
        // front of this one.
        const PieceReader::Result result = reader_.Next(*previous, slot.buffer);
        if (result != PieceReader::Result::kPiece) {
          error = result == PieceReader::Result::kError;
          break;
        }
        slot.lines = slot.scanner.Scan(slot.buffer.view());
        previous = &slot.buffer;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          ready_ = k + 1;
        }
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      read_error_ = error;
      // Set on every exit so the caller never waits for a piece that will not come.
      finished_ = true;
    }
    changed_.notify_all();
  }

  PieceReader& reader_;
  std::array<Slot, kSlots> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t ready_ = 0;   // pieces the reading thread has finished
  size_t taken_ = 0;   // pieces the caller has finished
  bool finished_ = false;
  bool cancelled_ = false;
  bool read_error_ = false;
  std::exception_ptr failure_;
};

}  // namespace

bool ForEachScannedLogPiece(const std::string& path, const ScannedPieceFn& on_piece, size_t threaded_from,
                            FileSystem& fs) {
  LogInput input(fs);
  if (!input.Open(path)) return false;
  PieceReader reader(input);
  // A threaded_from of 0 sends every regular file to the second thread.
  if (!input.regular() || input.regular_size() < threaded_from) return ScanOnThisThread(reader, on_piece);
  ScanAhead ahead(reader);
  return ahead.Run(on_piece);
}

}  // namespace fenrik
