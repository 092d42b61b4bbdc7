#include "duvoradlg.h"

#include "aboutdlg.h"
#include "boardwidget.h"
#include "dialogunits.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "soundplayer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ClientWidth = 674;    // 449 x 361 dialog units
constexpr int ClientHeight = 542;
const QString AppName = QStringLiteral("Duvora");
const QString RecordFilter = QStringLiteral("棋谱(*.cm)");
const QString GameFileFilter = QStringLiteral("整局棋谱(*.dvg)");

enum class ControlKind { Group, Radio, Push, Label, Check };

struct ControlLayout {
    int id;          // 0 for the group boxes
    ControlKind kind;
    const char* text;
    int x, y, w, h;  // dialog units
};

// In tab order.
constexpr ControlLayout Controls[] = {
    {0, ControlKind::Group, "难度", 230, 284, 43, 65},
    {1018, ControlKind::Radio, "容易", 235, 296, 32, 15},
    {1019, ControlKind::Radio, "中等", 235, 310, 33, 15},
    {1020, ControlKind::Radio, "困难", 235, 326, 35, 15},
    {0, ControlKind::Group, "控制", 277, 283, 165, 65},
    {1014, ControlKind::Push, "调试", 364, 293, 35, 20},
    {1015, ControlKind::Push, "悔棋", 404, 293, 35, 20},
    {1016, ControlKind::Push, "重玩", 364, 319, 35, 20},
    {1017, ControlKind::Push, "演示", 282, 319, 35, 20},
    {0, ControlKind::Group, "未翻棋子", 7, 228, 208, 53},
    {1003, ControlKind::Label, "黑方：", 13, 241, 198, 15},
    {1004, ControlKind::Label, "白方：", 13, 260, 198, 19},
    {1005, ControlKind::Label, "", 11, 295, 167, 11},
    {0, ControlKind::Group, "翻开棋子", 218, 228, 224, 53},
    {1007, ControlKind::Label, "黑方：", 224, 239, 201, 17},
    {1008, ControlKind::Label, "白方：", 225, 260, 200, 19},
    {1013, ControlKind::Label, "", 11, 308, 172, 34},
    {0, ControlKind::Group, "信息", 7, 284, 182, 65},
    {1002, ControlKind::Label, "欢迎使用本系统，祝您旗开得胜！", 12, 351, 153, 8},
    {1021, ControlKind::Push, "反串", 323, 319, 35, 20},
    {1022, ControlKind::Push, "载入", 323, 293, 35, 20},
    {1023, ControlKind::Push, "保存", 282, 293, 35, 20},
    {1024, ControlKind::Push, "退出", 404, 318, 35, 20},
    {0, ControlKind::Group, "", 192, 283, 42, 65},
    {1025, ControlKind::Check, "声音", 196, 297, 32, 12},
    {1027, ControlKind::Check, "图像", 196, 327, 32, 12},
};

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CDuvoraDlg::CDuvoraDlg(const std::filesystem::path& dataDir, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(AppName);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/duvora.png")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BuildMenu();
    layout->setMenuBar(m_menuBar);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    layout->addWidget(client);
    BuildControls(client);
    // The status line, last in the window, may need a pixel or two more than
    // its converted height for this font.
    client->setFixedHeight(std::max(ClientHeight, client->childrenRect().bottom() + 1));
    WatchMouse(client);

    m_sound = new CSoundPlayer(this);
    m_setDialog = new CSetDialog(this);
    m_painter.LoadPictures(dataDir / "pic");

    m_controller = std::make_unique<CGameController>(*this);
    m_controller->SetStartDir(dataDir);
    m_controller->Initialise();

    m_difficultyGroup->button(1)->setChecked(true);
    m_soundCheck->setChecked(true);
    m_imageCheck->setChecked(false);
    SyncDifficulty();

    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] { Command([this] { m_controller->OnTick(); }); });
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
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::number(id));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* play = m_menuBar->addMenu(QStringLiteral("操作"));
    add(play, "新来一局", 32771, [this] { NewGameCommand(&CGameController::OnReplay); });
    play->addSeparator();
    add(play, "保存", 32781, [this] { Command([this] { m_controller->OnSaveRecord(); }); });
    add(play, "载入", 32782, [this] { Command([this] { m_controller->OnLoadRecord(); }); });
    add(play, "悔棋", 32772, [this] { Command([this] { m_controller->OnTakeBack(); }); });
    add(play, "棋谱", 32790, [this] { ShowMoveList(); });
    add(play, "提示", 32783, [this] { Command([this] { m_controller->OnHint(); }); });
    play->addSeparator();
    add(play, "退出", 32774, [this] { OnExit(); });

    QMenu* settings = m_menuBar->addMenu(QStringLiteral("设置"));
    add(settings, "参数设置", 32775, [this] { Command([this] { m_controller->OnSettings(); }); });
    settings->addSeparator();

    QMenu* help = m_menuBar->addMenu(QStringLiteral("帮助"));
    add(help, "帮助文档", 32777, [] {});
    help->addSeparator();
    add(help, "关于 Duvora(&A)...", 16, [this] { OnAbout(); });
}

