// The move list window.
#include "movelistwindow.h"

#include "records/gamelog.h"
#include "records/gametexts.h"
#include "records/movenotation.h"

#include "uitext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Both callbacks must be set: the buttons and the key handling call them without a check, and an
// empty std::function throws when called.
CMoveListWindow::CMoveListWindow(QWidget* parent, std::function<void()> stepBack, std::function<void()> stepForward)
    : QDialog(parent, Qt::Tool)
    , m_stepBack(std::move(stepBack))
    , m_stepForward(std::move(stepForward))
{
    setObjectName(QStringLiteral("moveList"));
    uitext::SetTitle(this, "CMoveListWindow", QT_TRANSLATE_NOOP("CMoveListWindow", "棋谱"));
    auto* layout = new QVBoxLayout(this);
    auto* legend = new QLabel(this);
    // The legend is the game's text (the notation is the core's).
    uitext::SetText(legend, "Game", gametext::MoveListLegend);
    legend->setObjectName(QStringLiteral("moveListLegend"));
    legend->setWordWrap(true);
    layout->addWidget(legend);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("moveListLines"));
    uitext::SetAccessibleName(m_list, "CMoveListWindow", QT_TRANSLATE_NOOP("CMoveListWindow", "着法列表"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The keyboard steps through the list (see eventFilter).
    m_list->setFocusPolicy(Qt::StrongFocus);
    // The filter sees the list's keys before the list does, so eventFilter can turn arrow keys
    // into steps of the game.
    m_list->installEventFilter(this);
    // Stretch 1 gives the list the height gained when the window is enlarged.
    layout->addWidget(m_list, 1);
    m_finished = new QLabel(this);
    uitext::SetText(m_finished, "CMoveListWindow",
        QT_TRANSLATE_NOOP("CMoveListWindow", "这是已结束的一局，只能查看和保存；点击棋盘回到新的一局"));
    m_finished->setObjectName(QStringLiteral("moveListFinished"));
    m_finished->setWordWrap(true);
    m_finished->hide();
    layout->addWidget(m_finished);
    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("◀"), this);
    m_back->setObjectName(QStringLiteral("stepBack"));
    m_forward = new QPushButton(QStringLiteral("▶"), this);
    m_forward->setObjectName(QStringLiteral("stepForward"));
    // The arrows alone read as shapes to a screen reader.
    uitext::SetAccessibleName(m_back, "CMoveListWindow", QT_TRANSLATE_NOOP("CMoveListWindow", "后退一步"));
    uitext::SetAccessibleName(m_forward, "CMoveListWindow", QT_TRANSLATE_NOOP("CMoveListWindow", "前进一步"));
    // A dialog's first button would be its default and take the focus:
    // Return or Space meant for anything else would step the game.
    for (QPushButton* button : {m_back, m_forward}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, [this] { m_stepBack(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { m_stepForward(); });
    resize(300, 420);
}

// Returning true swallows a key, false passes it on to the list. Events of other widgets and other
// kinds go to QDialog.
bool CMoveListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Up) {
        // The button's enabled state, set by Refresh, also decides whether the key may step, so
        // keys and buttons obey the same limits.
        if (m_back->isEnabled())
            m_stepBack();
        // Swallowed even when no step is possible; otherwise the list would move its selection
        // while the game stayed where it was.
        return true;
    }
    if (key == Qt::Key_Right || key == Qt::Key_Down) {
        if (m_forward->isEnabled())
            m_stepForward();
        return true;
    }
    // The list's own keys would move its selection away from the step shown.
    return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown
        || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Called on each Repaint while the window is visible. The lines are rebuilt only when needed, but
// the selection and the buttons are set every time, since a step can change them while the lines
// stay the same.
void CMoveListWindow::Refresh(const CGameLog& log, bool finished, bool newLanguage)
{
    m_finished->setVisible(finished);
    std::vector<std::string> lines = MoveListLines(log);
    // Without the comparison every repaint would empty and refill the list. newLanguage forces the
    // refill even for equal lines.
    if (lines != m_lines || newLanguage) {
        m_list->clear();
        for (const std::string& line : lines)
            m_list->addItem(QString::fromStdString(line));
        m_lines = std::move(lines);
    }
    // The log's position is turned into a number of actions, and the row is one less: after three
    // actions row 2 is selected.
    const int shown = log.ActionsIn(log.Shown());
    m_list->setCurrentRow(shown - 1);   // -1 at the deal: nothing selected
    if (shown > 0)
        m_list->scrollToItem(m_list->item(shown - 1));
    // Back is possible once the log stands past its start, forward only while an earlier step is
    // being reviewed. eventFilter relies on both states.
    m_back->setEnabled(log.Shown() > 0);
    m_forward->setEnabled(log.Reviewing());
}
