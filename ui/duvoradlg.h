#pragma once
// CDuvoraDlg: the main window. It owns the game controller, the settings
// dialog, the painter with its pictures, the sound player and the 100 ms
// timer, and is the controller's CGameView. Every call into the controller
// is made on the window thread; the worker's results arrive as queued
// calls and are dropped once the window has begun to close. Frames are
// composed outside paint events (a landing may show a message box), one
// at a time, and reach the board widget whole. The window turns the
// pointer's pixels into squares for the controller and flies the moves and
// fireworks it is shown, a step a frame. The window can be resized:
// the board takes the room, the controls below keep their size. Started by
// the program, it keeps the game in progress against a crash (CAutosave).
// Its definitions are split by job: duvoradlg.cpp (making, menus and
// commands), duvoradlgpanel.cpp, duvoradlginput.cpp, duvoradlglanguage.cpp,
// duvoradlgview.cpp (the view and its frames) and duvoradlgautosave.cpp.

#include "animation.h"
#include "boardpainter.h"
#include "language.h"

#include "game/gamecontroller.h"
#include "game/gameview.h"
#include "records/gametexts.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <filesystem>
#include <memory>

class CAutosave;
class CBoardPointer;
class CBoardWidget;
class CHelpDlg;
class CMoveListWindow;
class CSetDialog;
class CSoundPlayer;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QKeyEvent;
class QMenuBar;
class QPainter;
class QTimer;

class CDuvoraDlg : public QDialog, public CGameView {
    Q_OBJECT
public:
    // dataDir holds pic/ and sound/ (see CAssetLocator).
    explicit CDuvoraDlg(const std::filesystem::path& dataDir, QWidget* parent = nullptr);
    ~CDuvoraDlg() override;

    CGameController& Controller() { return *m_controller; }
    const CGameController& Controller() const { return *m_controller; }
    CBoardWidget* BoardWidget() const { return m_board; }
    // The pointer over the board, with the lifted picture's corner.
    const CBoardPointer& Pointer() const { return *m_pointer; }
    // The flight of the computer's piece as the board shows it.
    const CFlight& Flight() const { return m_flight; }
    const CBoardPainter& Painter() const { return m_painter; }
    CSoundPlayer& Sound() const { return *m_sound; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    // The move list beside the board, made when first opened (棋谱).
    CMoveListWindow* MoveList() const { return m_moveList; }
    void ShowMoveList();

    CHelpDlg* HelpDialog() const { return m_help; }
    CSetDialog* SettingsDialog() const { return m_setDialog; }

    // Puts the program in this language (the menu 语言 does) and writes
    // every text of the window, its dialogs and the game again.
    void SetLanguage(CLanguage::Code language);
    // The game's translator for the language of the moment (none for Chinese).
    static gametext::Translator GameTranslator();
    // The longest texts the information panel and the status line must show
    // whole.
    static QString LongestAnalysisText();
    static QStringList LongestStatusTexts();

    // At the program's start: offers the unfinished game that file holds
    // (yes opens it as a resumed game, no removes it), then keeps the game
    // in progress there after every action. Windows that never call it (the
    // tests') keep nothing.
    void OfferUnfinishedGame(const std::filesystem::path& file);
    // Keeps the game in progress in file from now on, offering nothing.
    void KeepGamesIn(const std::filesystem::path& file);
    // The kept game brought up to date now (it also happens by itself).
    void KeepUnfinishedGame();

    // Composes the frame that a repaint request is waiting for, now.
    void RenderPendingFrame();
    bool IsFramePending() const { return m_frameRequested; }

    // CGameView
    void ShowText(ViewText where, const std::string& text) override;
    void SetTitle(const std::string& text) override;
    void PlaySoundFile(const std::filesystem::path& file) override;
    bool IsSoundChecked() const override;
    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::filesystem::path> ChooseOpenFile() override;
    std::optional<std::filesystem::path> ChooseSaveFile() override;
    void RunSettingsDialog(GameSettingsValues& settings) override;
    void Repaint() override;
    void ShowMove(const ShownMove& move) override;
    void ShowFireworks() override;
    void PostToWindowThread(std::function<void()> task) override;

public slots:
    void done(int result) override;
    void OnExit();
    void OnAbout();
    void OnHelp();
    // Checks the difficulty button of the controller's level, if any.
    void SyncDifficulty();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls(QWidget* client);
    // The sizes of the panel's buttons and texts that depend on the language.
    void FitPanel();
    void Retranslate();
    static QString WindowText(const char* source);
    void BuildMenu();
    void WatchMouse(QWidget* root);
    bool KeyOnBoard(QObject* watched, QKeyEvent* key);
    void RenderFrame();
    // The cells, the marks and the lifted piece.
    void DrawPosition(QPainter& p, bool secondSet) const;
    // Shows the board as it stands at once, without moving any animation
    // (before a message box waits over it).
    void ShowStillFrame();
    // At least one action since the deal or the load, still in the move list
    // (stepping back does not drop it).
    bool IsGameInProgress() const;
    // True when nothing is in progress or the player agrees to give it up.
    bool ConfirmAbandon();
    // 重玩 and 调试: they deal a new game, so they ask like closing does.
    void NewGameCommand(void (CGameController::*handler)());
    // Runs a controller command unless the window is closing.
    template <typename F>
    void Command(F&& f)
    {
        if (!m_closing && m_controller)
            f();
    }

    std::unique_ptr<CGameController> m_controller;
    std::unique_ptr<CBoardPointer> m_pointer;
    CFlight m_flight;
    CFireworks m_fireworks;
    std::unique_ptr<CAutosave> m_autosave;
    CBoardPainter m_painter;
    CSoundPlayer* m_sound = nullptr;
    CSetDialog* m_setDialog = nullptr;
    CHelpDlg* m_help = nullptr;
    QTimer* m_timer = nullptr;
    QMenuBar* m_menuBar = nullptr;
    CBoardWidget* m_board = nullptr;
    CMoveListWindow* m_moveList = nullptr;
    QCheckBox* m_soundCheck = nullptr;
    QCheckBox* m_imageCheck = nullptr;
    QButtonGroup* m_difficultyGroup = nullptr;
    QHash<int, QWidget*> m_controls;   // by control number
    // The panel's parts that FitPanel measures.
    struct Panel {
        QBoxLayout* layout = nullptr;
        QBoxLayout* commands = nullptr;
        QWidget* info = nullptr;
        QWidget* others[3] = {};
    } m_panel;
    bool m_askingAbandon = false;
    bool m_closing = false;
    bool m_frameRequested = false;
    bool m_rendering = false;
    bool m_keepPending = false;
};
