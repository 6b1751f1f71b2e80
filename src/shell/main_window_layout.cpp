// The main window's layout: every control and menu item, created with its
// system name as objectName, its caption, hint and place (every control is
// placed by Place), and connected to the command it runs.
#include "shell/main_window.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>

#include "components/file_drop.h"
#include "components/japanese_desktop.h"
#include "components/named_control.h"
#include "components/widget_hint.h"
#include "shell/result_view.h"

namespace fenrik {
namespace {

// Every control of the client area: its system name (none for the kind's
// radio items) and its place as designed.
template <class Control>
Control* Place(Control* control, const char* name, QRect geometry) {
  // A null name leaves the object name untouched; the kind's radio items are placed this way.
  if (name != nullptr) Named(control, name);
  control->setGeometry(geometry);
  return control;
}

// The run button's hint, one text for each value of minimize_while_running_. BuildControls starts
// with the first text, and SetRunHint switches between the two.
const QString kRunHintNoMinimize = QStringLiteral("集計を実行します(実行中最小化しない)");
const QString kRunHintMinimize = QStringLiteral("集計を実行します(実行中は最小化する)");

}  // namespace

void MainWindow::BuildControls() {
  // The status bar is built first because its height is subtracted from the designed client height
  // below.
  status_bar_ = Named(new QStatusBar(this), "StatusBar1");
  status_bar_->setSizeGripEnabled(true);
  status_bar_->setToolTip(QStringLiteral("ﾋﾝﾄと進行状況の表示"));
  setStatusBar(status_bar_);

  // The designed client area is 632 by 408 with the status bar inside it. The central widget's
  // minimum height is 408 less the bar: a 22-pixel bar leaves 386.
  const int client_width = 632, client_height = 408;
  const int status_height = status_bar_->sizeHint().height();  // the layout settles it
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Client"));
  central->setMinimumSize(client_width, client_height - status_height);
  setCentralWidget(central);

  // The file-list commands, a column left of the list.
  auto button = [central](const char* name, const QString& caption, const QString& hint, QRect geometry) {
    auto* b = Place(new QPushButton(caption, central), name, geometry);
    // Auto-default is off, so taking the focus does not make a button the default one.
    b->setAutoDefault(false);
    SetHint(b, hint);
    return b;
  };
  // The command column starts at x 4 and is 52 wide. Rows 22 high step by 24 from y 6, so the
  // sixth button ends at 126 + 22 = 148, just above the icon buttons at y 152.
  const int bx = 4, bw = 52, bh = 22;
  untick_button_ = button("Button1", QStringLiteral("取消し"), QStringLiteral("選択されているファイルのチェックを取り消し"),
                   QRect(bx, 6, bw, bh));
  tick_all_button_ = button("Button2", QStringLiteral("全選択"), QStringLiteral("全てのファイルをチェック"),
                   QRect(bx, 30, bw, bh));
  untick_all_button_ = button("Button3", QStringLiteral("全消去"), QStringLiteral("全てのファイルのチェックをクリア"),
                   QRect(bx, 54, bw, bh));
  remove_button_ = button("Button4", QStringLiteral("削除"), QStringLiteral("選択されているファイルをリストから削除"),
                   QRect(bx, 78, bw, bh));
  sort_button_ = button("Button5", QStringLiteral("SORT"), QStringLiteral("ﾌｧｲﾙ名順にﾘｽﾄをｿｰﾄ"), QRect(bx, 102, bw, bh));
  remove_all_button_ = button("Button6", QStringLiteral("全削除"), QStringLiteral("ﾘｽﾄから全てのﾌｧｲﾙを削除"),
                   QRect(bx, 126, bw, bh));
  // The two icon buttons share the column. Each is 25 wide, at x 4 and x 31 (bx + 27), so the
  // second ends at 56, the column's right edge.
  open_file_button_ = button("BitBtn7", QString(), QStringLiteral("標準ﾀﾞｲｱﾛｸﾞでﾌｧｲﾙ名を指定してﾛｸﾞﾌｧｲﾙを開く"),
                   QRect(bx, 152, 25, 24));
  open_file_button_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  aircraft_button_ = button("BitBtn5", QString(), QStringLiteral("AirCraft 97 のﾌｫﾙﾀﾞでﾌｧｲﾙを指定"),
                   QRect(bx + 27, 152, 25, 24));
  aircraft_button_->setIcon(style()->standardIcon(QStyle::SP_DirIcon));

  // The list sits right of the column, from x 60 to 390 and from y 6 to 154.
  file_list_ = Place(new QListWidget(central), "CheckListBox1", QRect(60, 6, 330, 148));
  // At most one row is selected, so SelectedIndex always finds the only selected row.
  file_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  file_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Long paths lose their middle rather than their end; the entry's tooltip still shows the whole
  // path.
  file_list_->setTextElideMode(Qt::ElideMiddle);
  file_list_->setFont(JapaneseWindowFont());
  SetHint(file_list_, QStringLiteral("集計するﾛｸﾞﾌｧｲﾙのﾘｽﾄ ： ﾁｪｯｸされたﾌｧｲﾙを集計します。ﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟでも指定できます"));
  // Events of the list pass through this window's eventFilter before the list handles them.
  file_list_->installEventFilter(this);

  // The count label also ends at x 390 and is right-aligned, so its number lines up under the
  // list's right edge.
  file_count_label_ = Place(new QLabel(central), "Label3", QRect(290, 156, 100, 18));
  file_count_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetHint(file_count_label_, QStringLiteral("選択できるﾌｧｲﾙ数"));

  // The kind of work.
  kind_group_ = Place(new QGroupBox(QStringLiteral("種別(&S)"), central), "RadioGroup1", QRect(398, 0, 134, 122));
  kind_buttons_ = new QButtonGroup(this);
  const QStringList kinds = {QStringLiteral("発言集計作成"), QStringLiteral("タイトルリスト作成"),
                             QStringLiteral("タイトルツリー作成"), QStringLiteral("ダイジェスト作成"),
                             QStringLiteral("ログファイルの加工")};
  for (int i = 0; i < kinds.size(); ++i) {
    // Each item is 20 pixels below the last, from y 18. The fifth ends at 18 + 4 * 20 + 20 = 118,
    // inside the 122-pixel group box.
    auto* radio = Place(new QRadioButton(kinds[i], kind_group_), nullptr, QRect(8, 18 + i * 20, 122, 20));
    // The id is the item's position. Kind and SetKind cast between this id and ReportKind, so
    // reordering these texts changes which report each item runs.
    kind_buttons_->addButton(radio, i);
  }
  // The groupbox accelerator moves the focus to the selected item.
  kind_group_->setFocusProxy(kind_buttons_->button(0));

  // The command buttons.
  const int cx = 538, cw = 90, ch = 26;
  // The command column runs from x 538 to 628, with buttons 26 high stepping by 28 from y 4, so
  // the last ends at 142. The run button starts with the no-minimise hint.
  run_button_ = button("BitBtn1", QStringLiteral("実行(&G)"), kRunHintNoMinimize, QRect(cx, 4, cw, ch));
  run_button_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  save_button_ = button("BitBtn2", QStringLiteral("保存(&S)"), QStringLiteral("集計結果をﾌｧｲﾙに保存"),
                   QRect(cx, 32, cw, ch));
  save_button_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  edit_button_ = button("BitBtn4", QStringLiteral("EDIT(&E)"), QStringLiteral("集計結果を編集できるようにします"),
                   QRect(cx, 60, cw, ch));
  options_button_ = button("BitBtn6", QStringLiteral("O&PTION"), QStringLiteral("発言集計の各種オプションの設定"),
                   QRect(cx, 88, cw, ch));
  close_button_ = button("BitBtn3", QStringLiteral("&Close"), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了"), QRect(cx, 116, cw, ch));
  close_button_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

  // The aggregation period.
  period_caption_ = Place(new QLabel(QStringLiteral("集計期間"), central), "Label2", QRect(400, 150, 52, 20));
  // The period text runs from x 454 to 628, ending at the command column's right edge.
  period_label_ = Place(new QLabel(QStringLiteral("（なし）"), central), "Kikan", QRect(454, 150, 174, 20));
  period_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  period_label_->setCursor(Qt::PointingHandCursor);
  SetHint(period_label_, QStringLiteral("指定された集計の期間  ﾏｳｽｸﾘｯｸで設定できます"));
  // Like the file list, the period label sends its events through this window's eventFilter first.
  period_label_->installEventFilter(this);

  // The result view fills the lower part.
  result_view_ = Place(new ResultView(central), "Editor1", QRect(0, 180, client_width, central->height() - 180));
  // A report row that names a message opens the reader at it.
  result_view_->SetLineDoubleClickHandler([this](int line) { return OpenReaderAtLine(line); });
  SetHint(result_view_, QStringLiteral("集計結果の表示エリア Editで編集できます"));

  // The drop target is bound to the file list and reports its drops to AddDroppedFiles. SortFiles
  // binds it again after rebuilding the list.
  file_drop_ = Named(new TFileDrop(this, &prompts_), "FileDrop1");
  file_drop_->SetControl(file_list_);
  file_drop_->SetAccept(true);
  connect(file_drop_, &TFileDrop::OnFileDrop, this, &MainWindow::AddDroppedFiles);

  // The buttons run the same commands as the menu items that BuildMenus connects.
  connect(run_button_, &QPushButton::clicked, this, &MainWindow::RunSelectedReport);
  connect(save_button_, &QPushButton::clicked, this, &MainWindow::SaveResult);
  connect(close_button_, &QPushButton::clicked, this, &MainWindow::Exit);
  connect(edit_button_, &QPushButton::clicked, this, &MainWindow::ToggleEditMode);
  connect(options_button_, &QPushButton::clicked, this, &MainWindow::OpenOptionsWindow);
  connect(aircraft_button_, &QPushButton::clicked, this, &MainWindow::AddFromAircraftFolder);
  connect(open_file_button_, &QPushButton::clicked, this, &MainWindow::AddFileByDialog);
  connect(untick_button_, &QPushButton::clicked, this, &MainWindow::UntickSelectedFile);
  connect(tick_all_button_, &QPushButton::clicked, this, &MainWindow::TickAllFiles);
  connect(untick_all_button_, &QPushButton::clicked, this, &MainWindow::UntickAllFiles);
  connect(remove_button_, &QPushButton::clicked, this, &MainWindow::RemoveSelectedFile);
  connect(sort_button_, &QPushButton::clicked, this, &MainWindow::SortFiles);
  connect(remove_all_button_, &QPushButton::clicked, this, &MainWindow::RemoveAllFiles);
  // A double-click opens whichever entry SelectedIndex reports; the item Qt passes is not used.
  connect(file_list_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });

  // The designed size is the smallest; the controls keep their places and
  // the result view grows with the window.
  setMinimumSize(client_width, client_height + menuBar()->sizeHint().height());
  // The window opens at its minimum size: 632 wide, and 408 plus the menu bar high.
  resize(minimumSize());
}

void MainWindow::BuildMenus() {
  // Every item gets its system name as objectName; an empty hint leaves the hint unset.
  auto item = [](QMenu* menu, const char* name, const QString& caption, const QString& hint) {
    QAction* action = Named(menu->addAction(caption), name);
    if (!hint.isEmpty()) SetHint(action, hint);
    return action;
  };
  // Items given a group join it, and a QActionGroup is exclusive by default, so ticking one
  // unticks the others. Items without a group toggle on their own.
  auto checkable = [&item](QMenu* menu, const char* name, const QString& caption, QActionGroup* group) {
    QAction* action = item(menu, name, caption, QString());
    action->setCheckable(true);
    if (group) group->addAction(action);
    return action;
  };
  QMenuBar* bar = menuBar();
  // Keeps the menu bar inside the window instead of handing it to a platform's global menu bar.
  menuBar()->setNativeMenuBar(false);

  QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  QMenu* add = file->addMenu(QStringLiteral("ﾛｸﾞﾌｧｲﾙの指定(&R)..."));
  // Submenu actions are created by addMenu rather than by item, so they are named here directly.
  add->menuAction()->setObjectName(QStringLiteral("R1"));
  SetHint(add->menuAction(), QStringLiteral("集計対象となるﾛｸﾞﾌｧｲﾙを選択してﾌｧｲﾙﾘｽﾄに追加"));
  add_from_aircraft_item_ = item(add, "AirCraft971", QStringLiteral("AirCraft 97 のﾌｫﾙﾀﾞで指定(&A)"),
                     QStringLiteral("AirCraft 97での会議室ﾘｽﾄからﾛｸﾞﾌｧｲﾙを選択"));
  add_by_name_item_ = item(add, "F2", QStringLiteral("ﾌｧｲﾙ名指定(&F)"), QStringLiteral("ﾌｧｲﾙ名を指定して選択"));
  save_as_item_ = item(file, "S1", QStringLiteral("名前を付けて結果を保存(&S)"),
            QStringLiteral("集計結果を名前をつけてログファイルに保存"));
  QMenu* list = file->addMenu(QStringLiteral("集計ﾛｸﾞﾌｧｲﾙを..."));
  list->menuAction()->setObjectName(QStringLiteral("L1"));
  untick_item_ = item(list, "Cancel1", QStringLiteral("取消し"), QStringLiteral("選択されているﾌｧｲﾙのﾁｪｯｸの取消し"));
  tick_all_item_ = item(list, "SelectAll1", QStringLiteral("全選択"), QStringLiteral("全てのﾌｧｲﾙをﾁｪｯｸ"));
  untick_all_item_ = item(list, "ClearAll1", QStringLiteral("全消去"), QStringLiteral("全てのﾌｧｲﾙのﾁｪｯｸを取り消し"));
  remove_item_ = item(list, "Delete1", QStringLiteral("削除"), QStringLiteral("選択されているﾌｧｲﾙをﾌｧｲﾙﾘｽﾄより削除"));
  sort_item_ = item(list, "Sort1", QStringLiteral("ソート"), QStringLiteral("ﾌｧｲﾙﾘｽﾄのﾌｧｲﾙをｿｰﾄ"));
  remove_all_item_ = item(list, "DeleteAll1", QStringLiteral("全削除"), QStringLiteral("ﾌｧｲﾙﾘｽﾄよりすべてのﾌｧｲﾙを削除"));
  file->addSeparator();
  exit_item_ = item(file, "Exit1", QStringLiteral("終了(&X)"), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝを終了"));

  QMenu* run = bar->addMenu(QStringLiteral("実行(&R)"));
  run_stats_item_ = item(run, "G1", QStringLiteral("実行(&G)"), QStringLiteral("発言集計の実行"));
  stats_options_item_ = item(run, "O1", QStringLiteral("発言集計ｵﾌﾟｼｮﾝ設定(&O)"), QStringLiteral("発言集計のｵﾌﾟｼｮﾝを設定"));
  run_titles_item_ = item(run, "N10", QStringLiteral("タイトルリスト作成(&L)"), QStringLiteral("ﾀｲﾄﾙﾘｽﾄ作成を実行"));
  run_tree_item_ = item(run, "T2", QStringLiteral("タイトルツリーリスト作成(&T)"), QStringLiteral("ﾀｲﾄﾙﾂﾘｰﾘｽﾄの作成を実行"));
  run_digest_item_ = item(run, "D1", QStringLiteral("ダイジェスト作成(&D)"), QStringLiteral("ﾀﾞｲｼﾞｪｽﾄ作成を実行"));
  run_processing_item_ = item(run, "P1", QStringLiteral("ログの加工出力(&P)"), QString());
  reader_item_ = item(run, "Reader1", QStringLiteral("ログを読む(&V)"), QStringLiteral("ﾁｪｯｸされたﾛｸﾞを会議室・ｽﾚｯﾄﾞごとに読む"));
  // Ctrl+R triggers the reader item.
  reader_item_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  known_ids_separator_ = run->addSeparator();
  known_ids_separator_->setObjectName(QStringLiteral("N17"));
  run_known_ids_item_ = item(run, "I1", QStringLiteral("既出ＩＤリスト作成(&I)"), QStringLiteral("既出ユーザーIDリストを作成"));
  // The separator and the known-ID item start hidden and disabled, and nothing in this file shows
  // them again.
  known_ids_separator_->setVisible(false);
  run_known_ids_item_->setVisible(false);
  run_known_ids_item_->setEnabled(false);

  QMenu* options = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  QMenu* stats = options->addMenu(QStringLiteral("発言集計(&C)"));
  stats->menuAction()->setObjectName(QStringLiteral("C1"));
  // The two counting orders share an exclusive group, matching the single by_posts flag they
  // write.
  auto* order = new QActionGroup(this);
  order_by_characters_item_ = checkable(stats, "SyukeModeC", QStringLiteral("文字数順(&C)"), order);
  order_by_posts_item_ = checkable(stats, "SyukeModeS", QStringLiteral("発言数順(&S)"), order);
  stats->addSeparator();
  graph_days_item_ = checkable(stats, "OptD", QStringLiteral("日付別集計(&D)"), nullptr);
  graph_months_item_ = checkable(stats, "OptM", QStringLiteral("月別集計(&M)"), nullptr);
  graph_hours_item_ = checkable(stats, "OptH", QStringLiteral("時間帯別集計(&H)"), nullptr);
  graph_weekdays_item_ = checkable(stats, "OptW", QStringLiteral("曜日別集計(&W)"), nullptr);
  stats->addSeparator();
  QMenu* period = stats->addMenu(QStringLiteral("期間集計(&P)..."));
  period->menuAction()->setObjectName(QStringLiteral("P2"));
  auto* periods = new QActionGroup(this);
  period_none_item_ = checkable(period, "KikanN", QStringLiteral("しない(&N)"), periods);
  period_dates_item_ = checkable(period, "KikanD", QStringLiteral("日付(&D)"), periods);
  period_numbers_item_ = checkable(period, "KikanM", QStringLiteral("発言番号(&M)"), periods);
  // At start no period is chosen, so the none item is ticked and remembered in
  // ticked_period_item_.
  period_none_item_->setChecked(true);
  ticked_period_item_ = period_none_item_;

  QMenu* titles = options->addMenu(QStringLiteral("ﾀｲﾄﾙﾘｽﾄ(&L)"));
  titles->menuAction()->setObjectName(QStringLiteral("L2"));
  auto* title_layout = new QActionGroup(this);
  // The title list and the title tree each have their own group, so their layouts are chosen
  // independently.
  titles_nifty_item_ = checkable(titles, "NiftyModeN1", QStringLiteral("NiftyMode(&N)"), title_layout);
  titles_browse_item_ = checkable(titles, "BrowseModeB1", QStringLiteral("BrowseMode(&B)"), title_layout);
  QMenu* tree = options->addMenu(QStringLiteral("ﾀｲﾄﾙﾂﾘｰ(&T)"));
  tree->menuAction()->setObjectName(QStringLiteral("T1"));
  auto* tree_layout = new QActionGroup(this);
  tree_nifty_item_ = checkable(tree, "NiftyModeN2", QStringLiteral("NiftyMode(&N)"), tree_layout);
  tree_browse_item_ = checkable(tree, "BrowseModeB2", QStringLiteral("BrowseMode(&B)"), tree_layout);
  options->addSeparator();
  minimize_item_ = checkable(options, "OptMini", QStringLiteral("集計中最小化する(&M)"), nullptr);
  SetHint(minimize_item_, QStringLiteral("集計実行中はこのﾌｫｰﾑを最小化して隠す"));
  restore_item_ = checkable(options, "OptRest", QStringLiteral("集計終了で元に戻す(&R)"), nullptr);
  SetHint(restore_item_, QStringLiteral("最小化して実行し、終了したら慈棹的に元の大きさに戻す"));

  QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  help_item_ = item(help, "Help2", QStringLiteral("ﾍﾙﾌﾟ(&H)"), QStringLiteral("ヘルプの表示"));
  // F1 shows the help contents and F2 the keyword search.
  help_item_->setShortcut(QKeySequence(Qt::Key_F1));
  help_keyword_item_ = item(help, "K1", QStringLiteral("ｷｰﾜｰﾄﾞ(&K)"), QStringLiteral("ヘルプ：キーワードで検索"));
  help_keyword_item_->setShortcut(QKeySequence(Qt::Key_F2));
  about_item_ = item(help, "ABOUT1", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), QStringLiteral("バージョン情報の表示"));

  // The options' items write the options; ShowOptionsInMenus ticks them.
  connect(order_by_characters_item_, &QAction::triggered, this, [this] { options_.by_posts = false; });
  connect(order_by_posts_item_, &QAction::triggered, this, [this] { options_.by_posts = true; });
  // The graph items pass their new checked state into options_, while the grouped items each write
  // a fixed value.
  connect(graph_days_item_, &QAction::triggered, this, [this](bool on) { options_.graph_day = on; });
  connect(graph_months_item_, &QAction::triggered, this, [this](bool on) { options_.graph_month = on; });
  connect(graph_hours_item_, &QAction::triggered, this, [this](bool on) { options_.graph_hour = on; });
  connect(graph_weekdays_item_, &QAction::triggered, this, [this](bool on) { options_.graph_week = on; });
  connect(titles_nifty_item_, &QAction::triggered, this, [this] { options_.title_layout = TitleLayout::kNifty; });
  connect(titles_browse_item_, &QAction::triggered, this, [this] { options_.title_layout = TitleLayout::kBrowse; });
  connect(tree_nifty_item_, &QAction::triggered, this, [this] { options_.tree_layout = TitleLayout::kNifty; });
  connect(tree_browse_item_, &QAction::triggered, this, [this] { options_.tree_layout = TitleLayout::kBrowse; });
  connect(add_from_aircraft_item_, &QAction::triggered, this, &MainWindow::AddFromAircraftFolder);
  connect(reader_item_, &QAction::triggered, this, &MainWindow::OpenReader);
  connect(add_by_name_item_, &QAction::triggered, this, &MainWindow::AddFileByDialog);
  connect(save_as_item_, &QAction::triggered, this, &MainWindow::SaveResult);
  connect(untick_item_, &QAction::triggered, this, &MainWindow::UntickSelectedFile);
  connect(tick_all_item_, &QAction::triggered, this, &MainWindow::TickAllFiles);
  connect(untick_all_item_, &QAction::triggered, this, &MainWindow::UntickAllFiles);
  connect(remove_item_, &QAction::triggered, this, &MainWindow::RemoveSelectedFile);
  connect(sort_item_, &QAction::triggered, this, &MainWindow::SortFiles);
  connect(remove_all_item_, &QAction::triggered, this, &MainWindow::RemoveAllFiles);
  connect(exit_item_, &QAction::triggered, this, &MainWindow::Exit);
  connect(run_stats_item_, &QAction::triggered, this, &MainWindow::RunPostStatistics);
  connect(stats_options_item_, &QAction::triggered, this, &MainWindow::OpenOptionsWindow);
  connect(run_titles_item_, &QAction::triggered, this, &MainWindow::RunTitleList);
  connect(run_tree_item_, &QAction::triggered, this, &MainWindow::RunTitleTree);
  connect(run_digest_item_, &QAction::triggered, this, &MainWindow::RunDigest);
  connect(run_processing_item_, &QAction::triggered, this, &MainWindow::RunLogProcessing);
  connect(run_known_ids_item_, &QAction::triggered, this, &MainWindow::RunKnownIdList);
  // The period items run commands instead of writing options_ directly.
  connect(period_none_item_, &QAction::triggered, this, &MainWindow::ClearPeriod);
  connect(period_dates_item_, &QAction::triggered, this, &MainWindow::ChoosePeriodByDate);
  connect(period_numbers_item_, &QAction::triggered, this, &MainWindow::ChoosePeriodByNumber);
  connect(minimize_item_, &QAction::triggered, this, &MainWindow::ToggleMinimizeWhileRunning);
  connect(restore_item_, &QAction::triggered, this, &MainWindow::ToggleRestoreWhenDone);
  connect(help_item_, &QAction::triggered, this, &MainWindow::ShowHelpContents);
  connect(help_keyword_item_, &QAction::triggered, this, &MainWindow::ShowHelpIndex);
  connect(about_item_, &QAction::triggered, this, &MainWindow::ShowAboutBox);
}

void MainWindow::ShowOptionsInMenus() {
  (options_.by_posts ? order_by_posts_item_ : order_by_characters_item_)->setChecked(true);
  // The graph items have no group, so each one takes its value explicitly.
  graph_days_item_->setChecked(options_.graph_day);
  graph_months_item_->setChecked(options_.graph_month);
  graph_hours_item_->setChecked(options_.graph_hour);
  graph_weekdays_item_->setChecked(options_.graph_week);
  (options_.title_layout == TitleLayout::kNifty ? titles_nifty_item_ : titles_browse_item_)->setChecked(true);
  (options_.tree_layout == TitleLayout::kNifty ? tree_nifty_item_ : tree_browse_item_)->setChecked(true);
}

void MainWindow::SetRunHint() {
  // Does nothing if the run button has not been made yet.
  if (run_button_) SetHint(run_button_, minimize_while_running_ ? kRunHintMinimize : kRunHintNoMinimize);
}

}  // namespace fenrik
