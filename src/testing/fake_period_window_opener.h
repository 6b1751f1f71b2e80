#pragma once
// A PeriodWindowOpener for tests: records the presets it was opened with and
// answers from a queue (an empty answer is Cancel).
#include <QList>
#include <QQueue>

#include "dialogs/period_dialog.h"

namespace fenrik {

class FakePeriodWindowOpener : public PeriodWindowOpener {
 public:
  QList<PeriodWindowPresets> opened;
  QQueue<std::optional<PeriodRange>> answers;

  std::optional<PeriodRange> Open(QWidget*, const PeriodWindowPresets& presets) override {
    opened << presets;
    return answers.isEmpty() ? std::nullopt : answers.dequeue();
  }
};

}  // namespace fenrik
