// The main window's panel below the board: its controls, their layout and sizes.
#include "duvoradlg.h"
#include "duvoradlgshared.h"

#include "boardwidget.h"
#include "uitext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <iterator>

using namespace duvoradlg;

namespace {

// Builds the controls below the board from one table, lays them out in titled groups and wires
// their clicks to the controller. Control numbers tie it together: they key m_controls, name the
// widgets and pick them out for layout, tab order and wiring. BuildControls makes the widgets,
// records the measured parts in m_panel and only then calls FitPanel, which can run again whenever
// the language changes. FitPanel derives the sizes from the longest texts the controls may have to
// show, so the panel need not grow while a game runs.
enum class ControlKind { Radio, Push, Label, Check };

// The text is both the Chinese caption and the key under which its translation is looked up; an
// empty one marks a label that starts blank.
struct ControlSpec {
    int id;
    ControlKind kind;
    const char* text;
};

// The three radio numbers must stay consecutive from 1018, since BuildControls subtracts 1018 to
// get the difficulty level.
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
// The captions at index 0 to 3 are translated in the "Game" context and the rest in the window's,
// so the order of PushCaptions matters: index 3 (停演) is looked up under "Game", index 4 (悔棋) is
// not.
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
    // With a widest caption of 30 pixels, a button margin of 6 and a frame of 1, the result is 30
    // + 12 + 2 * 7 = 56.
    return widest + 12
           + 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

// The controller writes these texts itself.
bool ControllerText(int id) { return id == ControlOf(ViewText::DebugButton) || id == ControlOf(ViewText::DemoButton); }

}  // namespace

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
    // The flip keeps the coordinates copied from move and differs in its piece alone.
    flip.piece = FlipMark;
    const std::string flips = AnalysisText(move, flip, -99999, true) + Tr(Comma) + Tr(DangerousFlip);
    const std::string chance = ChanceAnalysisText(64, -20000, 9999999999LL, flip, move, 100);
    // Length is compared in UTF-8 bytes, not pixels: a Chinese character counts three, a digit
    // one. This overload of std::max returns a copy, which the const reference keeps alive until
    // the end of the function.
    const std::string& longest = std::max({moves, flips, chance}, [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
    });
    return FromUtf8(longest + "\n" + CutText(10));
}

QStringList CDuvoraDlg::LongestStatusTexts()
{
    using namespace gametext;
    // The countdown is filled in with a two-digit number, so that the turn text is measured with
    // its draw notice attached.
    const std::string turn = StatusText(true, true, Black, Black) + TrFormat(DrawCountdown, 10);
    return {FromUtf8(turn), FromUtf8(Tr(WelcomeText)), FromUtf8(Tr(ThinkingNotice)), FromUtf8(Tr(IllegalMove)),
            FromUtf8(Tr(FinishedGameText)), WindowText(AutosaveFailedText)};
}

