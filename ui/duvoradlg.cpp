#include "duvoradlg.h"

#include "aboutdlg.h"
#include "autosave.h"
#include "boardgeometry.h"
#include "boardpointer.h"
#include "boardwidget.h"
#include "helpdlg.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "language.h"
#include "soundplayer.h"
#include "uitext.h"
#include "userfiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QActionGroup>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

const QString AppName = QStringLiteral("Duvora");
constexpr const char* Context = "CDuvoraDlg";
// The status line when the unfinished game cannot be kept against a crash.
constexpr const char* AutosaveFailedText = QT_TRANSLATE_NOOP("CDuvoraDlg", "对局无法自动保存");

QString RecordFilter() { return uitext::Tr(Context, QT_TRANSLATE_NOOP("CDuvoraDlg", "棋谱(*.cm)")); }
QString GameFileFilter() { return uitext::Tr(Context, QT_TRANSLATE_NOOP("CDuvoraDlg", "整局棋谱(*.dvg)")); }

enum class ControlKind { Radio, Push, Label, Check };

struct ControlSpec {
    int id;
    ControlKind kind;
    const char* text;
};

constexpr ControlSpec Controls[] = {
    {1018, ControlKind::Radio, QT_TRANSLATE_NOOP("CDuvoraDlg", "容易")},
    {1019, ControlKind::Radio, QT_TRANSLATE_NOOP("CDuvoraDlg", "中等")},
    {1020, ControlKind::Radio, QT_TRANSLATE_NOOP("CDuvoraDlg", "困难")},
    {1014, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "调试")},
    {1015, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "悔棋")},
    {1016, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "重玩")},
    {1017, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "演示")},
    {1003, ControlKind::Label, QT_TRANSLATE_NOOP("CDuvoraDlg", "黑方：")},
    {1004, ControlKind::Label, QT_TRANSLATE_NOOP("CDuvoraDlg", "白方：")},
    {1005, ControlKind::Label, ""},
    {1007, ControlKind::Label, QT_TRANSLATE_NOOP("CDuvoraDlg", "黑方：")},
    {1008, ControlKind::Label, QT_TRANSLATE_NOOP("CDuvoraDlg", "白方：")},
    {1013, ControlKind::Label, ""},
    {1002, ControlKind::Label, QT_TRANSLATE_NOOP("CDuvoraDlg", "欢迎使用本系统，祝您旗开得胜！")},
    {1021, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "反串")},
    {1022, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "载入")},
    {1023, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "保存")},
    {1024, ControlKind::Push, QT_TRANSLATE_NOOP("CDuvoraDlg", "退出")},
    {1025, ControlKind::Check, QT_TRANSLATE_NOOP("CDuvoraDlg", "声音")},
    {1027, ControlKind::Check, QT_TRANSLATE_NOOP("CDuvoraDlg", "图像")},
};

// The focus order of the template.
constexpr int TabOrder[] = {1018, 1019, 1020, 1014, 1015, 1016, 1017, 1021, 1022, 1023, 1024, 1025, 1027};

// The widest panel that still fits under an unscaled board.
constexpr int PanelWidth = CBoardPainter::BoardWidth;

// Every caption a push button of the panel can show, the switching
// buttons' both texts among them.
constexpr const char* PushCaptions[] = {
    QT_TRANSLATE_NOOP("Game", "调试"), QT_TRANSLATE_NOOP("Game", "正式"), QT_TRANSLATE_NOOP("Game", "演示"),
    QT_TRANSLATE_NOOP("Game", "停演"), QT_TRANSLATE_NOOP("CDuvoraDlg", "悔棋"), QT_TRANSLATE_NOOP("CDuvoraDlg", "重玩"),
    QT_TRANSLATE_NOOP("CDuvoraDlg", "反串"), QT_TRANSLATE_NOOP("CDuvoraDlg", "载入"), QT_TRANSLATE_NOOP("CDuvoraDlg", "保存"),
    QT_TRANSLATE_NOOP("CDuvoraDlg", "退出")};
constexpr bool GameCaption(std::size_t i) { return i < 4; }

