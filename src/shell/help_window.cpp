/*
 * Builds the help window. A splitter holds contents and keyword-index tabs beside a text browser
 * showing the manual from compiled-in resources. Chapters are read from the manual's h2 headings
 * and keywords from a tab-separated file. Each list item stores its anchor under Qt::UserRole, and
 * activating an item points the browser at manual.html#anchor. The search field hides keywords
 * that do not contain its text, and Enter opens the first one still visible. ShowContents and
 * ShowIndex pick a tab and then show the window, which is placed only on its first show.
 */
#include "shell/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "components/window_placement.h"

// The resources of a static library are registered by name.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

namespace fenrik {
namespace {

// The browser's source URL; chapter and keyword anchors are appended after '#'.
const QString kManual = QStringLiteral("qrc:/help/manual.html");

// The manual's chapters in its own order: "<h2><a name="chN">title</a></h2>"
// gives (title, anchor).
QList<QPair<QString, QString>> LoadChapters() {
  QList<QPair<QString, QString>> chapters;
  QFile file(QStringLiteral(":/help/manual.html"));
  if (!file.open(QIODevice::ReadOnly)) return chapters;
  // The pattern is static so it is compiled once. Only anchors beginning with "ch" count, and a
  // heading whose title contains markup does not match.
  static const QRegularExpression heading(QStringLiteral("<h2><a name=\"(ch[^\"]*)\">([^<]*)</a></h2>"));
  QRegularExpressionMatchIterator it = heading.globalMatch(QString::fromUtf8(file.readAll()));
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    // The captures are stored as (title, anchor): group 2 is the title and group 1 is the anchor.
    chapters.append({match.captured(2), match.captured(1)});
  }
  return chapters;
}

// "keyword<TAB>anchor" lines of the index.
QList<QPair<QString, QString>> LoadKeywords() {
  QList<QPair<QString, QString>> keywords;
  QFile file(QStringLiteral(":/help/keywords.txt"));
  if (!file.open(QIODevice::ReadOnly)) return keywords;
  // SkipEmptyParts drops blank lines, including the empty piece after a final newline.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    // tab > 0 rejects lines with no tab and lines that start with one, since those have an empty
    // keyword. Trimming the anchor drops a trailing '\r' left by CRLF lines.
    if (tab > 0) keywords.append({line.left(tab), line.mid(tab + 1).trimmed()});
  }
  return keywords;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  // The resources are registered before LoadKeywords and LoadChapters open ":/help/..." below.
  InitHelpResources();
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Fenrik ヘルプ"));
  resize(720, 520);

  browser_ = new QTextBrowser(this);
  // External links are not passed on to the desktop's browser.
  browser_->setOpenExternalLinks(false);

  tabs_ = new QTabWidget(this);
  // The contents list and the index page are created without a parent; addTab below reparents them
  // into tabs_.
  auto* contents = new QListWidget;
  contents->setObjectName(QStringLiteral("Contents"));
  auto* index_page = new QWidget;
  search_ = new QLineEdit(index_page);
  search_->setPlaceholderText(QStringLiteral("キーワードを入力"));
  keywords_ = new QListWidget(index_page);
  auto* index_layout = new QVBoxLayout(index_page);
  auto* search_label = new QLabel(QStringLiteral("検索するキーワード(&W)"), index_page);
  search_label->setBuddy(search_);  // Alt+W moves to the field; the label shows the letter underlined
  index_layout->addWidget(search_label);
  index_layout->addWidget(search_);
  index_layout->addWidget(keywords_);
  tabs_->addTab(contents, QStringLiteral("目次(&C)"));
  tabs_->addTab(index_page, QStringLiteral("キーワード(&K)"));

  for (const auto& [keyword, anchor] : LoadKeywords()) {
    auto* item = new QListWidgetItem(keyword, keywords_);
    // The anchor is kept on the item for OpenKeyword to read.
    item->setData(Qt::UserRole, anchor);
  }
  // The contents: the manual's chapters, numbered, in the manual's order.
  for (const auto& [title, anchor] : LoadChapters()) {
    auto* item = new QListWidgetItem(title, contents);
    item->setData(Qt::UserRole, anchor);
  }
  connect(contents, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { browser_->setSource(QUrl(kManual + QLatin1Char('#') + item->data(Qt::UserRole).toString())); });
  // A single click is forwarded as an activation, so one click opens a chapter just as activating
  // it does.
  connect(contents, &QListWidget::itemClicked, contents, &QListWidget::itemActivated);
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Filter);
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // Enter opens the first keyword the filter left visible; if none is visible, nothing happens.
    for (int i = 0; i < keywords_->count(); ++i)
      if (!keywords_->item(i)->isHidden()) return OpenKeyword(i);
  });
  connect(keywords_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenKeyword(keywords_->row(item)); });

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  // The browser takes any extra width on resize, and the tabs start at about 220 pixels.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 500});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  browser_->setSource(QUrl(kManual));

  // Escape closes the window, which is a plain top-level widget and not a dialog.
  auto* close_on_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close_on_escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowOnScreen() {
  // The first show places the window over the main window, wholly on its
  // screen; later shows keep where the user put it.
  if (!placed_) {
    PlaceOverOwner(this, parentWidget());
    placed_ = true;
  }
  show();
  raise();
  // raise and activateWindow bring forward a window that is already open behind others.
  activateWindow();
}

void HelpWindow::ShowContents() {
  tabs_->setCurrentIndex(0);
  browser_->setSource(QUrl(kManual));
  browser_->scrollToAnchor(QStringLiteral("top"));
  ShowOnScreen();
}

void HelpWindow::ShowIndex(const QString& keyword) {
  tabs_->setCurrentIndex(1);
  search_->setText(keyword);
  // Filter is called directly so the list matches `keyword` even when the field already held that
  // text and no textChanged is sent.
  Filter(keyword);
  ShowOnScreen();
  search_->setFocus();
}

void HelpWindow::Filter(const QString& text) {
  const QString wanted = text.trimmed();
  for (int i = 0; i < keywords_->count(); ++i)
    keywords_->item(i)->setHidden(!wanted.isEmpty() && !keywords_->item(i)->text().contains(wanted, Qt::CaseInsensitive));
}

void HelpWindow::OpenKeyword(int row) {
  QListWidgetItem* item = keywords_->item(row);
  // A row outside the list gives a null item, and the call does nothing.
  if (item == nullptr) return;
  // Selecting the row keeps the list in step when the keyword is opened from Enter in the search
  // field.
  keywords_->setCurrentItem(item);
  browser_->setSource(QUrl(kManual + QLatin1Char('#') + item->data(Qt::UserRole).toString()));
}

}  // namespace fenrik
