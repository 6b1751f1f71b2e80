/*
 * Builds the version dialog and the application icon without any image files. FullWidthVersion
 * rewrites the build's version string in full-width digits and points for the version label.
 * DrawIcon paints the icon as vector shapes on a 256-unit canvas, and ApplicationIcon collects it
 * at seven sizes; the dialog takes its 32-pixel picture from that icon. The dialog puts its labels
 * and OK button in a fixed-size grid, sizes itself, and only then places itself relative to its
 * parent.
 */
#include "shell/about_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <string_view>

#include "components/window_placement.h"
#include "version.h"

namespace fenrik {

namespace {

// The version as the box shows it, in full-width digits and point: "０．１１".
QString FullWidthVersion() {
  QString text;
  // Each ASCII digit becomes U+FF10 plus its value and '.' becomes U+FF0E, and every other
  // character is kept, so "1.2" becomes "１．２".
  for (const char c : std::string_view(FENRIK_VERSION))
    text += (c >= '0' && c <= '9') ? QChar(0xFF10 + (c - '0')) : c == '.' ? QChar(0xFF0E) : QChar(c);
  return text;
}

// The icon of data/icons/fenrik.svg (a log page with a bar graph of posts),
// drawn on a 256-unit canvas scaled to the pixmap.
QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  // The transparent fill keeps the corners outside the rounded tile see-through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // After this scale every coordinate below is in 256-unit space; at size 32 one unit is an eighth
  // of a pixel.
  painter.scale(size / 256.0, size / 256.0);
  painter.setPen(Qt::NoPen);
  QLinearGradient tile(0, 8, 0, 248);
  tile.setColorAt(0, QColor(0x1b, 0x5c, 0x9e));
  tile.setColorAt(1, QColor(0x00, 0x33, 0x66));
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
  painter.setBrush(Qt::white);
  // The page is a white pentagon with its top-right corner cut from (162,36) to (200,74), and the
  // next polygon fills that corner as a fold.
  painter.drawPolygon(QPolygonF({{60, 36}, {162, 36}, {200, 74}, {200, 220}, {60, 220}}));
  painter.setBrush(QColor(0xb9, 0xcd, 0xe3));
  painter.drawPolygon(QPolygonF({{162, 36}, {162, 74}, {200, 74}}));
  painter.setBrush(QColor(0x1b, 0x5c, 0x9e));
  painter.drawRoundedRect(QRectF(76, 56, 70, 10), 3, 3);
  painter.setBrush(QColor(0x8a, 0xa6, 0xc4));
  for (const QRectF& line : {QRectF(76, 78, 98, 6), QRectF(76, 92, 110, 6), QRectF(76, 106, 84, 6)})
    painter.drawRoundedRect(line, 3, 3);
  for (const QRectF& bar : {QRectF(80, 172, 18, 32), QRectF(106, 140, 18, 64), QRectF(132, 156, 18, 48),
                            QRectF(158, 124, 18, 80)}) {
    // Each bar gets its own gradient over its own height, so short and tall bars both show the
    // full colour range.
    QLinearGradient orange(0, bar.top(), 0, bar.bottom());
    orange.setColorAt(0, QColor(0xff, 0xb2, 0x3e));
    orange.setColorAt(1, QColor(0xe8, 0x73, 0x1a));
    painter.setBrush(orange);
    painter.drawRoundedRect(bar, 2, 2);
  }
  painter.setBrush(QColor(0x00, 0x33, 0x66));
  // The baseline is painted after the bars so it covers their feet: every bar ends at y 204, and
  // the line spans 204 to 208.
  painter.drawRect(QRectF(74, 204, 110, 4));
  // Painting must end before the pixmap is handed back.
  painter.end();
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  // Adding one pixmap per size lets QIcon use an exact drawing at each of these sizes instead of
  // scaling a single one.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(DrawIcon(size));
  return icon;
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  auto* product = new QLabel(QStringLiteral("FENRIK NIFTY ログ ユーティリティ"), this);
  product->setObjectName(QStringLiteral("ProductName"));
  auto* version = new QLabel(QStringLiteral("Version ") + FullWidthVersion(), this);
  version->setObjectName(QStringLiteral("Version"));
  auto* comments = new QLabel(QStringLiteral("ＮＩＦＴＹ ＳＥＲＶＥ 会議室ログ 集計＆分析 ツール"), this);
  comments->setObjectName(QStringLiteral("Comments"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  // As the default button, OK is pressed by Enter, which accepts the dialog.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  // The icon spans rows 0 and 1 beside the product and version labels, and the comments and the
  // button span both columns below them.
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(product, 0, 1);
  grid->addWidget(version, 1, 1);
  grid->addWidget(comments, 2, 0, 1, 2);
  grid->addWidget(ok, 3, 0, 1, 2, Qt::AlignHCenter);
  // SetFixedSize pins the dialog to the layout's size hint, so the user cannot resize it.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Centred on the main window's screen, its whole frame on it.
  adjustSize();
  // Placement comes after adjustSize so that it works with the dialog's final frame size.
  PlaceOnOwnersScreen(this, parent);
}

}  // namespace fenrik
