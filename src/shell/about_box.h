#pragma once
// AboutBox, the version window.
#include <QDialog>

namespace fenrik {

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

// The application icon: the picture of the installed fenrik.svg, drawn in
// its sizes (no image files needed).
QIcon ApplicationIcon();

}  // namespace fenrik
