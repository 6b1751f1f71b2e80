#pragma once
// The help window: a short manual (HTML in the program's resources) with its
// contents page and a keyword index with a search field.
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace fenrik {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // The contents page.
  void ShowContents();
  // The keyword index, filtered by `keyword` (empty: every keyword).
  void ShowIndex(const QString& keyword);
  // Shows the topic of the keyword at `row` of the filtered index.
  void OpenKeyword(int row);

  QTextBrowser* Browser() const { return browser_; }
  QListWidget* Keywords() const { return keywords_; }
  QLineEdit* Search() const { return search_; }

 private:
  void Filter(const QString& text);
  void ShowOnScreen();

  QTabWidget* tabs_;
  QTextBrowser* browser_;
  QLineEdit* search_;
  QListWidget* keywords_;
  bool placed_ = false;
};

}  // namespace fenrik
