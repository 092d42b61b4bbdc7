#include "boardwidget.h"

#include "boardpainter.h"

#include <QPainter>

CBoardWidget::CBoardWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("board"));
    setFixedSize(CBoardPainter::BoardWidth, CBoardPainter::BoardHeight);
    // Every pixel is painted each time: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void CBoardWidget::ShowFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

void CBoardWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_frame.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(QPoint(0, 0), m_frame);
}
