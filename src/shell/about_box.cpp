#include "shell/about_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "components/window_placement.h"

namespace fenrik {

QIcon ApplicationIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0, 64, 128));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("F"));
  painter.end();
  return QIcon(pixmap);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  auto* product = new QLabel(QStringLiteral("FENRIK NIFTY ログ ユーティリティ"), this);
  product->setObjectName(QStringLiteral("ProductName"));
  auto* version = new QLabel(QStringLiteral("Version ０．１１"), this);
  version->setObjectName(QStringLiteral("Version"));
  auto* comments = new QLabel(QStringLiteral("ＮＩＦＴＹ ＳＥＲＶＥ 会議室ログ 集計＆分析 ツール"), this);
  comments->setObjectName(QStringLiteral("Comments"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(product, 0, 1);
  grid->addWidget(version, 1, 1);
  grid->addWidget(comments, 2, 0, 1, 2);
  grid->addWidget(ok, 3, 0, 1, 2, Qt::AlignHCenter);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // Centred on the main window's screen, its whole frame on it.
  adjustSize();
  PlaceOnOwnersScreen(this, parent);
}

}  // namespace fenrik
