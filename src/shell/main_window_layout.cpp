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
#include "shell/main_window_parts.h"
#include "shell/result_view.h"

namespace fenrik {
namespace {

using window_parts::SetHint;

// Every control of the client area: its system name (none for the kind's
// radio items) and its place as designed.
template <class Control>
Control* Place(Control* control, const char* name, QRect geometry) {
  if (name != nullptr) control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(geometry);
  return control;
}

const QString kRunHintNoMinimize = QStringLiteral("集計を実行します(実行中最小化しない)");
const QString kRunHintMinimize = QStringLiteral("集計を実行します(実行中は最小化する)");

}  // namespace

void TForm1::BuildControls() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);
  StatusBar1->setToolTip(QStringLiteral("ﾋﾝﾄと進行状況の表示"));
  setStatusBar(StatusBar1);

  const int client_width = 632, client_height = 408;
  const int status_height = StatusBar1->sizeHint().height();  // the layout settles it
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Client"));
  central->setMinimumSize(client_width, client_height - status_height);
  setCentralWidget(central);

  // The file-list commands, a column left of the list.
  auto button = [central](const char* name, const QString& caption, const QString& hint, QRect geometry) {
    auto* b = Place(new QPushButton(caption, central), name, geometry);
    b->setAutoDefault(false);
    SetHint(b, hint);
    return b;
  };
  const int bx = 4, bw = 52, bh = 22;
  Button1 = button("Button1", QStringLiteral("取消し"), QStringLiteral("選択されているファイルのチェックを取り消し"),
                   QRect(bx, 6, bw, bh));
  Button2 = button("Button2", QStringLiteral("全選択"), QStringLiteral("全てのファイルをチェック"),
                   QRect(bx, 30, bw, bh));
  Button3 = button("Button3", QStringLiteral("全消去"), QStringLiteral("全てのファイルのチェックをクリア"),
                   QRect(bx, 54, bw, bh));
  Button4 = button("Button4", QStringLiteral("削除"), QStringLiteral("選択されているファイルをリストから削除"),
                   QRect(bx, 78, bw, bh));
  Button5 = button("Button5", QStringLiteral("SORT"), QStringLiteral("ﾌｧｲﾙ名順にﾘｽﾄをｿｰﾄ"), QRect(bx, 102, bw, bh));
  Button6 = button("Button6", QStringLiteral("全削除"), QStringLiteral("ﾘｽﾄから全てのﾌｧｲﾙを削除"),
                   QRect(bx, 126, bw, bh));
  BitBtn7 = button("BitBtn7", QString(), QStringLiteral("標準ﾀﾞｲｱﾛｸﾞでﾌｧｲﾙ名を指定してﾛｸﾞﾌｧｲﾙを開く"),
                   QRect(bx, 152, 25, 24));
  BitBtn7->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  BitBtn5 = button("BitBtn5", QString(), QStringLiteral("AirCraft 97 のﾌｫﾙﾀﾞでﾌｧｲﾙを指定"),
                   QRect(bx + 27, 152, 25, 24));
  BitBtn5->setIcon(style()->standardIcon(QStyle::SP_DirIcon));

  CheckListBox1 = Place(new QListWidget(central), "CheckListBox1", QRect(60, 6, 330, 148));
  CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  CheckListBox1->setTextElideMode(Qt::ElideMiddle);
  CheckListBox1->setFont(JapaneseWindowFont());
  SetHint(CheckListBox1, QStringLiteral("集計するﾛｸﾞﾌｧｲﾙのﾘｽﾄ ： ﾁｪｯｸされたﾌｧｲﾙを集計します。ﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟでも指定できます"));
  CheckListBox1->installEventFilter(this);

  Label3 = Place(new QLabel(central), "Label3", QRect(290, 156, 100, 18));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetHint(Label3, QStringLiteral("選択できるﾌｧｲﾙ数"));

  // The kind of work.
  RadioGroup1 = Place(new QGroupBox(QStringLiteral("種別(&S)"), central), "RadioGroup1", QRect(398, 0, 134, 122));
  RadioGroup1Buttons = new QButtonGroup(this);
  const QStringList kinds = {QStringLiteral("発言集計作成"), QStringLiteral("タイトルリスト作成"),
                             QStringLiteral("タイトルツリー作成"), QStringLiteral("ダイジェスト作成"),
                             QStringLiteral("ログファイルの加工")};
  for (int i = 0; i < kinds.size(); ++i) {
    auto* radio = Place(new QRadioButton(kinds[i], RadioGroup1), nullptr, QRect(8, 18 + i * 20, 122, 20));
    RadioGroup1Buttons->addButton(radio, i);
  }
  // The groupbox accelerator moves the focus to the selected item.
  RadioGroup1->setFocusProxy(RadioGroup1Buttons->button(0));

  // The command buttons.
  const int cx = 538, cw = 90, ch = 26;
  BitBtn1 = button("BitBtn1", QStringLiteral("実行(&G)"), kRunHintNoMinimize, QRect(cx, 4, cw, ch));
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  BitBtn2 = button("BitBtn2", QStringLiteral("保存(&S)"), QStringLiteral("集計結果をﾌｧｲﾙに保存"),
                   QRect(cx, 32, cw, ch));
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  BitBtn4 = button("BitBtn4", QStringLiteral("EDIT(&E)"), QStringLiteral("集計結果を編集できるようにします"),
                   QRect(cx, 60, cw, ch));
  BitBtn6 = button("BitBtn6", QStringLiteral("O&PTION"), QStringLiteral("発言集計の各種オプションの設定"),
                   QRect(cx, 88, cw, ch));
  BitBtn3 = button("BitBtn3", QStringLiteral("&Close"), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了"), QRect(cx, 116, cw, ch));
  BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

  // The aggregation period.
  Label2 = Place(new QLabel(QStringLiteral("集計期間"), central), "Label2", QRect(400, 150, 52, 20));
  Kikan = Place(new QLabel(QStringLiteral("（なし）"), central), "Kikan", QRect(454, 150, 174, 20));
  Kikan->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Kikan->setCursor(Qt::PointingHandCursor);
  SetHint(Kikan, QStringLiteral("指定された集計の期間  ﾏｳｽｸﾘｯｸで設定できます"));
  Kikan->installEventFilter(this);

  // The result view fills the lower part.
  Editor1 = Place(new TEditor(central), "Editor1", QRect(0, 180, client_width, central->height() - 180));
  Editor1->viewport()->installEventFilter(this);
  SetHint(Editor1, QStringLiteral("集計結果の表示エリア Editで編集できます"));

  FileDrop1 = new TFileDrop(this, &prompts_);
  FileDrop1->setObjectName(QStringLiteral("FileDrop1"));
  FileDrop1->SetControl(CheckListBox1);
  FileDrop1->SetAccept(true);
  connect(FileDrop1, &TFileDrop::OnFileDrop, this, &TForm1::AddDroppedFiles);

  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::RunSelectedReport);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::SaveResult);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm1::Exit);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm1::ToggleEditMode);
  connect(BitBtn6, &QPushButton::clicked, this, &TForm1::OpenOptionsWindow);
  connect(BitBtn5, &QPushButton::clicked, this, &TForm1::AddFromAirCraftFolder);
  connect(BitBtn7, &QPushButton::clicked, this, &TForm1::AddFileByDialog);
  connect(Button1, &QPushButton::clicked, this, &TForm1::UntickSelectedFile);
  connect(Button2, &QPushButton::clicked, this, &TForm1::TickAllFiles);
  connect(Button3, &QPushButton::clicked, this, &TForm1::UntickAllFiles);
  connect(Button4, &QPushButton::clicked, this, &TForm1::RemoveSelectedFile);
  connect(Button5, &QPushButton::clicked, this, &TForm1::SortFiles);
  connect(Button6, &QPushButton::clicked, this, &TForm1::RemoveAllFiles);
  connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });

  // The designed size is the smallest; the controls keep their places and
  // the result view grows with the window.
  setMinimumSize(client_width, client_height + menuBar()->sizeHint().height());
  resize(minimumSize());
}