// The width of the widest caption, so that the buttons of the grid stay
// alike: two characters in Chinese, a word in English.
int PushButtonWidth(const QPushButton* button)
{
    const QStyle* style = button->style();
    int widest = 0;
    for (std::size_t i = 0; i < std::size(PushCaptions); ++i) {
        const QString caption = uitext::Tr(GameCaption(i) ? "Game" : Context, PushCaptions[i]);
        widest = std::max(widest, button->fontMetrics().horizontalAdvance(caption));
    }
    return widest + 12
           + 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

// The controls that show the game's texts.
int ControlOf(ViewText where)
{
    switch (where) {
    case ViewText::Status: return 1002;
    case ViewText::Stats: return 1005;
    case ViewText::Analysis: return 1013;
    case ViewText::DownBlack: return 1003;
    case ViewText::DownWhite: return 1004;
    case ViewText::UpBlack: return 1007;
    case ViewText::UpWhite: return 1008;
    case ViewText::DebugButton: return 1014;
    case ViewText::DemoButton: return 1017;
    }
    return 0;
}

// The controller writes these texts itself.
bool ControllerText(int id) { return id == ControlOf(ViewText::DebugButton) || id == ControlOf(ViewText::DemoButton); }

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CDuvoraDlg::CDuvoraDlg(const std::filesystem::path& dataDir, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(AppName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/duvora.png")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildMenu();
    layout->setMenuBar(m_menuBar);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    layout->addWidget(client);
    BuildControls(client);
    WatchMouse(client);
    setSizeGripEnabled(true);

    m_sound = new CSoundPlayer(this);
    m_setDialog = new CSetDialog(this);
    m_painter.LoadPictures(dataDir / "pic");

    m_controller = std::make_unique<CGameController>(*this);
    m_pointer = std::make_unique<CBoardPointer>(*m_controller);
    m_controller->SetTranslator(GameTranslator());
    m_controller->SetStartDir(dataDir);
    m_controller->Initialise();

    m_difficultyGroup->button(1)->setChecked(true);
    m_soundCheck->setChecked(true);
    m_imageCheck->setChecked(false);
    SyncDifficulty();

    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] {
        Command([this] { m_controller->OnTick(); });
        KeepUnfinishedGame();
    });
    m_timer->start();
    Repaint();
}

CDuvoraDlg::~CDuvoraDlg()
{
    m_closing = true;
    if (m_timer)
        m_timer->stop();
    // Joins the worker before the engine, generator and evaluator go.
    m_controller.reset();
}

template <typename F>
void CDuvoraDlg::Command(F&& f)
{
    if (!m_closing && m_controller)
        f();
}

