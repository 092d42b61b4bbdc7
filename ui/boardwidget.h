#pragma once
// CBoardWidget: the board area at the top of the window. It shows the last
// finished frame (660 x 340) in one copy and nothing else; frames are
// composed elsewhere, so a half-drawn frame never reaches the screen. When
// the window grows, the frame is scaled smoothly to the largest size that
// fits, centred; FrameAt inverts that scale, so clicks and every mark keep
// the frame's own pixels.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

class CBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit CBoardWidget(QWidget* parent = nullptr);

    void ShowFrame(const QImage& frame);
    const QImage& Frame() const { return m_frame; }

    // Where the frame is drawn in the widget, and its scale (1 at the
    // smallest size).
    QRect FrameRect() const;
    double Scale() const;
    // The frame pixel under a widget position (the pixel whose area holds
    // it); may lie outside the frame.
    QPoint FrameAt(QPointF widgetPos) const;
    // The widget position of a frame pixel's centre.
    QPointF WidgetAt(QPoint framePixel) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};
