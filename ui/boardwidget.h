#pragma once
// CBoardWidget: the 660 x 340 board area at the top-left of the window. It
// shows the last finished frame in one copy and nothing else; frames are
// composed elsewhere, so a half-drawn frame never reaches the screen.

#include <QImage>
#include <QWidget>

class CBoardWidget : public QWidget {
    Q_OBJECT
public:
    explicit CBoardWidget(QWidget* parent = nullptr);

    void ShowFrame(const QImage& frame);
    const QImage& Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
};
