#include "shell/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>
#include <new>
#include <optional>

#include "aircraft/wine_registry.h"
#include "components/cp932_qstring.h"
#include "components/file_drop.h"
#include "components/japanese_desktop.h"
#include "components/user_prompts.h"
#include "components/window_placement.h"
#include "dialogs/forum_folder_picker.h"
#include "dialogs/processing_settings_dialog.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/ordered_jobs.h"
#include "reports/digest.h"
#include "reports/log_rewrite.h"
#include "reports/post_stats.h"
#include "reports/title_list.h"
#include "reports/title_tree.h"
#include "settings/program_arguments.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/reader_window.h"
#include "shell/result_view.h"
#include "shell/stats_charts.h"

namespace fenrik {
namespace {

DateTime Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return DateTime::FromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
      .value_or(DateTime());
}

QFont FixedListFont() {
  return PickFont({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")});
}

const QString kRunHintNoMinimize = QStringLiteral("集計を実行します(実行中最小化しない)");
const QString kRunHintMinimize = QStringLiteral("集計を実行します(実行中は最小化する)");

// The result view and the status bar as a report sink. Lines are batched;
// they reach the screen with the status texts, at most every 100 ms.
class ViewSink : public ReportSink {
 public:
  explicit ViewSink(TForm1& form) : form_(form) { since_paint_.start(); }

  void AppendLine(std::string_view line) override { form_.Editor()->Lines().Add(line); }
  void SetStatus(std::string_view text) override {
    if (since_paint_.elapsed() >= 100) {
      form_.Editor()->RepaintNow();
      since_paint_.restart();
    }
    form_.SetStatusText(FromCp932(text));
  }

 private:
  TForm1& form_;
  QElapsedTimer since_paint_;
};

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

void SetHint(QAction* action, const QString& hint) {
  action->setStatusTip(hint);
  action->setToolTip(hint);
}

}  // namespace

QString TForm1::Caption() { return QStringLiteral("Ｆenrik NIFTY ログユーティリティ   Ver 0.11"); }
QString TForm1::DefaultAppTitle() { return QStringLiteral("FENRIK 発言集計/タイトルリスト作成 "); }
QString TForm1::BusyTitle() { return QStringLiteral("Fenrik 集計中..."); }
QString TForm1::DoneTitle() { return QStringLiteral("Fenrik 集計完了！"); }
QString TForm1::NoTickMessage() { return QStringLiteral("集計対象がチェックされていません"); }

TForm1::TForm1(UserPrompts& prompts, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), app_title_(DefaultAppTitle()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Caption());
  setFont(JapaneseWindowFont());
  // Resizable (the result view takes the added space) and maximisable.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  BuildMenus();
  BuildControls();
  Form2 = new TForm2(this, prompts_, AirCraftEnvironment::Wine(DefaultWinePrefix()));
  StartUp(arguments);
  form5_ = new TForm5(prompts_, this);
}

TForm1::~TForm1() {
  // The reader goes first: while the window's children are destroyed, the
  // file list's model still signals, and the reader's reload reads this
  // window.
  delete reader_;
  reader_ = nullptr;
}

StatsChartsWindow* TForm1::ChartsWindow() const { return charts_; }

// ---------------------------------------------------------------- controls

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
    auto* b = new QPushButton(caption, central);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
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

  CheckListBox1 = new QListWidget(central);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  CheckListBox1->setGeometry(60, 6, 330, 148);
  CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  CheckListBox1->setTextElideMode(Qt::ElideMiddle);
  CheckListBox1->setFont(JapaneseWindowFont());
  SetHint(CheckListBox1, QStringLiteral("集計するﾛｸﾞﾌｧｲﾙのﾘｽﾄ ： ﾁｪｯｸされたﾌｧｲﾙを集計します。ﾄﾞﾗｯｸﾞ&ﾄﾞﾛｯﾌﾟでも指定できます"));
  CheckListBox1->installEventFilter(this);

  Label3 = new QLabel(central);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(290, 156, 100, 18);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetHint(Label3, QStringLiteral("選択できるﾌｧｲﾙ数"));