void TForm1::BuildMenus() {
  auto item = [this](QMenu* menu, const char* name, const QString& caption, const QString& hint) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) SetHint(action, hint);
    return action;
  };
  auto checkable = [&item](QMenu* menu, const char* name, const QString& caption, QActionGroup* group) {
    QAction* action = item(menu, name, caption, QString());
    action->setCheckable(true);
    if (group) group->addAction(action);
    return action;
  };
  QMenuBar* bar = menuBar();
  menuBar()->setNativeMenuBar(false);

  QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  QMenu* add = file->addMenu(QStringLiteral("ﾛｸﾞﾌｧｲﾙの指定(&R)..."));
  add->menuAction()->setObjectName(QStringLiteral("R1"));
  SetHint(add->menuAction(), QStringLiteral("集計対象となるﾛｸﾞﾌｧｲﾙを選択してﾌｧｲﾙﾘｽﾄに追加"));
  AirCraft971 = item(add, "AirCraft971", QStringLiteral("AirCraft 97 のﾌｫﾙﾀﾞで指定(&A)"),
                     QStringLiteral("AirCraft 97での会議室ﾘｽﾄからﾛｸﾞﾌｧｲﾙを選択"));
  F2 = item(add, "F2", QStringLiteral("ﾌｧｲﾙ名指定(&F)"), QStringLiteral("ﾌｧｲﾙ名を指定して選択"));
  S1 = item(file, "S1", QStringLiteral("名前を付けて結果を保存(&S)"),
            QStringLiteral("集計結果を名前をつけてログファイルに保存"));
  QMenu* list = file->addMenu(QStringLiteral("集計ﾛｸﾞﾌｧｲﾙを..."));
  list->menuAction()->setObjectName(QStringLiteral("L1"));
  Cancel1 = item(list, "Cancel1", QStringLiteral("取消し"), QStringLiteral("選択されているﾌｧｲﾙのﾁｪｯｸの取消し"));
  SelectAll1 = item(list, "SelectAll1", QStringLiteral("全選択"), QStringLiteral("全てのﾌｧｲﾙをﾁｪｯｸ"));
  ClearAll1 = item(list, "ClearAll1", QStringLiteral("全消去"), QStringLiteral("全てのﾌｧｲﾙのﾁｪｯｸを取り消し"));
  Delete1 = item(list, "Delete1", QStringLiteral("削除"), QStringLiteral("選択されているﾌｧｲﾙをﾌｧｲﾙﾘｽﾄより削除"));
  Sort1 = item(list, "Sort1", QStringLiteral("ソート"), QStringLiteral("ﾌｧｲﾙﾘｽﾄのﾌｧｲﾙをｿｰﾄ"));
  DeleteAll1 = item(list, "DeleteAll1", QStringLiteral("全削除"), QStringLiteral("ﾌｧｲﾙﾘｽﾄよりすべてのﾌｧｲﾙを削除"));
  file->addSeparator();
  Exit1 = item(file, "Exit1", QStringLiteral("終了(&X)"), QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝを終了"));

  QMenu* run = bar->addMenu(QStringLiteral("実行(&R)"));
  G1 = item(run, "G1", QStringLiteral("実行(&G)"), QStringLiteral("発言集計の実行"));
  O1 = item(run, "O1", QStringLiteral("発言集計ｵﾌﾟｼｮﾝ設定(&O)"), QStringLiteral("発言集計のｵﾌﾟｼｮﾝを設定"));
  N10 = item(run, "N10", QStringLiteral("タイトルリスト作成(&L)"), QStringLiteral("ﾀｲﾄﾙﾘｽﾄ作成を実行"));
  T2 = item(run, "T2", QStringLiteral("タイトルツリーリスト作成(&T)"), QStringLiteral("ﾀｲﾄﾙﾂﾘｰﾘｽﾄの作成を実行"));
  D1 = item(run, "D1", QStringLiteral("ダイジェスト作成(&D)"), QStringLiteral("ﾀﾞｲｼﾞｪｽﾄ作成を実行"));
  P1 = item(run, "P1", QStringLiteral("ログの加工出力(&P)"), QString());
  Reader1 = item(run, "Reader1", QStringLiteral("ログを読む(&V)"), QStringLiteral("ﾁｪｯｸされたﾛｸﾞを会議室・ｽﾚｯﾄﾞごとに読む"));
  Reader1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  N17 = run->addSeparator();
  N17->setObjectName(QStringLiteral("N17"));
  I1 = item(run, "I1", QStringLiteral("既出ＩＤリスト作成(&I)"), QStringLiteral("既出ユーザーIDリストを作成"));
  N17->setVisible(false);
  I1->setVisible(false);
  I1->setEnabled(false);

  QMenu* options = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
  QMenu* stats = options->addMenu(QStringLiteral("発言集計(&C)"));
  stats->menuAction()->setObjectName(QStringLiteral("C1"));
  auto* order = new QActionGroup(this);
  SyukeModeC = checkable(stats, "SyukeModeC", QStringLiteral("文字数順(&C)"), order);
  SyukeModeS = checkable(stats, "SyukeModeS", QStringLiteral("発言数順(&S)"), order);
  stats->addSeparator();
  OptD = checkable(stats, "OptD", QStringLiteral("日付別集計(&D)"), nullptr);
  OptM = checkable(stats, "OptM", QStringLiteral("月別集計(&M)"), nullptr);
  OptH = checkable(stats, "OptH", QStringLiteral("時間帯別集計(&H)"), nullptr);
  OptW = checkable(stats, "OptW", QStringLiteral("曜日別集計(&W)"), nullptr);
  stats->addSeparator();
  QMenu* period = stats->addMenu(QStringLiteral("期間集計(&P)..."));
  period->menuAction()->setObjectName(QStringLiteral("P2"));
  auto* periods = new QActionGroup(this);
  KikanN = checkable(period, "KikanN", QStringLiteral("しない(&N)"), periods);
  KikanD = checkable(period, "KikanD", QStringLiteral("日付(&D)"), periods);
  KikanM = checkable(period, "KikanM", QStringLiteral("発言番号(&M)"), periods);
  KikanN->setChecked(true);
  kikan_ticked_ = KikanN;

  QMenu* titles = options->addMenu(QStringLiteral("ﾀｲﾄﾙﾘｽﾄ(&L)"));
  titles->menuAction()->setObjectName(QStringLiteral("L2"));
  auto* title_layout = new QActionGroup(this);
  NiftyModeN1 = checkable(titles, "NiftyModeN1", QStringLiteral("NiftyMode(&N)"), title_layout);
  BrowseModeB1 = checkable(titles, "BrowseModeB1", QStringLiteral("BrowseMode(&B)"), title_layout);
  QMenu* tree = options->addMenu(QStringLiteral("ﾀｲﾄﾙﾂﾘｰ(&T)"));
  tree->menuAction()->setObjectName(QStringLiteral("T1"));
  auto* tree_layout = new QActionGroup(this);
  NiftyModeN2 = checkable(tree, "NiftyModeN2", QStringLiteral("NiftyMode(&N)"), tree_layout);
  BrowseModeB2 = checkable(tree, "BrowseModeB2", QStringLiteral("BrowseMode(&B)"), tree_layout);
  options->addSeparator();
  OptMini = checkable(options, "OptMini", QStringLiteral("集計中最小化する(&M)"), nullptr);
  SetHint(OptMini, QStringLiteral("集計実行中はこのﾌｫｰﾑを最小化して隠す"));
  OptRest = checkable(options, "OptRest", QStringLiteral("集計終了で元に戻す(&R)"), nullptr);
  SetHint(OptRest, QStringLiteral("最小化して実行し、終了したら慈棹的に元の大きさに戻す"));

  QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  Help2 = item(help, "Help2", QStringLiteral("ﾍﾙﾌﾟ(&H)"), QStringLiteral("ヘルプの表示"));
  Help2->setShortcut(QKeySequence(Qt::Key_F1));
  K1 = item(help, "K1", QStringLiteral("ｷｰﾜｰﾄﾞ(&K)"), QStringLiteral("ヘルプ：キーワードで検索"));
  K1->setShortcut(QKeySequence(Qt::Key_F2));
  ABOUT1 = item(help, "ABOUT1", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), QStringLiteral("バージョン情報の表示"));

  // The options' items write the options; ShowOptionsInMenus ticks them.
  connect(SyukeModeC, &QAction::triggered, this, [this] { options_.by_posts = false; });
  connect(SyukeModeS, &QAction::triggered, this, [this] { options_.by_posts = true; });
  connect(OptD, &QAction::triggered, this, [this](bool on) { options_.graph_day = on; });
  connect(OptM, &QAction::triggered, this, [this](bool on) { options_.graph_month = on; });
  connect(OptH, &QAction::triggered, this, [this](bool on) { options_.graph_hour = on; });
  connect(OptW, &QAction::triggered, this, [this](bool on) { options_.graph_week = on; });
  connect(NiftyModeN1, &QAction::triggered, this, [this] { options_.title_layout = TitleLayout::kNifty; });
  connect(BrowseModeB1, &QAction::triggered, this, [this] { options_.title_layout = TitleLayout::kBrowse; });
  connect(NiftyModeN2, &QAction::triggered, this, [this] { options_.tree_layout = TitleLayout::kNifty; });
  connect(BrowseModeB2, &QAction::triggered, this, [this] { options_.tree_layout = TitleLayout::kBrowse; });
  connect(AirCraft971, &QAction::triggered, this, &TForm1::AddFromAirCraftFolder);
  connect(Reader1, &QAction::triggered, this, &TForm1::OpenReader);
  connect(F2, &QAction::triggered, this, &TForm1::AddFileByDialog);
  connect(S1, &QAction::triggered, this, &TForm1::SaveResult);
  connect(Cancel1, &QAction::triggered, this, &TForm1::UntickSelectedFile);
  connect(SelectAll1, &QAction::triggered, this, &TForm1::TickAllFiles);
  connect(ClearAll1, &QAction::triggered, this, &TForm1::UntickAllFiles);
  connect(Delete1, &QAction::triggered, this, &TForm1::RemoveSelectedFile);
  connect(Sort1, &QAction::triggered, this, &TForm1::SortFiles);
  connect(DeleteAll1, &QAction::triggered, this, &TForm1::RemoveAllFiles);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit);
  connect(G1, &QAction::triggered, this, &TForm1::RunPostStatistics);
  connect(O1, &QAction::triggered, this, &TForm1::OpenOptionsWindow);
  connect(N10, &QAction::triggered, this, &TForm1::RunTitleList);
  connect(T2, &QAction::triggered, this, &TForm1::RunTitleTree);
  connect(D1, &QAction::triggered, this, &TForm1::RunDigest);
  connect(P1, &QAction::triggered, this, &TForm1::ProcessLogs);
  connect(I1, &QAction::triggered, this, &TForm1::RunKnownIdList);
  connect(KikanN, &QAction::triggered, this, &TForm1::ClearPeriod);
  connect(KikanD, &QAction::triggered, this, &TForm1::ChoosePeriodByDate);
  connect(KikanM, &QAction::triggered, this, &TForm1::ChoosePeriodByNumber);
  connect(OptMini, &QAction::triggered, this, &TForm1::ToggleMinimizeWhileRunning);
  connect(OptRest, &QAction::triggered, this, &TForm1::ToggleRestoreWhenDone);
  connect(Help2, &QAction::triggered, this, &TForm1::ShowHelpContents);
  connect(K1, &QAction::triggered, this, &TForm1::ShowHelpIndex);
  connect(ABOUT1, &QAction::triggered, this, &TForm1::ShowAboutBox);
}

void TForm1::ShowOptionsInMenus() {
  (options_.by_posts ? SyukeModeS : SyukeModeC)->setChecked(true);
  OptD->setChecked(options_.graph_day);
  OptM->setChecked(options_.graph_month);
  OptH->setChecked(options_.graph_hour);
  OptW->setChecked(options_.graph_week);
  (options_.title_layout == TitleLayout::kNifty ? NiftyModeN1 : BrowseModeB1)->setChecked(true);
  (options_.tree_layout == TitleLayout::kNifty ? NiftyModeN2 : BrowseModeB2)->setChecked(true);
}

void TForm1::SetRunHint() {
  if (BitBtn1) SetHint(BitBtn1, minimize_while_running_ ? kRunHintMinimize : kRunHintNoMinimize);
}

}  // namespace fenrik