void CDuvoraDlg::BuildMenu()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("133"));
    auto add = [this](QMenu* menu, const char* text, int id, auto handler) {
        QAction* action = menu->addAction(QString());
        uitext::SetText(action, Context, text);
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto addMenu = [this](const char* title) {
        QMenu* menu = m_menuBar->addMenu(QString());
        uitext::SetText(menu, Context, title);
        return menu;
    };
    QMenu* play = addMenu(QT_TRANSLATE_NOOP("CDuvoraDlg", "操作"));
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "新来一局"), 32771, [this] { NewGameCommand(&CGameController::OnReplay); });
    play->addSeparator();
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "保存"), 32781, [this] { Command([this] { m_controller->OnSaveRecord(); }); });
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "载入"), 32782, [this] { Command([this] { m_controller->OnLoadRecord(); }); });
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "悔棋"), 32772, [this] { Command([this] { m_controller->OnTakeBack(); }); });
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "棋谱"), 32790, [this] { ShowMoveList(); });
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "提示"), 32783, [this] { Command([this] { m_controller->OnHint(); }); });
    play->addSeparator();
    add(play, QT_TRANSLATE_NOOP("CDuvoraDlg", "退出"), 32774, [this] { OnExit(); });

    QMenu* settings = addMenu(QT_TRANSLATE_NOOP("CDuvoraDlg", "设置"));
    add(settings, QT_TRANSLATE_NOOP("CDuvoraDlg", "参数设置"), 32775, [this] {
        Command([this] { m_controller->OnSettings(); });
        SyncDifficulty();
    });
    settings->addSeparator();

    // Each language named in itself, so that a player finds his own in the
    // other one's window.
    QMenu* languages = addMenu(QT_TRANSLATE_NOOP("CDuvoraDlg", "语言"));
    languages->setObjectName(QStringLiteral("language"));
    auto* languageGroup = new QActionGroup(this);
    for (const auto& [language, name] : {std::pair{CLanguage::Chinese, QStringLiteral("中文")},
                                         std::pair{CLanguage::English, QStringLiteral("English")}}) {
        QAction* action = languages->addAction(name);
        action->setObjectName(QStringLiteral("language_") + CLanguage::Name(language));
        action->setCheckable(true);
        action->setChecked(CLanguage::Current() == language);
        languageGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, language = language] { SetLanguage(language); });
    }

    QMenu* help = addMenu(QT_TRANSLATE_NOOP("CDuvoraDlg", "帮助"));
    add(help, QT_TRANSLATE_NOOP("CDuvoraDlg", "帮助文档"), 32777, [this] { OnHelp(); });
    help->addSeparator();
    add(help, QT_TRANSLATE_NOOP("CDuvoraDlg", "关于 Duvora(&A)..."), 16, [this] { OnAbout(); });

    // From anywhere in the window.
    const std::pair<int, QKeySequence> shortcuts[] = {
        {32772, QKeySequence(Qt::CTRL | Qt::Key_Z)}, {32781, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {32782, QKeySequence(Qt::CTRL | Qt::Key_O)}, {32783, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {32777, QKeySequence(Qt::Key_F1)}};
    for (const auto& [id, keys] : shortcuts)
        if (auto* action = m_menuBar->findChild<QAction*>(QString::number(id)))
            action->setShortcut(keys);
}

QString CDuvoraDlg::LongestAnalysisText()
{
    using namespace gametext;
    // The move with the chariot plan says the most; a flip, or the chance
    // engine's turn, says less. The widest numbers stand everywhere, and the
    // cut note follows.
    MoveRecord move{};
    move.fromCol = move.toCol = 7;
    move.fromRow = move.toRow = 3;
    const std::uint8_t trap[4][2] = {{7, 3}, {7, 3}, {7, 3}, {7, 3}};
    const std::string moves = AnalysisText(move, move, -99999, true) + TrapText(trap);
    MoveRecord flip = move;
    flip.piece = FlipMark;
    const std::string flips = AnalysisText(move, flip, -99999, true) + Tr(Comma) + Tr(DangerousFlip);
    const std::string chance = ChanceAnalysisText(64, -20000, 9999999999LL, flip, move, 100);
    const std::string& longest = std::max({moves, flips, chance}, [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
    });
    return FromUtf8(longest + "\n" + CutText(10));
}

QStringList CDuvoraDlg::LongestStatusTexts()
{
    using namespace gametext;
    const std::string turn = StatusText(true, true, Black, Black) + TrFormat(DrawCountdown, 10);
    return {FromUtf8(turn), FromUtf8(Tr(WelcomeText)), FromUtf8(Tr(ThinkingNotice)), FromUtf8(Tr(IllegalMove)),
            FromUtf8(Tr(FinishedGameText)), WindowText(AutosaveFailedText)};
}

void CDuvoraDlg::BuildControls(QWidget* client)
{
    m_board = new CBoardWidget(client);
    m_difficultyGroup = new QButtonGroup(this);
    for (const ControlSpec& control : Controls) {
        const QString text = uitext::Tr(Context, control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Radio: {
            auto* radio = new QRadioButton(text);
            m_difficultyGroup->addButton(radio, control.id - 1018);
            widget = radio;
            break;
        }
        case ControlKind::Push: {
            auto* push = new QPushButton(text);
            // Enter must not press whichever button has the focus.
            push->setAutoDefault(false);
            widget = push;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case ControlKind::Check:
            widget = new QCheckBox(text);
            break;
        }
        if (control.kind != ControlKind::Label && !ControllerText(control.id))
            uitext::SetText(widget, Context, control.text);
        widget->setObjectName(QString::number(control.id));
        m_controls.insert(control.id, widget);
    }
    auto label = [this](int id) { return qobject_cast<QLabel*>(m_controls.value(id)); };
    // Screen readers name the texts that start empty by what they show.
    uitext::SetAccessibleName(label(1005), Context, QT_TRANSLATE_NOOP("CDuvoraDlg", "统计"));
    uitext::SetAccessibleName(label(1013), Context, QT_TRANSLATE_NOOP("CDuvoraDlg", "分析"));
    // The count lines name the kinds by one character or letter; their tip
    // names them in full.
    for (int id : {1003, 1004, 1007, 1008})
        uitext::SetToolTip(label(id), Context,
            QT_TRANSLATE_NOOP("CDuvoraDlg", "将（帅）、士（仕）、象（相）、马、车、炮、兵（卒）"));
    auto box = [](const char* title, QLayout* inner) {
        auto* group = new QGroupBox;
        if (*title)
            uitext::SetText(group, Context, title);
        group->setLayout(inner);
        return group;
    };
    auto column = [this](std::initializer_list<int> ids) {
        auto* layout = new QVBoxLayout;
        for (int id : ids)
            layout->addWidget(m_controls.value(id));
        layout->addStretch();
        return layout;
    };

    auto* counts = new QHBoxLayout;
    counts->addWidget(box(QT_TRANSLATE_NOOP("CDuvoraDlg", "未翻棋子"), column({1003, 1004})));
    counts->addWidget(box(QT_TRANSLATE_NOOP("CDuvoraDlg", "翻开棋子"), column({1007, 1008})));

    // The information panel wraps its texts and has room for the longest.
    for (int id : {1005, 1013})
        label(id)->setWordWrap(true);
    auto* info = box(QT_TRANSLATE_NOOP("CDuvoraDlg", "信息"), column({1005, 1013}));
    auto* switches = box("", column({1025, 1027}));
    auto* level = box(QT_TRANSLATE_NOOP("CDuvoraDlg", "难度"), column({1018, 1019, 1020}));
    auto* buttons = new QGridLayout;
    const int grid[2][4] = {{1023, 1022, 1014, 1015}, {1017, 1021, 1016, 1024}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            buttons->addWidget(m_controls.value(grid[r][c]), r, c);
    buttons->setRowStretch(2, 1);
    auto* control = box(QT_TRANSLATE_NOOP("CDuvoraDlg", "控制"), buttons);
    auto* commands = new QHBoxLayout;
    commands->addWidget(info, 1);
    commands->addWidget(switches);
    commands->addWidget(level);
    commands->addWidget(control);

    auto* panel = new QWidget(client);
    panel->setObjectName(QStringLiteral("panel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 4, 6, 6);
    panelLayout->addLayout(counts);
    panelLayout->addLayout(commands);
    panelLayout->addWidget(label(1002));
    m_panel = {panelLayout, commands, info, {switches, level, control}};
    FitPanel();

    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(2);
    clientLayout->addWidget(m_board, 1);
    clientLayout->addWidget(panel, 0, Qt::AlignHCenter);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    for (int i = 1; i < int(std::size(TabOrder)); ++i)
        setTabOrder(m_controls.value(TabOrder[i - 1]), m_controls.value(TabOrder[i]));
    m_soundCheck = qobject_cast<QCheckBox*>(m_controls.value(1025));
    m_imageCheck = qobject_cast<QCheckBox*>(m_controls.value(1027));

    auto button = [this](int id) { return qobject_cast<QAbstractButton*>(m_controls.value(id)); };
    auto wire = [this, &button](int id, void (CGameController::*handler)()) {
        connect(button(id), &QAbstractButton::clicked, this,
                [this, handler] { Command([this, handler] { (m_controller.get()->*handler)(); }); });
    };
    auto wireNewGame = [this, &button](int id, void (CGameController::*handler)()) {
        connect(button(id), &QAbstractButton::clicked, this, [this, handler] { NewGameCommand(handler); });
    };
    wireNewGame(1014, &CGameController::OnDebugSwitch);
    wire(1015, &CGameController::OnTakeBack);
    wireNewGame(1016, &CGameController::OnReplay);
    wire(1017, &CGameController::OnDemo);
    wire(1021, &CGameController::OnSwapSides);
    wire(1022, &CGameController::OnLoadRecord);
    wire(1023, &CGameController::OnSaveRecord);
    connect(button(1024), &QAbstractButton::clicked, this, &CDuvoraDlg::OnExit);
    const std::pair<int, void (CGameController::*)()> difficulty[] = {
        {1018, &CGameController::OnEasy}, {1019, &CGameController::OnMedium}, {1020, &CGameController::OnHard}};
    for (const auto& [id, handler] : difficulty)
        connect(button(id), &QAbstractButton::clicked, this, [this, handler] {
            Command([this, handler] { (m_controller.get()->*handler)(); });
            SyncDifficulty();
        });
}

// The radio buttons show the difficulty the controller holds, also when it
// refused a change during the computer's turn; none is checked while the
// depth from the settings dialog is not that level's base depth.
void CDuvoraDlg::SyncDifficulty()
{
    if (!m_controller)
        return;
    static constexpr int BaseDepths[3] = {3, 5, 7};
    const GameState& state = m_controller->State();
    m_difficultyGroup->setExclusive(false);
    for (int level = 0; level < 3; ++level)
        m_difficultyGroup->button(level)->setChecked(state.difficulty == level
                                                     && state.baseDepth == BaseDepths[level]);
    m_difficultyGroup->setExclusive(true);
}

void CDuvoraDlg::WatchMouse(QWidget* root)
{
    root->setMouseTracking(true);
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

// The keyboard on the board: arrows move the cursor (a lifted piece goes
// with it), Space, Return and Enter act on its square as a click would once
// the cursor shows; Esc anywhere puts a lifted piece back instead of asking
// to leave.
bool CDuvoraDlg::KeyOnBoard(QObject* watched, QKeyEvent* key)
{
    if (!m_controller || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Escape) {
        if (!m_controller->State().lift.active)
            return false;
        Command([this] { m_controller->OnCancelLift(); });
        return true;
    }
    if (watched != m_board)
        return false;
    int row = m_board->CursorRow();
    int col = m_board->CursorCol();
    switch (key->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The first key only shows where the cursor is.
        if (!m_board->IsCursorShown()) {
            m_board->ShowCursor();
            return true;
        }
        const QPoint at = m_board->CursorPixel();
        Command([this, at] { m_pointer->Click(at.x(), at.y()); });
        return true;
    }
    default:
        return false;
    }
    m_board->SetCursor(row, col);
    const QPoint at = m_board->CursorPixel();
    Command([this, at] { m_pointer->Drag(at.x(), at.y()); });
    return true;
}

bool CDuvoraDlg::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::KeyPress && KeyOnBoard(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!widget || !m_board)
        return false;
    // In the frame's own pixels, whatever the board's scale.
    const QPoint at = m_board->FrameAt(m_board->mapFromGlobal(widget->mapToGlobal(mouse->position())));
    if (type == QEvent::MouseMove) {
        Command([this, at] { m_pointer->Drag(at.x(), at.y()); });
        return false;
    }
    if (mouse->button() == Qt::RightButton) {
        Command([this] { m_controller->OnCancelLift(); });
        return false;
    }
    if (mouse->button() == Qt::LeftButton && widget == m_board) {
        Command([this, at] { m_pointer->Click(at.x(), at.y()); });
        return true;
    }
    return false;
}

// The sizes that depend on the texts, for the language of the moment.
void CDuvoraDlg::FitPanel()
{
    auto label = [this](int id) { return qobject_cast<QLabel*>(m_controls.value(id)); };
    for (const int id : {1014, 1015, 1016, 1017, 1021, 1022, 1023, 1024}) {
        auto* push = qobject_cast<QPushButton*>(m_controls.value(id));
        // As wide as the captions need, not the style's wide default.
        push->setFixedWidth(PushButtonWidth(push));
    }

    // The count lines never wrap: room for a full side.
    CLList fullSide;
    for (const int code : {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7, 7})
        fullSide.Append(static_cast<std::uint8_t>(code));
    int countWidth = 0;
    for (const char* prefix : {gametext::BlackCountPrefix, gametext::WhiteCountPrefix})
        countWidth = std::max(countWidth,
            label(1003)->fontMetrics().horizontalAdvance(FromUtf8(gametext::CountLine(prefix, fullSide, 1))) + 4);
    for (int id : {1003, 1004, 1007, 1008})
        label(id)->setMinimumWidth(countWidth);

    // The information texts take the width the other groups leave, then
    // the height their longest texts need at that width.
    int others = 0;
    for (QWidget* group : m_panel.others) {
        group->layout()->invalidate();
        others += group->sizeHint().width();
    }
    QWidget* info = m_panel.info;
    const QMargins frame = info->contentsMargins();
    const int spacing = m_panel.commands->spacing() >= 0 ? m_panel.commands->spacing() : 6;
    const QMargins panelMargins = m_panel.layout->contentsMargins();
    const int textWidth = PanelWidth - panelMargins.left() - panelMargins.right() - others - 3 * spacing
                          - frame.left() - frame.right() - info->layout()->contentsMargins().left()
                          - info->layout()->contentsMargins().right();
    const int width = std::max(textWidth, 150);
    label(1005)->setFixedWidth(width);
    label(1005)->setMinimumHeight(std::max(label(1005)->fontMetrics().boundingRect(
        QRect(0, 0, width, 1000), Qt::TextWordWrap, FromUtf8(gametext::StatsText(999999999, 999999))).height(),
        label(1005)->fontMetrics().height()));
    label(1013)->setFixedWidth(width);
    label(1013)->setMinimumHeight(label(1013)->fontMetrics()
                                      .boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, LongestAnalysisText())
                                      .height() + 2);
    int statusWidth = 0;
    for (const QString& text : LongestStatusTexts())
        statusWidth = std::max(statusWidth, label(1002)->fontMetrics().horizontalAdvance(text) + 4);
    label(1002)->setMinimumWidth(statusWidth);
}

gametext::Translator CDuvoraDlg::GameTranslator()
{
    return CLanguage::Current() == CLanguage::English ? &CLanguage::TranslateForGame : nullptr;
}

void CDuvoraDlg::SetLanguage(CLanguage::Code language)
{
    if (!CLanguage::Apply(language)) {
        ShowMessage(WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "找不到英文翻译文件 duvora_en.qm")).toStdString(), "",
                    MessageIcon::Warning);
    }
    if (auto* action = m_menuBar->findChild<QAction*>(QStringLiteral("language_") + CLanguage::Name(CLanguage::Current())))
        action->setChecked(true);
    Retranslate();
}

void CDuvoraDlg::Retranslate()
{
    uitext::Retranslate(this);
    if (m_setDialog)
        m_setDialog->Retranslate();
    if (m_help)
        m_help->ShowLanguage(CLanguage::Current() == CLanguage::English ? CHelpDlg::English : CHelpDlg::Chinese);
    if (m_controller)
        m_controller->SetTranslator(GameTranslator());
    FitPanel();
    // The move list's lines are written in the language of their making.
    if (m_moveList)
        m_moveList->Refresh(m_controller->GameLog(), m_controller->ShowsFinishedGame(), true);
    Repaint();
}

QString CDuvoraDlg::WindowText(const char* source) { return uitext::Tr(Context, source); }

void CDuvoraDlg::ShowText(ViewText where, const std::string& text)
{
    QWidget* widget = m_controls.value(ControlOf(where));
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(FromUtf8(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(FromUtf8(text));
}

void CDuvoraDlg::SetTitle(const std::string& text) { setWindowTitle(FromUtf8(text)); }

bool CDuvoraDlg::IsGameInProgress() const { return m_controller->GameLog().HasPlayedActions(); }

bool CDuvoraDlg::ConfirmAbandon()
{
    if (!m_controller || !IsGameInProgress())
        return true;
    // A second close while the question is open waits for its answer.
    if (m_askingAbandon)
        return false;
    m_askingAbandon = true;
    const bool yes = AskYesNo(WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "是否放弃当前棋局?")).toStdString(),
                              WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "友情提醒")).toStdString());
    m_askingAbandon = false;
    return yes;
}