  // The kind of work.
  RadioGroup1 = new QGroupBox(QStringLiteral("種別(&S)"), central);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(398, 0, 134, 122);
  RadioGroup1Buttons = new QButtonGroup(this);
  const QStringList kinds = {QStringLiteral("発言集計作成"), QStringLiteral("タイトルリスト作成"),
                             QStringLiteral("タイトルツリー作成"), QStringLiteral("ダイジェスト作成"),
                             QStringLiteral("ログファイルの加工")};
  for (int i = 0; i < kinds.size(); ++i) {
    auto* radio = new QRadioButton(kinds[i], RadioGroup1);
    radio->setGeometry(8, 18 + i * 20, 122, 20);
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
  Label2 = new QLabel(QStringLiteral("集計期間"), central);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(400, 150, 52, 20);
  Kikan = new QLabel(QStringLiteral("（なし）"), central);
  Kikan->setObjectName(QStringLiteral("Kikan"));
  Kikan->setGeometry(454, 150, 174, 20);
  Kikan->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Kikan->setCursor(Qt::PointingHandCursor);
  SetHint(Kikan, QStringLiteral("指定された集計の期間  ﾏｳｽｸﾘｯｸで設定できます"));
  Kikan->installEventFilter(this);

  // The result view fills the lower part.
  Editor1 = new TEditor(central);
  Editor1->viewport()->installEventFilter(this);
  Editor1->setGeometry(0, 180, client_width, central->height() - 180);
  SetHint(Editor1, QStringLiteral("集計結果の表示エリア Editで編集できます"));

  FileDrop1 = new TFileDrop(this, &prompts_);
  FileDrop1->setObjectName(QStringLiteral("FileDrop1"));
  FileDrop1->SetControl(CheckListBox1);
  FileDrop1->SetAccept(true);
  connect(FileDrop1, &TFileDrop::OnFileDrop, this, &TForm1::FileDrop1FileDrop);

  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TForm1::Exit1Click);
  connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
  connect(BitBtn6, &QPushButton::clicked, this, &TForm1::O1Click);
  connect(BitBtn5, &QPushButton::clicked, this, &TForm1::AirCraft971Click);
  connect(BitBtn7, &QPushButton::clicked, this, &TForm1::BitBtn7Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [this] { OpenSelected(); });

  // The designed size is the smallest; the controls keep their places and
  // the result view grows with the window.
  setMinimumSize(client_width, client_height + menuBar()->sizeHint().height());
  resize(minimumSize());
}

// ------------------------------------------------------------------- menus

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
  SyukeModeC->setChecked(true);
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
  NiftyModeN1->setChecked(true);
  QMenu* tree = options->addMenu(QStringLiteral("ﾀｲﾄﾙﾂﾘｰ(&T)"));
  tree->menuAction()->setObjectName(QStringLiteral("T1"));
  auto* tree_layout = new QActionGroup(this);
  NiftyModeN2 = checkable(tree, "NiftyModeN2", QStringLiteral("NiftyMode(&N)"), tree_layout);
  BrowseModeB2 = checkable(tree, "BrowseModeB2", QStringLiteral("BrowseMode(&B)"), tree_layout);
  NiftyModeN2->setChecked(true);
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

  connect(AirCraft971, &QAction::triggered, this, &TForm1::AirCraft971Click);
  connect(Reader1, &QAction::triggered, this, &TForm1::OpenReader);
  connect(F2, &QAction::triggered, this, &TForm1::BitBtn7Click);
  connect(S1, &QAction::triggered, this, &TForm1::BitBtn2Click);
  connect(Cancel1, &QAction::triggered, this, &TForm1::Button1Click);
  connect(SelectAll1, &QAction::triggered, this, &TForm1::Button2Click);
  connect(ClearAll1, &QAction::triggered, this, &TForm1::Button3Click);
  connect(Delete1, &QAction::triggered, this, &TForm1::Button4Click);
  connect(Sort1, &QAction::triggered, this, &TForm1::Button5Click);
  connect(DeleteAll1, &QAction::triggered, this, &TForm1::Button6Click);
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  connect(G1, &QAction::triggered, this, &TForm1::G1Click);
  connect(O1, &QAction::triggered, this, &TForm1::O1Click);
  connect(N10, &QAction::triggered, this, &TForm1::N10Click);
  connect(T2, &QAction::triggered, this, &TForm1::T2Click);
  connect(D1, &QAction::triggered, this, &TForm1::D1Click);
  connect(P1, &QAction::triggered, this, &TForm1::P1Click);
  connect(I1, &QAction::triggered, this, &TForm1::I1Click);
  connect(KikanN, &QAction::triggered, this, &TForm1::KikanNClick);
  connect(KikanD, &QAction::triggered, this, &TForm1::KikanDClick);
  connect(KikanM, &QAction::triggered, this, &TForm1::KikanMClick);
  connect(OptMini, &QAction::triggered, this, &TForm1::OptMiniClick);
  connect(OptRest, &QAction::triggered, this, &TForm1::OptRestClick);
  connect(Help2, &QAction::triggered, this, &TForm1::Help2Click);
  connect(K1, &QAction::triggered, this, &TForm1::K1Click);
  connect(ABOUT1, &QAction::triggered, this, &TForm1::ABOUT1Click);
}

