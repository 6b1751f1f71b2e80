#pragma once
// A control of a window carries its system name, the name the window's
// description gives it, as its objectName: tests and a reader of the
// description find it by that name, while the C++ member that holds it is
// named for what it holds.
#include <QString>

namespace fenrik {

template <class Control>
Control* Named(Control* control, const char* system_name) {
  control->setObjectName(QString::fromLatin1(system_name));
  return control;
}

}  // namespace fenrik
