/*
 * Paints the latest finished frame, scaled to the widget, with the keyboard's cursor square dashed
 * over it. ShowFrame stores an image and asks for a repaint, which paintEvent carries out later.
 * Painting and both pixel conversions start from FrameRect, so a change to the placement there
 * reaches clicks and marks alike. The focus handlers and ShowCursor decide whether the square is
 * marked.
 */
#include "boardwidget.h"

#include "boardpainter.h"

#include "boardgeometry.h"
#include "uitext.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CBoardWidget::CBoardWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("board"));
    setMinimumSize(CBoardPainter::BoardWidth, CBoardPainter::BoardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Every pixel is painted each time: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    uitext::SetAccessibleName(this, "CBoardWidget", QT_TRANSLATE_NOOP("CBoardWidget", "棋盘"));
}

void CBoardWidget::SetCursor(int row, int col)
{
    m_cursorRow = std::clamp(row, 0, 3);
    m_cursorCol = std::clamp(col, 0, 7);
    ShowCursor();
}

void CBoardWidget::ShowCursor()
{
    m_cursorShown = true;
    update();
}

QPoint CBoardWidget::CursorPixel() const
{
    const int cell = CellSize;
    // The starting square, row 3 and column 0, gives (50, 290), which SquareAtPixel maps back to
    // the same square.
    return QPoint(BoardOrigin + cell * m_cursorCol + cell / 2,
                  BoardOrigin + cell * m_cursorRow + cell / 2);
}

void CBoardWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        m_cursorShown = true;
    update();
}

void CBoardWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // A dialog or a menu over the window takes the focus for a while only.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_cursorShown = false;
    update();
}

QSize CBoardWidget::sizeHint() const { return QSize(CBoardPainter::BoardWidth, CBoardPainter::BoardHeight); }

double CBoardWidget::Scale() const
{
    // The tighter axis decides, and the scale never drops below 1. A 1320 x 510 widget gives
    // min(2, 1.5) = 1.5, hence a 990 x 510 frame at x = 165, against the top edge.
    return std::max(1.0, std::min(double(width()) / CBoardPainter::BoardWidth,
                                  double(height()) / CBoardPainter::BoardHeight));
}

QRect CBoardWidget::FrameRect() const
{
    const double scale = Scale();
    const int w = int(std::lround(CBoardPainter::BoardWidth * scale));
    const int h = int(std::lround(CBoardPainter::BoardHeight * scale));
    return QRect(std::max(0, (width() - w) / 2), 0, w, h);
}

QPoint CBoardWidget::FrameAt(QPointF widgetPos) const
{
    const QRect frame = FrameRect();
    const double sx = double(frame.width()) / CBoardPainter::BoardWidth;
    const double sy = double(frame.height()) / CBoardPainter::BoardHeight;
    // The ratios come from the rounded rectangle, not from Scale(), to match what is painted.
    // floor matters left of the frame: -0.5 becomes -1, where a plain cast would give pixel 0.
    return QPoint(int(std::floor((widgetPos.x() - frame.x()) / sx)), int(std::floor((widgetPos.y() - frame.y()) / sy)));
}

QPointF CBoardWidget::WidgetAt(QPoint framePixel) const
{
    const QRect frame = FrameRect();
    const double sx = double(frame.width()) / CBoardPainter::BoardWidth;
    const double sy = double(frame.height()) / CBoardPainter::BoardHeight;
    // The half pixel makes FrameAt return the same pixel: at scale 1.5, pixel 10 lies 15.75 from
    // the edge, and 15.75 / 1.5 floors to 10.
    return QPointF(frame.x() + (framePixel.x() + 0.5) * sx, frame.y() + (framePixel.y() + 0.5) * sy);
}

void CBoardWidget::ShowFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

void CBoardWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect target = FrameRect();
    // The band beside a scaled frame.
    p.fillRect(rect(), palette().window());
    if (m_frame.isNull()) {
        p.fillRect(target, Qt::black);
        return;
    }
    if (target.size() == m_frame.size()) {
        p.drawImage(target.topLeft(), m_frame);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_frame);
    }
    if (IsCursorShown()) {
        // Over the frame, not in it: the frame stays what the game shows.
        const int cell = CellSize;
        const QPoint corner(BoardOrigin + cell * m_cursorCol, BoardOrigin + cell * m_cursorRow);
        const QPointF from = WidgetAt(corner);
        const QPointF to = WidgetAt(corner + QPoint(cell - 1, cell - 1));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 140, 255), 3 * Scale(), Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(from, to).adjusted(1, 1, -1, -1));
    }
}