// ---------------------------------------------------------------- start-up

void TForm1::StartUp(const QStringList& arguments) {
  // The run-time values start empty or off.
  aircraft_folder_.clear();
  period_ = AggregationPeriod::Defaults(Now());
  delimiter_switch_ = false;
  known_ids_ = KnownIdFile();
  SetMinimizeOptions(false, false);

  LoadSettings();

  SetKikanText(PeriodText(period_, PeriodTextForm::kStartUp));
  TickKikan(period_.Mode);
  ApplyCommandLine(arguments);
  SetKind(0);
  UpdateFileCount();
}

// LoadSettings and SaveSettings: main_window_settings.cpp.

void TForm1::ApplyCommandLine(const QStringList& arguments) {
  std::vector<std::string> encoded;
  for (const QString& argument : arguments) encoded.push_back(QFile::encodeName(argument).toStdString());
  const ProgramArguments parsed = ParseProgramArguments(encoded, CommandLineContext());
  if (parsed.fixed_pitch_list) CheckListBox1->setFont(FixedListFont());
  if (parsed.delimiter_switch) delimiter_switch_ = true;
  if (parsed.known_id_file) {
    known_ids_.path = *parsed.known_id_file;
    known_ids_.text = ToCp932Lossy(QFile::decodeName(QByteArray::fromStdString(known_ids_.path)));
    if (parsed.known_id_enabled) known_ids_.enabled = true;
  }
  for (const std::string& file : parsed.log_files) AddLogFile(QFile::decodeName(QByteArray::fromStdString(file)));
}

void TForm1::AddCommandLineFile(const QString& path) {
  if (path.startsWith(QLatin1Char('-'))) return;
  const ProgramArguments parsed =
      ParseProgramArguments({QFile::encodeName(path).toStdString()}, CommandLineContext());
  for (const std::string& file : parsed.log_files) AddLogFile(QFile::decodeName(QByteArray::fromStdString(file)));
}

ArgumentContext TForm1::CommandLineContext() const {
  ArgumentContext context;
  context.executable = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
  context.current_folder = QFile::encodeName(QDir::currentPath()).toStdString();
  for (const QString& file : Files()) context.listed.push_back(QFile::encodeName(file).toStdString());
  return context;
}