void CDuvoraDlg::BuildControls(QWidget* client)
{
    m_board = new CBoardWidget(client);
    m_board->move(0, 0);
    m_difficultyGroup = new QButtonGroup(this);

    QWidget* previous = nullptr;
    QList<QWidget*> onTop;
    for (const ControlLayout& control : Controls) {
        const QString text = QString::fromUtf8(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Group:
            widget = new QGroupBox(text, client);
            break;
        case ControlKind::Radio: {
            auto* radio = new QRadioButton(text, client);
            m_difficultyGroup->addButton(radio, control.id - 1018);
            widget = radio;
            break;
        }
        case ControlKind::Push: {
            auto* push = new QPushButton(text, client);
            // Enter must not press whichever button has the focus.
            push->setAutoDefault(false);
            widget = push;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text, client);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            widget = label;
            break;
        }
        case ControlKind::Check:
            widget = new QCheckBox(text, client);
            break;
        }
        QRect rect = DuRect(control.x, control.y, control.w, control.h);
        // A one-line text box must hold one line of this font.
        if (control.kind == ControlKind::Label)
            rect.setHeight(std::max(rect.height(), widget->fontMetrics().height()));
        widget->setGeometry(rect);
        if (control.id != 0) {
            widget->setObjectName(QString::number(control.id));
            m_controls.insert(control.id, widget);
            onTop << widget;
        }
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    }
    // The boxes only frame; the controls inside them stay clickable.
    for (QWidget* widget : onTop)
        widget->raise();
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
// refused a change during the computer's turn.
void CDuvoraDlg::SyncDifficulty()
{
    if (!m_controller)
        return;
    if (QAbstractButton* b = m_difficultyGroup->button(m_controller->State().difficulty))
        b->setChecked(true);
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

bool CDuvoraDlg::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!widget || !m_board)
        return false;
    const QPoint at = m_board->mapFromGlobal(widget->mapToGlobal(mouse->position().toPoint()));
    if (type == QEvent::MouseMove) {
        Command([this, at] { m_controller->OnBoardDrag(at.x(), at.y()); });
        return false;
    }
    if (mouse->button() == Qt::RightButton) {
        Command([this] { m_controller->OnCancelLift(); });
        return false;
    }
    if (mouse->button() == Qt::LeftButton && widget == m_board) {
        Command([this, at] { m_controller->OnBoardClick(at.x(), at.y()); });
        return true;
    }
    return false;
}

void CDuvoraDlg::SetControlText(int controlId, const std::string& text)
{
    QWidget* widget = m_controls.value(controlId);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(FromUtf8(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(FromUtf8(text));
}

// The controller names the mode at every new game, once the board is dealt
// or loaded: that board is the one the game in progress is measured against.
void CDuvoraDlg::SetTitle(const std::string& text)
{
    setWindowTitle(FromUtf8(text));
    if (m_controller)
        m_startBoard = m_controller->State().board;
}

bool CDuvoraDlg::IsGameInProgress() const
{
    if (m_controller->TakeBackRing().Count() > 0)
        return true;
    // The ring keeps only the last actions and a take-back empties it, so a
    // board unlike the start still holds actions. A lift is not an action.
    const auto shown = [](const BoardCell& cell) { return cell.cover == Lifted ? FaceUp : cell.cover; };
    const Board& board = m_controller->State().board;
    for (int row = 0; row < BoardRows; ++row)
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& now = board[row][col];
            const BoardCell& start = m_startBoard[row][col];
            if (now.piece != start.piece || shown(now) != shown(start))
                return true;
        }
    return false;
}

bool CDuvoraDlg::ConfirmAbandon()
{
    if (!m_controller || !IsGameInProgress())
        return true;
    // A second close while the question is open waits for its answer.
    if (m_askingAbandon)
        return false;
    m_askingAbandon = true;
    const bool yes = AskYesNo("是否放弃当前棋局?", "友情提醒");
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
    QFileDialog dialog(this, QString(), QString(), RecordFilter + QStringLiteral(";;") + GameFileFilter);
    dialog.setObjectName(QStringLiteral("openRecord"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

std::optional<std::filesystem::path> CDuvoraDlg::ChooseSaveFile()
{
    QFileDialog dialog(this, QString(), QString(), RecordFilter + QStringLiteral(";;") + GameFileFilter);
    dialog.setObjectName(QStringLiteral("saveRecord"));
    // A name typed without an extension is a record, as it always was,
    // unless the game-file kind is chosen.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == GameFileFilter ? QStringLiteral("dvg") : QString());
    });
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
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
    m_moveList->Refresh(m_controller->GameLog());
    m_moveList->show();
    m_moveList->raise();
}

void CDuvoraDlg::Repaint()
{
    if (m_moveList && m_moveList->isVisible() && m_controller)
        m_moveList->Refresh(m_controller->GameLog());
    if (m_frameRequested)
        return;
    m_frameRequested = true;
    QMetaObject::invokeMethod(this, &CDuvoraDlg::RenderPendingFrame, Qt::QueuedConnection);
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
        if (state.celebrating) {
            FireworksFrame frame;
            present = game.AdvanceFireworks(frame);
            if (present)
                for (int i = 0; i < frame.count; ++i)
                    m_painter.DrawSpark(p, frame.sparks[i].x, frame.sparks[i].y, frame.sparks[i].colour);
        } else {
            m_painter.DrawCells(p, state.board, secondSet);
            if (state.lift.active)
                m_painter.DrawPiece(p, state.lift.piece, state.lift.dragX, state.lift.dragY, secondSet);
            if (game.InFlight()) {
                present = game.AdvanceFlight();
                if (present) {
                    const FlightState flight = game.Flight();
                    m_painter.DrawPiece(p, flight.piece, flight.x, flight.y, secondSet);
                }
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
        m_closing = true;
        m_timer->stop();
        // Stops a running search at once and joins the worker.
        if (m_controller)
            m_controller->Shutdown();
    }
    QDialog::done(result);
}

void CDuvoraDlg::OnExit() { done(QDialog::Rejected); }

void CDuvoraDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}
