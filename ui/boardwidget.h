#pragma once
// CBoardWidget: the board area at the top of the window. It shows the last
// finished frame (660 x 340) in one copy and nothing else; frames are
// composed elsewhere, so a half-drawn frame never reaches the screen. When
// the window grows, the frame is scaled smoothly to the largest size that
// fits, centred; FrameAt inverts that scale, so clicks and every mark keep
// the frame's own pixels. It takes the focus (Tab or a click); a frame
// around the keyboard's cursor square shows while it has the focus and the
// keyboard has been used on it (Tab, an arrow), not merely when the window
// opens with the focus there.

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

    // The keyboard's cursor square, kept on the board.
    void SetCursor(int row, int col);
    int CursorRow() const { return m_cursorRow; }
    int CursorCol() const { return m_cursorCol; }
    // The frame pixel at the centre of the cursor square.
    QPoint CursorPixel() const;
    bool IsCursorShown() const { return m_cursorShown && hasFocus(); }
    void ShowCursor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage m_frame;
    int m_cursorRow = 3;
    int m_cursorCol = 0;
    bool m_cursorShown = false;
};
