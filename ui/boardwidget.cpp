#include "boardwidget.h"

#include "boardpainter.h"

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
    setMouseTracking(true);
}

QSize CBoardWidget::sizeHint() const { return QSize(CBoardPainter::BoardWidth, CBoardPainter::BoardHeight); }

double CBoardWidget::Scale() const
{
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
    return QPoint(int(std::floor((widgetPos.x() - frame.x()) / sx)), int(std::floor((widgetPos.y() - frame.y()) / sy)));
}

QPointF CBoardWidget::WidgetAt(QPoint framePixel) const
{
    const QRect frame = FrameRect();
    const double sx = double(frame.width()) / CBoardPainter::BoardWidth;
    const double sy = double(frame.height()) / CBoardPainter::BoardHeight;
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
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
}
