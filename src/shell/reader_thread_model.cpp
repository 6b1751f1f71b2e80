/*
 * Turns one room of the archive into table rows in thread order, reading the archive's arrays on
 * each request. SetRoom picks the room and resets the view. MessageAt maps a row to a message
 * index, and RowOf maps back through an inverse table that is built on first need and discarded by
 * the next SetRoom. data formats each column from the message's record, and greys out deleted
 * messages.
 */
#include "shell/reader_thread_model.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

#include "components/cp932_qstring.h"

namespace fenrik {
namespace {


}  // namespace

void ReaderThreadModel::SetRoom(std::shared_ptr<const Archive> archive, uint32_t room) {
  beginResetModel();
  archive_ = std::move(archive);
  // An out-of-range room or a null archive leaves room_ as kNoMessage, which every other method
  // treats as an empty model.
  room_ = archive_ && room < archive_->rooms().size() ? room : kNoMessage;
  // The inverse table belongs to the old room, so it is cleared here and rebuilt by the next
  // RowOf.
  rows_.clear();
  endResetModel();
}

int ReaderThreadModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || room_ == kNoMessage) return 0;
  const ArchiveRoom& room = archive_->rooms()[room_];
  // Without threads the room's messages stand in archive order.
  return static_cast<int>(room.thread_order.empty() ? room.message_count : room.thread_order.size());
}

int ReaderThreadModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

uint32_t ReaderThreadModel::MessageAt(int row) const {
  if (room_ == kNoMessage || row < 0 || row >= rowCount()) return kNoMessage;
  const ArchiveRoom& room = archive_->rooms()[room_];
  // Without a thread order, rows map straight onto the room's contiguous message range.
  if (room.thread_order.empty()) return room.first_message + static_cast<uint32_t>(row);
  return room.thread_order[static_cast<size_t>(row)];
}

int ReaderThreadModel::RowOf(uint32_t message) const {
  if (room_ == kNoMessage) return -1;
  const ArchiveRoom& room = archive_->rooms()[room_];
  // The unsigned subtraction makes this one range check: with first_message 100 and message_count
  // 5, messages 100 to 104 pass and 105 fails.
  if (message < room.first_message || message - room.first_message >= room.message_count) return -1;
  if (room.thread_order.empty()) return static_cast<int>(message - room.first_message);
  if (rows_.empty()) {
    // Any message of the room that thread_order never lists keeps -1, so RowOf reports it as not
    // shown.
    rows_.assign(room.message_count, -1);
    for (size_t row = 0; row < room.thread_order.size(); ++row)
      rows_[room.thread_order[row] - room.first_message] = static_cast<int>(row);
  }
  return rows_[message - room.first_message];
}

QVariant ReaderThreadModel::data(const QModelIndex& index, int role) const {
  // An invalid index or a row MessageAt rejects yields empty data for every role.
  const uint32_t at = index.isValid() ? MessageAt(index.row()) : kNoMessage;
  if (at == kNoMessage) return {};
  const ArchiveMessage& message = archive_->messages()[at];
  const MessageRecord& record = message.record;
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kNumber:
        // Zero-padded to five digits, so 42 shows as 00042.
        return QStringLiteral("%1").arg(record.Number, 5, 10, QLatin1Char('0'));
      case kTitle:
        // Two blanks per level, as the title tree indents.
        return QString(2 * record.TreeLevel, QLatin1Char(' ')) + FromCp932(archive_->Title(message));
      case kHandle:
        return FromCp932(record.Handle.view());
      case kDate: {
        const DateTime::Parts p = record.PostedAt.parts();
        // The year is cut to two digits by taking it modulo 100, and every field is zero-padded to
        // two places, giving yy/MM/dd hh:mm.
        return QStringLiteral("%1/%2/%3 %4:%5")
            .arg(p.year % 100, 2, 10, QLatin1Char('0'))
            .arg(p.month, 2, 10, QLatin1Char('0'))
            .arg(p.day, 2, 10, QLatin1Char('0'))
            .arg(p.hour, 2, 10, QLatin1Char('0'))
            .arg(p.minute, 2, 10, QLatin1Char('0'));
      }
      case kComments:
        return record.CommentCount;
      default:
        return {};
    }
  }
  // Any kind of deletion takes the palette's disabled text colour.
  if (role == Qt::ForegroundRole && Archive::DeletionOf(message) != Deletion::kNone)
    return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
  // Right-aligned so the numeric columns line up by their last digit.
  if (role == Qt::TextAlignmentRole && (index.column() == kComments || index.column() == kNumber))
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole && index.column() == kTitle) return FromCp932(archive_->Title(message));
  return {};
}

QVariant ReaderThreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the horizontal header's text is given; the vertical header gets nothing.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kNumber: return QStringLiteral("番号");
    case kTitle: return QStringLiteral("題名");
    case kHandle: return QStringLiteral("発言者");
    case kDate: return QStringLiteral("登録日");
    case kComments: return QStringLiteral("CO");
    default: return {};
  }
}

}  // namespace fenrik
