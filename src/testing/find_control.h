#pragma once
// For the tests: a control or menu item of a window found by its system
// name (its objectName), the way a reader of the window's description names
// it. Only the window's own objects count, not those of the dialogs and
// windows it owns (they reuse the same system names). A missing or doubled
// name ends the test program with a message naming the window, the type
// and the name.
#include <QByteArray>
#include <QGroupBox>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <memory>

namespace fenrik::testing {

// The window an object belongs to: the first window above it, menus
// counted as part of the window whose menu bar holds them.
inline const QObject* OwningWindow(const QObject* object) {
  for (const QObject* above = object->parent(); above != nullptr; above = above->parent()) {
    const auto* widget = qobject_cast<const QWidget*>(above);
    if (widget != nullptr && widget->isWindow() && qobject_cast<const QMenu*>(widget) == nullptr) return widget;
  }
  return nullptr;
}

template <class T>
T* Control(const QObject* window, const char* name) {
  T* found = nullptr;
  int count = 0;
  for (T* candidate : window->findChildren<T*>(QString::fromLatin1(name))) {
    if (OwningWindow(candidate) != window) continue;
    found = candidate;
    ++count;
  }
  if (count != 1) {
    qFatal("%s \"%s\" has %s %s named \"%s\"", window->metaObject()->className(),
           qPrintable(window->objectName()), count == 0 ? "no" : "more than one",
           T::staticMetaObject.className(), name);
  }
  return found;
}

template <class T>
T* Control(const QObject& window, const char* name) {
  return Control<T>(&window, name);
}

template <class T, class Window>
T* Control(const std::unique_ptr<Window>& window, const char* name) {
  return Control<T>(window.get(), name);
}

// The radio items of the group box named `group`, in the order they were
// made: item `index`, and the index of the ticked one (-1 when none is).
template <class Window>
QRadioButton* RadioItem(const Window& window, const char* group, int index) {
  const QList<QRadioButton*> items =
      Control<QGroupBox>(window, group)->template findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  return items.value(index);
}

template <class Window>
int CheckedItem(const Window& window, const char* group) {
  const QList<QRadioButton*> items =
      Control<QGroupBox>(window, group)->template findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

}  // namespace fenrik::testing
