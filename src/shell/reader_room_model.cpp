/*
 * Lists the archive's rooms for a view, one row each, building every row's text on demand from the
 * shared archive. SetArchive swaps the archive under a model reset, and RoomKey gives the short
 * key used as tooltip and as the kept room.
 */
#include "shell/reader_room_model.h"

#include "components/cp932_qstring.h"

namespace fenrik {
namespace {


}  // namespace

void ReaderRoomModel::SetArchive(std::shared_ptr<const Archive> archive) {
  // A full reset, since both the row count and every row change with the archive.
  beginResetModel();
  archive_ = std::move(archive);
  endResetModel();
}

int ReaderRoomModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !archive_) return 0;
  return static_cast<int>(archive_->rooms().size());
}

QString ReaderRoomModel::RoomKey(const Archive& archive, const ArchiveRoom& room) {
  if (room.unknown) return FromCp932(archive.files()[room.unknown_file].name.text);
  return FromCp932(room.forum) + QLatin1Char(':') + FromCp932(room.number_text);
}

QVariant ReaderRoomModel::data(const QModelIndex& index, int role) const {
  // Rows past the end of rooms() give no data instead of indexing out of range.
  if (!archive_ || !index.isValid() || index.row() >= rowCount()) return {};
  const ArchiveRoom& room = archive_->rooms()[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    // "FSAMPLE 10 雑談 (123)"; an unknown room shows its log's name.
    const QString count = QStringLiteral(" (%1)").arg(room.message_count);
    // An unknown room has no forum or number, so its log file's name stands in their place.
    if (room.unknown)
      return QStringLiteral("会議室不明: ") + FromCp932(archive_->files()[room.unknown_file].name.text) + count;
    return FromCp932(room.forum) + QLatin1Char(' ') + FromCp932(room.number_text) + QLatin1Char(' ') +
           FromCp932(room.name) + count;
  }
  if (role == Qt::ToolTipRole) return RoomKey(*archive_, room);
  return {};
}

}  // namespace fenrik
