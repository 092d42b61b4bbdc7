#pragma once
// CMoveListWindow: the move list (棋谱) beside the board: a legend, every
// action of the game with the step shown marked, and ◀ ▶ to step through
// the game. It only shows; the steps go to the callbacks, which run the
// game controller's commands. Return and Space never step: the buttons are
// not default buttons and take no focus; the list does, and while it has
// it Left/Up step back and Right/Down forward.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CGameLog;
class QLabel;
class QListWidget;
class QPushButton;

class CMoveListWindow : public QDialog {
    Q_OBJECT
public:
    CMoveListWindow(QWidget* parent, std::function<void()> stepBack, std::function<void()> stepForward);

    // Shows the log's actions, the last one in effect selected; finished:
    // the log is the game decided last, read only. newLanguage: the lines
    // are written again whether or not they changed.
    void Refresh(const CGameLog& log, bool finished = false, bool newLanguage = false);
    QListWidget* List() const { return m_list; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* ForwardButton() const { return m_forward; }
    // The line that says the list is a finished game (hidden otherwise).
    QLabel* FinishedNote() const { return m_finished; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QLabel* m_finished = nullptr;
    std::function<void()> m_stepBack;
    std::function<void()> m_stepForward;
    std::vector<std::string> m_lines;
};