void TForm1::AcceptHandedOverFiles(const QStringList& files) {
  for (const QString& file : files) AddCommandLineFile(file);
  UpdateFileCount();
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// ----------------------------------------------------------- the file list

QString TForm1::Folded(const QString& path) const { return path.toCaseFolded(); }

QListWidgetItem* TForm1::NewEntry(const QString& path) {
  auto* entry = new QListWidgetItem(path);
  entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  entry->setCheckState(Qt::Unchecked);
  entry->setToolTip(path);
  return entry;
}

bool TForm1::AddLogFile(const QString& path) {
  if (folded_counts_.value(Folded(path)) > 0) return false;
  RestoreLogFile(path);
  return true;
}

void TForm1::RestoreLogFile(const QString& path) {
  CheckListBox1->addItem(NewEntry(path));
  ++folded_counts_[Folded(path)];
}

void TForm1::RemoveAt(int index) {
  QListWidgetItem* entry = CheckListBox1->takeItem(index);
  if (entry == nullptr) return;
  const QString key = Folded(entry->text());
  if (--folded_counts_[key] <= 0) folded_counts_.remove(key);
  delete entry;
}

void TForm1::UpdateFileCount() { Label3->setText(QString::asprintf("%3d Files", FileCount())); }

int TForm1::FileCount() const { return CheckListBox1->count(); }
QString TForm1::FileAt(int index) const { return CheckListBox1->item(index)->text(); }
bool TForm1::TickedAt(int index) const { return CheckListBox1->item(index)->checkState() == Qt::Checked; }
void TForm1::SetTicked(int index, bool ticked) {
  CheckListBox1->item(index)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList TForm1::Files() const {
  QStringList files;
  for (int i = 0; i < FileCount(); ++i) files << FileAt(i);
  return files;
}

int TForm1::SelectedIndex() const {
  int first = -1;
  for (QListWidgetItem* entry : CheckListBox1->selectedItems()) {
    const int row = CheckListBox1->row(entry);
    if (first < 0 || row < first) first = row;
  }
  return first;
}

void TForm1::Button1Click() {
  const int index = SelectedIndex();
  if (index >= 0) SetTicked(index, false);
  UpdateFileCount();
}

void TForm1::Button2Click() {
  for (int i = 0; i < FileCount(); ++i) SetTicked(i, true);
  UpdateFileCount();
}

void TForm1::Button3Click() {
  for (int i = 0; i < FileCount(); ++i) SetTicked(i, false);
  UpdateFileCount();
}

void TForm1::Button4Click() {
  const int index = SelectedIndex();
  if (index >= 0) RemoveAt(index);
  UpdateFileCount();
}

void TForm1::Button5Click() {
  struct Entry {
    QString path;
    bool ticked;
  };
  std::vector<Entry> entries;
  entries.reserve(FileCount());
  for (int i = 0; i < FileCount(); ++i) entries.push_back({FileAt(i), TickedAt(i)});
  const int selected = SelectedIndex();
  const QString selected_path = selected >= 0 ? FileAt(selected) : QString();
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(),
                   [&collator](const Entry& a, const Entry& b) { return collator.compare(a.path, b.path) < 0; });
  CheckListBox1->clear();
  for (const Entry& entry : entries) {
    QListWidgetItem* item = NewEntry(entry.path);
    item->setCheckState(entry.ticked ? Qt::Checked : Qt::Unchecked);
    CheckListBox1->addItem(item);
    if (selected >= 0 && entry.path == selected_path && CheckListBox1->selectedItems().isEmpty())
      item->setSelected(true);
  }
  // The list takes dropped files again after the rebuild.
  FileDrop1->SetControl(CheckListBox1);
  FileDrop1->SetAccept(true);
  UpdateFileCount();
}

void TForm1::Button6Click() {
  for (int i = FileCount() - 1; i >= 0; --i) RemoveAt(i);
  UpdateFileCount();
}

void TForm1::BitBtn7Click() {
  FileDialogRequest request;
  request.title = QStringLiteral("ﾛｸﾞﾌｧｲﾙの選択");
  request.filters = {QStringLiteral("LOGﾌｧｲﾙ(*.LOG)"), QStringLiteral("TXTﾌｧｲﾙ(*.TXT)"),
                     QStringLiteral("Listﾌｧｲﾙ(*.LST)"), QStringLiteral("全てのﾌｧｲﾙ(*)")};
  request.default_suffixes = {QString(), QString(), QString(), QString()};
  request.directory = open_dialog_file_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(open_dialog_file_).absolutePath();
  const QString chosen = prompts_.GetOpenFileName(this, request);
  if (!chosen.isEmpty()) {
    open_dialog_file_ = chosen;
    AddLogFile(chosen);
  }
  UpdateFileCount();
}

void TForm1::OpenSelected() {
  const int index = SelectedIndex();
  if (index >= 0) prompts_.OpenWithDesktop(FileAt(index));
  UpdateFileCount();
}

void TForm1::FileDrop1FileDrop(TFileDrop*, int, const QStringList& files, int, int) {
  for (const QString& file : files) AddLogFile(file);
  UpdateFileCount();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CheckListBox1 && event->type() == QEvent::KeyPress) {
    // CheckListBox1KeyDown
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
      Button4Click();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::ShiftModifier) {
      OpenSelected();
      return true;
    }
  }
  if (watched == Editor1->viewport() && event->type() == QEvent::MouseButtonDblClick && Editor1->ReadOnly()) {
    // A report row that names a message opens the reader at it.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (OpenReaderAtLine(Editor1->cursorForPosition(mouse->position().toPoint()).blockNumber())) return true;
  }
  if (watched == Kikan && event->type() == QEvent::MouseButtonRelease) {
    O1Click();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------- kind and state

int TForm1::Kind() const { return RadioGroup1Buttons->checkedId(); }

void TForm1::SetKind(int kind) {
  if (QAbstractButton* radio = RadioGroup1Buttons->button(kind)) radio->setChecked(true);
}

RunContext TForm1::MakeRunContext() const {
  RunContext run;
  run.files.reserve(FileCount());
  for (int i = 0; i < FileCount(); ++i) {
    LogFileEntry entry;
    const QString path = FileAt(i);
    entry.path = QFile::encodeName(path).toStdString();
    entry.text = ToCp932Lossy(path);
    entry.ticked = TickedAt(i);
    run.files.push_back(std::move(entry));
  }
  run.period = period_;
  run.now = Now();
  run.delimiter_switch = delimiter_switch_;
  // Every core reads the files, as fenrik-cli does; the output is the same.
  run.jobs = DefaultJobCount();
  return run;
}

void TForm1::SetKikanText(const std::string& cp932) { Kikan->setText(FromCp932(cp932)); }

void TForm1::TickKikan(int mode) {
  QAction* item = mode == 0 ? KikanN : mode == 1 ? KikanD : mode == 2 ? KikanM : nullptr;
  if (item == nullptr) return;
  item->setChecked(true);
  kikan_ticked_ = item;
}

void TForm1::SetMinimizeOptions(bool minimize, bool restore) {
  minimize_while_running_ = minimize;
  restore_when_done_ = minimize && restore;
  OptMini->setChecked(minimize_while_running_);
  OptRest->setChecked(restore_when_done_);
  SetRunHint();
}

void TForm1::SetRunHint() {
  if (BitBtn1) SetHint(BitBtn1, minimize_while_running_ ? kRunHintMinimize : kRunHintNoMinimize);
}

void TForm1::OptMiniClick() {
  // The menu has flipped the tick already.
  minimize_while_running_ = OptMini->isChecked();
  if (!minimize_while_running_) {
    OptRest->setChecked(false);
    restore_when_done_ = false;
  }
  SetRunHint();
}

void TForm1::OptRestClick() {
  // The tick flips only while minimising is on; the menu has flipped it already.
  if (!OptMini->isChecked()) OptRest->setChecked(!OptRest->isChecked());
  restore_when_done_ = OptRest->isChecked();
}

void TForm1::KikanNClick() {
  SetKikanText(PeriodText(0, std::string(), std::string(), PeriodTextForm::kApplied));
  TickKikan(0);
  period_.Mode = 0;
}

void TForm1::AirCraft971Click() {
  const ForumFolderPick pick = Form2->ShowModalFor(this, aircraft_folder_);
  if (!pick.folder.isEmpty()) {
    aircraft_folder_ = pick.folder;
    if (!pick.file.isEmpty()) AddLogFile(pick.file);
  }
  UpdateFileCount();
}

// ------------------------------------------------------------- the titles

void TForm1::SetApplicationTitle(const QString& title) {
  app_title_ = title;
  setWindowTitle(isMinimized() ? app_title_ : Caption());
}

void TForm1::FormPaint() {
  if (app_title_ != DefaultAppTitle()) SetApplicationTitle(DefaultAppTitle());
  if (!isMinimized() && windowTitle() != Caption()) setWindowTitle(Caption());
}

void TForm1::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (!isMinimized() && !running_) FormPaint();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized())
      setWindowTitle(app_title_);
    else if (!running_)
      FormPaint();
    else
      setWindowTitle(Caption());
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The result view fills the client area below the controls.
  if (Editor1 && centralWidget())
    Editor1->setGeometry(0, 180, centralWidget()->width(), std::max(0, centralWidget()->height() - 180));
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow: the known-ID command is there only when its file was named.
  N17->setVisible(known_ids_.enabled);
  I1->setVisible(known_ids_.enabled);
  I1->setEnabled(known_ids_.enabled);
}

