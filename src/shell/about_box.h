#pragma once
// TAboutBox, the version window.
#include <QDialog>

namespace fenrik {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

// The application icon: the picture of the installed fenrik.svg, drawn in
// its sizes (no image files needed).
QIcon ApplicationIcon();

}  // namespace fenrik