// While the computer thinks the controller refuses a new game with its
// notice, so there is nothing to ask.
void CDuvoraDlg::NewGameCommand(void (CGameController::*handler)())
{
    Command([this, handler] {
        if (!m_controller->State().computerThinking && !ConfirmAbandon())
            return;
        Command([this, handler] { (m_controller.get()->*handler)(); });
    });
}

void CDuvoraDlg::PlaySoundFile(const std::filesystem::path& file) { m_sound->Play(file); }

bool CDuvoraDlg::IsSoundChecked() const { return m_soundCheck->isChecked(); }

void CDuvoraDlg::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    const QMessageBox::Icon qIcon = icon == MessageIcon::Warning    ? QMessageBox::Warning
                                    : icon == MessageIcon::Question ? QMessageBox::Question
                                                                    : QMessageBox::NoIcon;
    // The box waits over the board as it stands now: a piece that has just
    // landed or been dropped is on its square, not halfway.
    ShowStillFrame();
    QMessageBox box(qIcon, caption.empty() ? AppName : FromUtf8(caption), FromUtf8(text), QMessageBox::Ok, this);
    box.exec();
}

bool CDuvoraDlg::AskYesNo(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Question, caption.empty() ? AppName : FromUtf8(caption), FromUtf8(text),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::filesystem::path> CDuvoraDlg::ChooseOpenFile()
{
    QFileDialog dialog(this, QString(), QString(), GameFileFilter() + QStringLiteral(";;") + RecordFilter());
    dialog.setObjectName(QStringLiteral("openRecord"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(CUserFiles::DialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    CUserFiles::RememberDialogFile(dialog.selectedFiles().front());
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<std::filesystem::path> CDuvoraDlg::ChooseSaveFile()
{
    QFileDialog dialog(this, QString(), QString(), GameFileFilter() + QStringLiteral(";;") + RecordFilter());
    dialog.setObjectName(QStringLiteral("saveRecord"));
    // A name typed without an extension is a game file; with the record kind
    // chosen it is used as typed.
    dialog.setDefaultSuffix(QStringLiteral("dvg"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == GameFileFilter() ? QStringLiteral("dvg") : QString());
    });
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(CUserFiles::DialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    CUserFiles::RememberDialogFile(dialog.selectedFiles().front());
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void CDuvoraDlg::RunSettingsDialog(GameSettingsValues& settings) { m_setDialog->Edit(settings); }

void CDuvoraDlg::ShowMoveList()
{
    if (!m_moveList) {
        m_moveList = new CMoveListWindow(
            this, [this] { Command([this] { m_controller->OnStepBack(); }); },
            [this] { Command([this] { m_controller->OnStepForward(); }); });
        m_moveList->move(frameGeometry().topRight());
    }
    m_moveList->Refresh(m_controller->GameLog(), m_controller->ShowsFinishedGame());
    m_moveList->show();
    m_moveList->raise();
}

void CDuvoraDlg::Repaint()
{
    // Every action ends in a repaint: the game is kept once the command that
    // asked for it is over.
    if (m_autosave && !m_keepPending) {
        m_keepPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_keepPending = false;
                KeepUnfinishedGame();
            },
            Qt::QueuedConnection);
    }
    if (m_moveList && m_moveList->isVisible() && m_controller)
        m_moveList->Refresh(m_controller->GameLog(), m_controller->ShowsFinishedGame());
    if (m_frameRequested)
        return;
    m_frameRequested = true;
    QMetaObject::invokeMethod(this, &CDuvoraDlg::RenderPendingFrame, Qt::QueuedConnection);
}

void CDuvoraDlg::ShowMove(const ShownMove& move)
{
    m_flight.Start(move);
    Repaint();
}

void CDuvoraDlg::ShowFireworks() { m_fireworks.Start(); }

void CDuvoraDlg::OfferUnfinishedGame(const std::filesystem::path& file)
{
    if (file.empty() || !m_controller)
        return;
    // Not kept before the answer: the fresh deal under the question must not
    // replace the file while it is asked about.
    auto autosave = std::make_unique<CAutosave>(file);
    if (std::optional<GameFile> game = autosave->Read()) {
        // Yes is the default: a stray Return keeps the game.
        QMessageBox box(QMessageBox::Question, WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "友情提醒")),
                        WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "是否继续上次未完成的棋局？")),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("unfinishedGame"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        if (box.exec() == QMessageBox::Yes)
            Command([this, &game] { m_controller->OpenGameFile(std::move(*game), true); });
        else
            autosave->Discard();
        SyncDifficulty();
    } else if (!autosave->KeptAside().empty() || autosave->Failing()) {
        // Never dropped unasked: the player may want it, or a later version can read it.
        const std::filesystem::path& kept = autosave->KeptAside().empty() ? file : autosave->KeptAside();
        QMessageBox box(QMessageBox::Warning, WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "友情提醒")),
                        WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "上次未完成的棋局无法读取，文件保留在：\n%1"))
                            .arg(QString::fromStdString(kept.string())),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("unreadableGame"));
        box.exec();
    }
    m_autosave = std::move(autosave);
    KeepUnfinishedGame();
}

