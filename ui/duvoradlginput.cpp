// The main window's mouse and keyboard on the board, in the frame's pixels.
#include "duvoradlg.h"
#include "duvoradlgshared.h"

#include "boardpointer.h"
#include "boardwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

using namespace duvoradlg;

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
