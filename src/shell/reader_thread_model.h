#pragma once
// The thread tree of one room for the reader: the room's messages in thread
// order (the title tree's order), each row indented by its depth, with its
// number, title, handle, date and comment count. Rows are read from the
// archive's arrays as the view asks for them, so a room of 65,000 messages
// costs nothing to show; deleted messages are greyed.
#include <QAbstractTableModel>
#include <memory>

#include "archive/archive.h"

namespace fenrik {

class ReaderThreadModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNumber, kTitle, kHandle, kDate, kComments, kColumnCount };

  using QAbstractTableModel::QAbstractTableModel;

  // Shows room `room` of `archive` (kNoMessage or a null archive: nothing).
  void SetRoom(std::shared_ptr<const Archive> archive, uint32_t room);
  uint32_t Room() const { return room_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The message (an index into messages()) of a row, or kNoMessage.
  uint32_t MessageAt(int row) const;
  // The row of a message of this room, or -1.
  int RowOf(uint32_t message) const;

 private:
  std::shared_ptr<const Archive> archive_;
  uint32_t room_ = kNoMessage;
  // Row of each message of the room (by its place in the room), built on
  // first use: RowOf() answers in constant time after that.
  mutable std::vector<int> rows_;
};

}  // namespace fenrik
