#pragma once
// CMoveListWindow: the move list (棋谱) beside the board: a legend, every
// action of the game with the step shown marked, and ◀ ▶ to step through
// the game. It only shows; the steps go to the callbacks, which run the
// game controller's commands.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CGameLog;
class QListWidget;
class QPushButton;

class CMoveListWindow : public QDialog {
    Q_OBJECT
public:
    CMoveListWindow(QWidget* parent, std::function<void()> stepBack, std::function<void()> stepForward);

    // Shows the log's actions, the last one in effect selected.
    void Refresh(const CGameLog& log);
    QListWidget* List() const { return m_list; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* ForwardButton() const { return m_forward; }

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    std::vector<std::string> m_lines;
};
