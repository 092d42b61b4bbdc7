// The main window: its making, its menus and the commands that ask first.
#include "duvoradlg.h"
#include "duvoradlgshared.h"

#include "aboutdlg.h"
#include "autosave.h"
#include "boardpointer.h"
#include "helpdlg.h"
#include "language.h"
#include "movelistwindow.h"
#include "setdialog.h"
#include "soundplayer.h"
#include "uitext.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QIcon>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace duvoradlg;

// The order matters. The controller receives this window as its view, so the controls, sound
// player, settings dialog and pictures are made before it. The pointer holds a reference to the
// controller and follows it, and the timer that drives the controller comes last.
CDuvoraDlg::CDuvoraDlg(const std::filesystem::path& dataDir, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(AppName);
    // CustomizeWindowHint switches off the default title bar hints, so each wanted button has to
    // be named.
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

    // Defaults for a fresh window; CDuvoraApp::Run restores the stored settings after the
    // constructor.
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
    // With the flag set, a done() during teardown skips both the question and the shutdown.
    // Stopping the timer first keeps a tick from reaching the controller once it is reset.
    m_closing = true;
    if (m_timer)
        m_timer->stop();
    // Joins the worker before the engine, generator and evaluator go.
    m_controller.reset();
}

void CDuvoraDlg::BuildMenu()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("133"));
    // The id becomes the action's object name, by which the shortcut table below finds it.
    // Changing an id in only one of the two places drops the shortcut without any error.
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
    // Passed as a member pointer so that NewGameCommand can ask about the current game before
    // calling it.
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
        // The init capture copies the value, since C++17 does not let a lambda capture a
        // structured binding by name.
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

// Needs a live controller; ConfirmAbandon checks for one before calling this.
bool CDuvoraDlg::IsGameInProgress() const { return m_controller->GameLog().HasPlayedActions(); }

bool CDuvoraDlg::ConfirmAbandon()
{
    // True means the caller may go ahead. Without a controller, or before any action has been
    // played, there is nothing to lose and no question appears.
    if (!m_controller || !IsGameInProgress())
        return true;
    // A second close while the question is open waits for its answer.
    if (m_askingAbandon)
        return false;
    m_askingAbandon = true;
    const bool yes = AskYesNo(WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "是否放弃当前棋局?")).toStdString(),
                              WindowText(QT_TRANSLATE_NOOP("CDuvoraDlg", "友情提醒")).toStdString());
    // Cleared whatever the answer, so that after a No the next attempt to close asks again.
    m_askingAbandon = false;
    return yes;
}

// While the computer thinks the controller refuses a new game with its
// notice, so there is nothing to ask.
void CDuvoraDlg::NewGameCommand(void (CGameController::*handler)())
{
    Command([this, handler] {
        // While the computer thinks, the && stops at its first operand: no question is put and the
        // handler runs, leaving the refusal to the controller. Otherwise a No returns here and the
        // game stays untouched.
        if (!m_controller->State().computerThinking && !ConfirmAbandon())
            return;
        Command([this, handler] { (m_controller.get()->*handler)(); });
    });
}

void CDuvoraDlg::ShowMoveList()
{
    if (!m_moveList) {
        // Made on first use and kept, with this window as its parent. Its back and forward
        // callbacks go through Command, as the menu entries do. The position is set only here, so
        // reopening the list does not move it back beside the window.
        m_moveList = new CMoveListWindow(
            this, [this] { Command([this] { m_controller->OnStepBack(); }); },
            [this] { Command([this] { m_controller->OnStepForward(); }); });
        m_moveList->move(frameGeometry().topRight());
    }
    // Filled before it is shown, on every call, so a reopened list does not appear with the moves
    // of its last showing.
    m_moveList->Refresh(m_controller->GameLog(), m_controller->ShowsFinishedGame());
    m_moveList->show();
    m_moveList->raise();
}

// The first accepted close does the cleanup; any later call finds m_closing set and goes straight
// to QDialog::done. The autosave is discarded only after the question is passed, so answering No
// keeps it. The timer stops before the controller shuts down, so no tick follows the shutdown. The
// controller object itself lives on until the destructor, because the window is still used after
// exec() returns, when its settings are saved.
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

// Goes through done() rather than hiding the window, so leaving by the menu asks the same question
// as the close box.
void CDuvoraDlg::OnExit() { done(QDialog::Rejected); }

void CDuvoraDlg::OnHelp()
{
    // One page, kept beside the game while it is open.
    if (!m_help)
        m_help = new CHelpDlg(this);
    // For a page that is already open, show() changes nothing; raising and activating it bring it
    // forward from behind other windows.
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void CDuvoraDlg::OnAbout()
{
    // Unlike the help page, this dialog is modal and is destroyed on return. Its exec() runs an
    // event loop of its own, so the window's timer goes on firing meanwhile.
    CAboutDlg about(this);
    about.exec();
}
