#pragma once
// The main window's option menu items and the period text `Kikan`, and the
// ways the settings file, the menu commands and the options window set and
// read them.
#include <QString>

#include "dialogs/options_dialog.h"
#include "reports/aggregation_period.h"
#include "shell/settings.h"

class QAction;
class QLabel;
class QWidget;

namespace fenrik {

struct StatisticsMenus {
  QAction* SyukeModeC = nullptr;  // "文字数順(&C)"
  QAction* SyukeModeS = nullptr;  // "発言数順(&S)"
  QAction* KikanN = nullptr;      // "しない(&N)"
  QAction* KikanD = nullptr;      // "日付(&D)"
  QAction* KikanM = nullptr;      // "発言番号(&M)"
  QAction* OptD = nullptr;
  QAction* OptM = nullptr;
  QAction* OptH = nullptr;
  QAction* OptW = nullptr;
  QAction* OptMini = nullptr;     // MinimizeWhileRunning
  QAction* OptRest = nullptr;     // RestoreWhenDone
  QAction* NiftyModeN1 = nullptr;
  QAction* BrowseModeB1 = nullptr;
  QAction* NiftyModeN2 = nullptr;
  QAction* BrowseModeB2 = nullptr;
  QLabel* Kikan = nullptr;        // the period text on the window
  QWidget* BitBtn1 = nullptr;     // the run button, whose hint follows OptMini
};

// Ticks one of a pair of radio items and unticks the other.
void TickOne(QAction* ticked, QAction* other);
// Ticks the period item of `mode` (0..2) and unticks the other two; any
// other mode leaves them as they are.
void TickPeriodItem(const StatisticsMenus& menus, int mode);

// Start-up: the ranking order, the period ticks, the graphs, the title
// layouts, and `Kikan` in its start-up form.
void ApplyStartupSettings(const Settings& settings, const StatisticsMenus& menus);
// Shutdown: what the menus hold, into the settings to be written.
void CollectMenuSettings(const StatisticsMenus& menus, Settings& settings);

// "しない(&N)": no period, the stored ranges kept.
void SelectNoPeriod(const StatisticsMenus& menus, AggregationPeriod& period);
// "日付(&D)" / "発言番号(&M)" after OK: the new period, its tick and text.
void ApplyChosenPeriod(const StatisticsMenus& menus, const AggregationPeriod& chosen, AggregationPeriod& period);

// The options window opens from these and applies its result in order.
StatisticsOptions CurrentOptions(const StatisticsMenus& menus, const AggregationPeriod& period);
void ApplyOptions(const StatisticsMenus& menus, const StatisticsOptions& options, AggregationPeriod& period);

}  // namespace fenrik