void CDuvoraDlg::BuildControls(QWidget* client)
{
    m_board = new CBoardWidget(client);
    m_difficultyGroup = new QButtonGroup(this);
    // The controls are made without a parent. Each one is placed in a layout further down, and
    // setting that layout on its group or panel hands over the ownership.
    for (const ControlSpec& control : Controls) {
        const QString text = uitext::Tr(Context, control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Radio: {
            auto* radio = new QRadioButton(text);
            // Ids 1018, 1019 and 1020 become group ids 0, 1 and 2, the levels by which
            // SyncDifficulty finds the buttons.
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
        // Labels and the buttons captioned by the controller are left out, because their texts
        // change during play and must not be tied to the table's caption.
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
        // An empty title leaves the group untitled, as for the two switches.
        if (*title)
            uitext::SetText(group, Context, title);
        group->setLayout(inner);
        return group;
    };
    auto column = [this](std::initializer_list<int> ids) {
        auto* layout = new QVBoxLayout;
        for (int id : ids)
            layout->addWidget(m_controls.value(id));
        // The stretch takes up spare height, so the controls stay together at the top of their
        // group.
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
    // Row 2 holds no buttons; it absorbs spare height and keeps the two real rows at the top.
    buttons->setRowStretch(2, 1);
    auto* control = box(QT_TRANSLATE_NOOP("CDuvoraDlg", "控制"), buttons);
    auto* commands = new QHBoxLayout;
    // Only the information group has a stretch factor, so width left over in this row goes to it.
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
    // Must be filled before FitPanel, which follows these pointers without checking them. The
    // three groups in others are the ones whose widths are subtracted from the information group's
    // room.
    m_panel = {panelLayout, commands, info, {switches, level, control}};
    FitPanel();

    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(2);
    // The board alone stretches, so resizing the window changes the board while the panel keeps
    // the size its contents ask for.
    clientLayout->addWidget(m_board, 1);
    clientLayout->addWidget(panel, 0, Qt::AlignHCenter);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Links each control to the one before it, hence the start at 1: 13 numbers give 12 links. It
    // has to wait until the layouts have given the controls parents, as Qt links only widgets of
    // the same window.
    for (int i = 1; i < int(std::size(TabOrder)); ++i)
        setTabOrder(m_controls.value(TabOrder[i - 1]), m_controls.value(TabOrder[i]));
    m_soundCheck = qobject_cast<QCheckBox*>(m_controls.value(1025));
    m_imageCheck = qobject_cast<QCheckBox*>(m_controls.value(1027));

    auto button = [this](int id) { return qobject_cast<QAbstractButton*>(m_controls.value(id)); };
    // The connected lambda copies the handler and does not use button, which is gone once
    // BuildControls returns. Command tests for closing at the time of the click, not of the
    // connection.
    auto wire = [this, &button](int id, void (CGameController::*handler)()) {
        connect(button(id), &QAbstractButton::clicked, this,
                [this, handler] { Command([this, handler] { (m_controller.get()->*handler)(); }); });
    };
    // For the handlers that deal a new game: NewGameCommand can ask the player before the current
    // one is given up.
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
    // Qt has already checked the clicked radio button when this runs, so SyncDifficulty must
    // follow the handler to undo the mark if the controller refused. Its setChecked calls do not
    // emit clicked, so they cannot start the handler again.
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
    // Indexed by level. With difficulty 1 and base depth 5 the middle button is checked; with
    // difficulty 1 and base depth 6 none is.
    static constexpr int BaseDepths[3] = {3, 5, 7};
    const GameState& state = m_controller->State();
    // An exclusive group does not let its checked button be unchecked, so exclusiveness is lifted
    // while the marks are set; otherwise the state with no button checked could not be reached.
    m_difficultyGroup->setExclusive(false);
    for (int level = 0; level < 3; ++level)
        m_difficultyGroup->button(level)->setChecked(state.difficulty == level
                                                     && state.baseDepth == BaseDepths[level]);
    m_difficultyGroup->setExclusive(true);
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
    // Sixteen pieces: one of code 1, two each of codes 2 to 6 and five of code 7.
    for (const int code : {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7, 7})
        fullSide.Append(static_cast<std::uint8_t>(code));
    int countWidth = 0;
    // Both prefixes are measured and the wider line sets the width of all four labels, so the
    // columns stay alike for either side.
    for (const char* prefix : {gametext::BlackCountPrefix, gametext::WhiteCountPrefix})
        countWidth = std::max(countWidth,
            label(1003)->fontMetrics().horizontalAdvance(FromUtf8(gametext::CountLine(prefix, fullSide, 1))) + 4);
    for (int id : {1003, 1004, 1007, 1008})
        label(id)->setMinimumWidth(countWidth);

    // The information texts take the width the other groups leave, then
    // the height their longest texts need at that width.
    int others = 0;
    for (QWidget* group : m_panel.others) {
        // The buttons have just been given new widths; dropping the cached layout data makes
        // sizeHint count those and not the old ones.
        group->layout()->invalidate();
        others += group->sizeHint().width();
    }
    QWidget* info = m_panel.info;
    const QMargins frame = info->contentsMargins();
    // A layout can report a negative spacing when it has no single value of its own; 6 pixels
    // stand in for it then.
    const int spacing = m_panel.commands->spacing() >= 0 ? m_panel.commands->spacing() : 6;
    const QMargins panelMargins = m_panel.layout->contentsMargins();
    // Four groups in the row leave three gaps. For a PanelWidth of 700, panel margins of 6 a side,
    // others of 300, spacing 6, frame margins of 1 a side and inner margins of 9 a side, the text
    // gets 700 - 12 - 300 - 18 - 2 - 18 = 350.
    const int textWidth = PanelWidth - panelMargins.left() - panelMargins.right() - others - 3 * spacing
                          - frame.left() - frame.right() - info->layout()->contentsMargins().left()
                          - info->layout()->contentsMargins().right();
    // Wide captions can use up the room: a computed 120 becomes 150, and the panel then grows
    // beyond PanelWidth so that the text keeps a readable column.
    const int width = std::max(textWidth, 150);
    label(1005)->setFixedWidth(width);
    // The text is wrapped at the same width the label was just fixed to, so the height measured
    // fits what it will show. At least one line's height is reserved.
    label(1005)->setMinimumHeight(std::max(label(1005)->fontMetrics().boundingRect(
        QRect(0, 0, width, 1000), Qt::TextWordWrap, FromUtf8(gametext::StatsText(999999999, 999999))).height(),
        label(1005)->fontMetrics().height()));
    label(1013)->setFixedWidth(width);
    // Reserving the longest analysis in advance keeps the panel from changing height as the
    // analysis changes from move to move.
    label(1013)->setMinimumHeight(label(1013)->fontMetrics()
                                      .boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, LongestAnalysisText())
                                      .height() + 2);
    int statusWidth = 0;
    // The status line does not wrap, so its widest possible text sets the minimum width, with 4
    // pixels to spare.
    for (const QString& text : LongestStatusTexts())
        statusWidth = std::max(statusWidth, label(1002)->fontMetrics().horizontalAdvance(text) + 4);
    label(1002)->setMinimumWidth(statusWidth);
}