void CDuvoraDlg::KeepUnfinishedGame()
{
    if (!m_autosave || m_closing || !m_controller)
        return;
    const bool wasFailing = m_autosave->Failing();
    m_autosave->Update(*m_controller);
    // Said once when the writes start failing; the next turn's text covers it.
    if (m_autosave->Failing() && !wasFailing)
        ShowText(ViewText::Status, WindowText(AutosaveFailedText).toStdString());
}

void CDuvoraDlg::PostToWindowThread(std::function<void()> task)
{
    QMetaObject::invokeMethod(
        this, [this, task = std::move(task)] { Command(task); }, Qt::QueuedConnection);
}

void CDuvoraDlg::RenderPendingFrame()
{
    if (!m_frameRequested || m_rendering)
        return;
    m_frameRequested = false;
    RenderFrame();
}

void CDuvoraDlg::ShowStillFrame()
{
    if (m_closing || !m_controller || !m_board)
        return;
    const CGameController& game = *m_controller;
    const GameState& state = game.State();
    if (state.celebrating)
        return;
    const bool secondSet = m_imageCheck->isChecked();
    QImage surface = CBoardPainter::NewSurface();
    {
        QPainter p(&surface);
        m_painter.DrawBoard(p);
        DrawPosition(p, secondSet);
        // The flying piece where it is; a move not yet shown waits on its
        // square.
        if (m_flight.Active() && game.InFlight())
            m_painter.DrawPiece(p, m_flight.Piece(), m_flight.X(), m_flight.Y(), secondSet);
        else if (const std::optional<ShownMove> move = game.MoveInFlight())
            m_painter.DrawPiece(p, move->piece, SquareCornerX(move->from.col), SquareCornerY(move->from.row), secondSet);
    }
    m_board->ShowFrame(surface);
    m_board->repaint();
}