// ------------------------------------------------------------ the run

void TForm1::SetStatusText(const QString& text) {
  StatusBar1->showMessage(text);
  StatusBar1->repaint();
}

void TForm1::G1Click() {
  SetKind(0);
  BitBtn1Click();
}
void TForm1::N10Click() {
  SetKind(1);
  BitBtn1Click();
}
void TForm1::T2Click() {
  SetKind(2);
  BitBtn1Click();
}
void TForm1::D1Click() {
  SetKind(3);
  BitBtn1Click();
}
void TForm1::P1Click() {
  SetKind(4);
  BitBtn1Click();
}

void TForm1::BitBtn1Click() {
  if (running_) return;
  const int kind = Kind();
  if (kind == 4) {
    RunLogProcessing();
    return;
  }
  bool any = false;
  for (int i = 0; i < FileCount() && !any; ++i) any = TickedAt(i);
  if (!any) {
    prompts_.Beep();
    prompts_.ShowMessage(this, NoTickMessage());
    return;
  }
  // A post statistics run also shows its numbers in the chart window.
  std::optional<StatsFigures> figures;
  RunReport([this, kind, &figures](ReportSink& sink) {
    const RunContext run = MakeRunContext();
    switch (kind) {
      case 0: {
        StatsFigures numbers;
        StatsOptions options;
        options.figures = &numbers;
        options.by_posts = SyukeModeS->isChecked();
        options.day = OptD->isChecked();
        options.month = OptM->isChecked();
        options.hour = OptH->isChecked();
        options.week = OptW->isChecked();
        MakeMesCount(run, options, sink);
        figures = std::move(numbers);
        break;
      }
      case 1:
        MakeTitleList(run, NiftyModeN1->isChecked() ? TitleLayout::kNifty : TitleLayout::kBrowse, sink);
        break;
      case 2:
        MakeTitleTree(run, NiftyModeN2->isChecked() ? TitleLayout::kNifty : TitleLayout::kBrowse, sink);
        break;
      case 3:
        MakeDigest(run, known_ids_, sink);
        break;
      default:
        break;
    }
  });
  if (figures) {
    if (!charts_) {
      charts_ = new StatsChartsWindow(prompts_, this);
      charts_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    charts_->ShowFigures(*figures);
    charts_->show();
  }
}

void TForm1::RunLogProcessing() {
  // Every listed log, ticked or not; no output chosen yet.
  form5_->PrepareForRun(Files());
  // Centred on the main window, its whole frame on the screen.
  form5_->adjustSize();
  PlaceOverOwner(form5_, this);
  if (form5_->exec() == QDialog::Accepted) LogOut();
}

namespace {

// The view sink of a processing run: the first line it receives means the
// run is past its checks, so that is when the busy state starts and the
// view is cleared.
class LogOutSink : public ReportSink {
 public:
  LogOutSink(ReportSink& view, std::function<void()> on_first_use)
      : view_(view), on_first_use_(std::move(on_first_use)) {}

  void AppendLine(std::string_view line) override {
    Start();
    view_.AppendLine(line);
  }
  void SetStatus(std::string_view text) override {
    Start();
    view_.SetStatus(text);
  }
  bool started() const { return started_; }

 private:
  void Start() {
    if (started_) return;
    started_ = true;
    on_first_use_();
  }

  ReportSink& view_;
  std::function<void()> on_first_use_;
  bool started_ = false;
};

}  // namespace

void TForm1::LogOut() {
  const ProcessingSettings settings = form5_->Settings();
  running_ = true;
  ViewSink view(*this);
  LogOutSink sink(view, [this] {
    EnterBusyState(QStringLiteral("Fenrik ログを加工出力中..."));
    Editor1->Lines().Clear();
    Editor1->RepaintNow();
  });
  QString check;
  QString error;
  try {
    fenrik::LogOut(settings, Now(), delimiter_switch_, sink);
  } catch (const InputCheckError& failure) {
    check = FromCp932(failure.message());
  } catch (const FenrikError& failure) {
    error = FromCp932(failure.message());
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("メモリが不足しています");
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  if (sink.started()) {
    Editor1->RepaintNow();
    LeaveBusyState();
  }
  running_ = false;
  if (!check.isNull()) {
    // A name check failed before anything was done: sound and say so.
    prompts_.Beep();
    prompts_.ShowMessage(this, check);
  }
  if (!error.isNull()) prompts_.ShowError(this, error);
}

void TForm1::EnterBusyState(const QString& title) {
  if (minimize_while_running_) {
    SetApplicationTitle(title);
    showMinimized();
    setWindowTitle(title);
    // Let the window system see the minimised window before the run holds
    // the thread (input stays blocked; a second run cannot start meanwhile).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void TForm1::LeaveBusyState() {
  if (minimize_while_running_) {
    prompts_.Beep();
    if (restore_when_done_) {
      showNormal();
    } else {
      SetApplicationTitle(DoneTitle());
    }
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TForm1::RunReport(const std::function<void(ReportSink&)>& body) {
  running_ = true;
  // The busy state: minimised with its title, or the hourglass.
  EnterBusyState(BusyTitle());
  Editor1->Lines().Clear();
  Editor1->RepaintNow();

  QString error;
  try {
    ViewSink sink(*this);
    body(sink);
  } catch (const FenrikError& failure) {
    error = FromCp932(failure.message());
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("メモリが不足しています");
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  Editor1->RepaintNow();

  // Leaving the busy state, after an error too.
  LeaveBusyState();
  running_ = false;
  if (!error.isNull()) prompts_.ShowError(this, error);
}

// ------------------------------------------------------ edit mode and save

void TForm1::BitBtn4Click() {
  Editor1->SetReadOnly(!Editor1->ReadOnly());
  if (Editor1->ReadOnly()) {
    BitBtn4->setText(QStringLiteral("EDIT(&E)"));
    SetHint(BitBtn4, QStringLiteral("集計結果を編集できるようにします"));
  } else {
    BitBtn4->setText(QStringLiteral("R.O(&O)"));
    SetHint(BitBtn4, QStringLiteral("集計結果表示をRead Onlyにします"));
  }
}

void TForm1::BitBtn2Click() {
  if (Editor1->Lines().Count() == 0) return;
  FileDialogRequest request;
  request.title = QStringLiteral("結果の保存");
  request.filters = {QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(*.TXT)"), QStringLiteral("ﾛｸﾞﾌｧｲﾙ(*.LOG)"),
                     QStringLiteral("ﾘｽﾄﾌｧｲﾙ(*.LST)"), QStringLiteral("全てのﾌｧｲﾙ (*)")};
  // SaveDialog1TypeChange: the default extension follows the file type.
  request.default_suffixes = {QStringLiteral("TXT"), QStringLiteral("LOG"), QStringLiteral("LST"), QString()};
  request.directory = save_dialog_file_.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(save_dialog_file_).absolutePath();
  const QString chosen = prompts_.GetSaveFileName(this, request);
  if (chosen.isEmpty()) return;
  save_dialog_file_ = chosen;
  try {
    Editor1->Lines().SaveToFile(QFile::encodeName(chosen).toStdString(), ToCp932Lossy(chosen));
  } catch (const UnencodableLineError& failure) {
    prompts_.ShowError(this, QStringLiteral("%1 行目に Shift-JIS (CP932) で表せない文字があるため、"
                                            "ﾌｧｲﾙ %2 は作成しませんでした")
                                 .arg(failure.line())
                                 .arg(chosen));
  } catch (const FenrikError& failure) {
    prompts_.ShowError(this, FromCp932(failure.message()));
  }
}

// ----------------------------------------------------- help and closing

void TForm1::Help2Click() {
  if (!help_) help_ = new HelpWindow(this);
  help_->ShowContents();
}

void TForm1::K1Click() {
  if (!help_) help_ = new HelpWindow(this);
  help_->ShowIndex(QString());
}

void TForm1::ABOUT1Click() {
  TAboutBox about(this);
  about.exec();
}

void TForm1::Exit1Click() {
  FileDrop1->SetAccept(false);
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  SaveSettings();
  if (help_) help_->close();
  if (reader_) reader_->close();
  QMainWindow::closeEvent(event);
}

}  // namespace fenrik
