#include "shell/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

// The resources of a static library are registered by name.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

namespace fenrik {
namespace {

const QString kManual = QStringLiteral("qrc:/help/manual.html");

// "keyword<TAB>anchor" lines of the index.
QList<QPair<QString, QString>> LoadKeywords() {
  QList<QPair<QString, QString>> keywords;
  QFile file(QStringLiteral(":/help/keywords.txt"));
  if (!file.open(QIODevice::ReadOnly)) return keywords;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    if (tab > 0) keywords.append({line.left(tab), line.mid(tab + 1).trimmed()});
  }
  return keywords;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  InitHelpResources();
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Fenrik ヘルプ"));
  resize(720, 520);

  browser_ = new QTextBrowser(this);
  browser_->setOpenExternalLinks(false);

  tabs_ = new QTabWidget(this);
  auto* contents = new QListWidget;
  contents->setObjectName(QStringLiteral("Contents"));
  auto* index_page = new QWidget;
  search_ = new QLineEdit(index_page);
  search_->setPlaceholderText(QStringLiteral("キーワードを入力"));
  keywords_ = new QListWidget(index_page);
  auto* index_layout = new QVBoxLayout(index_page);
  index_layout->addWidget(new QLabel(QStringLiteral("検索するキーワード(&W)"), index_page));
  index_layout->addWidget(search_);
  index_layout->addWidget(keywords_);
  tabs_->addTab(contents, QStringLiteral("目次(&C)"));
  tabs_->addTab(index_page, QStringLiteral("キーワード(&K)"));

  for (const auto& [keyword, anchor] : LoadKeywords()) {
    auto* item = new QListWidgetItem(keyword, keywords_);
    item->setData(Qt::UserRole, anchor);
  }
  // The contents: the manual's chapters, the keywords whose anchor starts a chapter.
  for (int i = 0; i < keywords_->count(); ++i) {
    const QString anchor = keywords_->item(i)->data(Qt::UserRole).toString();
    if (anchor.startsWith(u"ch")) {
      auto* item = new QListWidgetItem(keywords_->item(i)->text(), contents);
      item->setData(Qt::UserRole, anchor);
    }
  }
  contents->sortItems();
  connect(contents, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { browser_->setSource(QUrl(kManual + QLatin1Char('#') + item->data(Qt::UserRole).toString())); });
  connect(contents, &QListWidget::itemClicked, contents, &QListWidget::itemActivated);
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Filter);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < keywords_->count(); ++i)
      if (!keywords_->item(i)->isHidden()) return OpenKeyword(i);
  });
  connect(keywords_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenKeyword(keywords_->row(item)); });

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 500});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  browser_->setSource(QUrl(kManual));
}

void HelpWindow::ShowContents() {
  tabs_->setCurrentIndex(0);
  browser_->setSource(QUrl(kManual));
  browser_->scrollToAnchor(QStringLiteral("top"));
  show();
  raise();
  activateWindow();
}

void HelpWindow::ShowIndex(const QString& keyword) {
  tabs_->setCurrentIndex(1);
  search_->setText(keyword);
  Filter(keyword);
  show();
  raise();
  activateWindow();
  search_->setFocus();
}

void HelpWindow::Filter(const QString& text) {
  const QString wanted = text.trimmed();
  for (int i = 0; i < keywords_->count(); ++i)
    keywords_->item(i)->setHidden(!wanted.isEmpty() && !keywords_->item(i)->text().contains(wanted, Qt::CaseInsensitive));
}

void HelpWindow::OpenKeyword(int row) {
  QListWidgetItem* item = keywords_->item(row);
  if (item == nullptr) return;
  keywords_->setCurrentItem(item);
  browser_->setSource(QUrl(kManual + QLatin1Char('#') + item->data(Qt::UserRole).toString()));
}

}  // namespace fenrik