void CDuvoraDlg::DrawPosition(QPainter& p, bool secondSet) const
{
    const GameState& state = m_controller->State();
    const LiftState& lift = state.lift;
    const std::optional<SquarePos> liftedFrom =
        lift.active ? std::optional<SquarePos>(SquarePos{lift.col, lift.row}) : std::nullopt;
    m_painter.DrawCells(p, state.board, secondSet, liftedFrom);
    CBoardPainter::DrawMarks(p, m_controller->Marks(), state.board);
    if (lift.active)
        m_painter.DrawPiece(p, lift.piece, m_pointer->LiftX(), m_pointer->LiftY(), secondSet);
}

void CDuvoraDlg::RenderFrame()
{
    if (m_closing || !m_controller)
        return;
    // A landing or the end of the fireworks may open a message box whose
    // event loop asks for more frames; those wait for this one.
    m_rendering = true;
    CGameController& game = *m_controller;
    const bool secondSet = m_imageCheck->isChecked();
    QImage surface = CBoardPainter::NewSurface();
    bool present = true;
    {
        QPainter p(&surface);
        m_painter.DrawBoard(p);
        const GameState& state = game.State();
        // What the game ended meanwhile (a new game) ends here too.
        if (!state.celebrating)
            m_fireworks.Stop();
        if (!game.InFlight())
            m_flight.Cancel();
        if (state.celebrating) {
            FireworksFrame frame;
            present = m_fireworks.NextFrame(
                frame, [&game] { return game.OnFireworksBurst(); }, [&game] { return game.FireworksDraw(); });
            if (present)
                for (int i = 0; i < frame.count; ++i)
                    m_painter.DrawSpark(p, frame.sparks[i].x, frame.sparks[i].y, frame.sparks[i].colour);
        } else {
            DrawPosition(p, secondSet);
            if (m_flight.Active()) {
                if (m_flight.StepOrLand()) {
                    m_flight.Land();
                    present = game.OnMoveLanded();
                }
                if (present)
                    m_painter.DrawPiece(p, m_flight.Piece(), m_flight.X(), m_flight.Y(), secondSet);
            }
        }
    }
    m_rendering = false;
    if (m_closing)
        return;
    if (present)
        m_board->ShowFrame(surface);
    if (m_frameRequested) {
        m_frameRequested = false;
        Repaint();
    }
}

void CDuvoraDlg::done(int result)
{
    if (!m_closing) {
        // Esc, the close box and 退出 all come here; on No the window stays
        // and QDialog ignores the close event.
        if (!ConfirmAbandon())
            return;
        // Given up, or nothing was at stake.
        if (m_autosave)
            m_autosave->Discard();
        m_closing = true;
        m_timer->stop();
        // Stops a running search at once and joins the worker.
        if (m_controller)
            m_controller->Shutdown();
    }
    QDialog::done(result);
}

void CDuvoraDlg::OnExit() { done(QDialog::Rejected); }

void CDuvoraDlg::OnHelp()
{
    // One page, kept beside the game while it is open.
    if (!m_help)
        m_help = new CHelpDlg(this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CDuvoraDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}
