/*
 * Carries option state between the settings structs and the menu actions and period label of
 * StatisticsMenus. At start-up ApplyStartupSettings ticks the items from the stored settings, and
 * at shutdown CollectMenuSettings reads them back. The period commands go through SelectNoPeriod
 * and ApplyChosenPeriod, which keep the caller's AggregationPeriod, its tick and its caption in
 * step. The options window is filled from CurrentOptions and its result goes back through
 * ApplyOptions. Every pointer a function uses is dereferenced without a check, except BitBtn1.
 */
#include "shell/statistics_menus.h"

#include <QAction>
#include <QLabel>

#include "dialogs/period_dialog.h"

namespace fenrik {

// Sets both states explicitly, so the pair ends with exactly one item ticked whether or not the
// actions are grouped.
void TickOne(QAction* ticked, QAction* other) {
  ticked->setChecked(true);
  other->setChecked(false);
}

void TickPeriodItem(const StatisticsMenus& menus, int mode) {
  // An out-of-range mode, such as 5, leaves all three period items as they were.
  if (mode < 0 || mode > 2) return;
  menus.KikanN->setChecked(mode == 0);
  menus.KikanD->setChecked(mode == 1);
  menus.KikanM->setChecked(mode == 2);
}

void ApplyStartupSettings(const Settings& settings, const StatisticsMenus& menus) {
  if (settings.by_characters)
    TickOne(menus.SyukeModeC, menus.SyukeModeS);
  else
    TickOne(menus.SyukeModeS, menus.SyukeModeC);
  TickPeriodItem(menus, settings.period.Mode);
  menus.OptD->setChecked(settings.graph_day);
  menus.OptM->setChecked(settings.graph_month);
  menus.OptH->setChecked(settings.graph_hour);
  menus.OptW->setChecked(settings.graph_week);
  if (settings.title_nifty)
    TickOne(menus.NiftyModeN1, menus.BrowseModeB1);
  else
    TickOne(menus.BrowseModeB1, menus.NiftyModeN1);
  if (settings.tree_nifty)
    TickOne(menus.NiftyModeN2, menus.BrowseModeB2);
  else
    TickOne(menus.BrowseModeB2, menus.NiftyModeN2);
  // The label is set whatever the mode, even when the ticks were left alone.
  menus.Kikan->setText(PeriodCaption(settings.period, PeriodTextForm::kStartUp));
}

// Only the ranking order, the four graph flags and the two layouts are read here. The period and
// the OptMini/OptRest items are not.
void CollectMenuSettings(const StatisticsMenus& menus, Settings& settings) {
  settings.by_characters = menus.SyukeModeC->isChecked();
  settings.graph_day = menus.OptD->isChecked();
  settings.graph_month = menus.OptM->isChecked();
  settings.graph_hour = menus.OptH->isChecked();
  settings.graph_week = menus.OptW->isChecked();
  settings.title_nifty = menus.NiftyModeN1->isChecked();
  settings.tree_nifty = menus.NiftyModeN2->isChecked();
}

// Only Mode changes. The stored date and number ranges stay, so a later choice can show them
// again.
void SelectNoPeriod(const StatisticsMenus& menus, AggregationPeriod& period) {
  // Mode 0 needs no range, so empty strings are passed for it.
  menus.Kikan->setText(PeriodCaption(0, {}, {}, PeriodTextForm::kApplied));
  TickPeriodItem(menus, 0);
  period.Mode = 0;
}

void ApplyChosenPeriod(const StatisticsMenus& menus, const AggregationPeriod& chosen, AggregationPeriod& period) {
  // The whole chosen period is copied, including the range pair its mode does not use.
  period = chosen;
  menus.Kikan->setText(PeriodCaption(period, PeriodTextForm::kApplied));
  TickPeriodItem(menus, period.Mode);
}

StatisticsOptions CurrentOptions(const StatisticsMenus& menus, const AggregationPeriod& period) {
  StatisticsOptions options;
  options.by_characters = menus.SyukeModeC->isChecked();
  options.graph_day = menus.OptD->isChecked();
  options.graph_month = menus.OptM->isChecked();
  options.graph_hour = menus.OptH->isChecked();
  options.graph_week = menus.OptW->isChecked();
  // Unlike CollectMenuSettings, the minimize and restore items are included here.
  options.minimize_while_running = menus.OptMini->isChecked();
  options.restore_when_done = menus.OptRest->isChecked();
  options.period = period;
  return options;
}

void ApplyOptions(const StatisticsMenus& menus, const StatisticsOptions& options, AggregationPeriod& period) {
  if (options.by_characters)
    TickOne(menus.SyukeModeC, menus.SyukeModeS);
  else
    TickOne(menus.SyukeModeS, menus.SyukeModeC);
  menus.OptD->setChecked(options.graph_day);
  menus.OptM->setChecked(options.graph_month);
  menus.OptH->setChecked(options.graph_hour);
  menus.OptW->setChecked(options.graph_week);
  menus.OptMini->setChecked(options.minimize_while_running);
  // The run button's hint follows the minimize flag. This is skipped when no button is set.
  if (menus.BitBtn1) SetHint(menus.BitBtn1, RunButtonHint(options.minimize_while_running));
  menus.OptRest->setChecked(options.restore_when_done);
  // Only the range pair for the new mode is copied. For example, mode 2 takes NumFrom/NumTo and
  // keeps DateFrom as previously applied, while mode 0 takes neither pair.
  period.Mode = options.period.Mode;
  if (period.Mode == 1) {
    period.DateFrom = options.period.DateFrom;
    period.DateTo = options.period.DateTo;
  } else if (period.Mode == 2) {
    period.NumFrom = options.period.NumFrom;
    period.NumTo = options.period.NumTo;
  }
  TickPeriodItem(menus, period.Mode);
  // Mirrors the check in TickPeriodItem, so an out-of-range mode changes neither the ticks nor the
  // caption.
  if (period.Mode >= 0 && period.Mode <= 2) menus.Kikan->setText(PeriodCaption(period, PeriodTextForm::kApplied));
}

}  // namespace fenrik
