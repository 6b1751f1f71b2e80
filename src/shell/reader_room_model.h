#pragma once
// The reader's forum/room list: one row per room of the archive, read from
// the archive's array as the view asks (no copy of the rooms).
#include <QAbstractListModel>
#include <memory>

#include "archive/archive.h"

namespace fenrik {

class ReaderRoomModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Shows the rooms of `archive` (null: none).
  void SetArchive(std::shared_ptr<const Archive> archive);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // "FSAMPLE:10" of a room, or the log's name for an unknown room (the key
  // the settings keep the last room under).
  static QString RoomKey(const Archive& archive, const ArchiveRoom& room);

 private:
  std::shared_ptr<const Archive> archive_;
};

}  // namespace fenrik
