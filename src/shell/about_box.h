#pragma once
// TAboutBox, the version window.
#include <QDialog>

namespace fenrik {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

// The application icon, drawn (no image files needed).
QIcon ApplicationIcon();

}  // namespace fenrik
