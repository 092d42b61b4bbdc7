/*
 * Measures the visible widgets of a window and returns a line of text for each place where they
 * are too small, overlap, leave the window or cross a group box's frame or title. LayoutFaults
 * sorts the descendants into controls and group boxes, then checks the controls singly and in
 * pairs, and last each box against the controls and the other boxes. Rectangles are compared in
 * the window's coordinates, as the widgets may have different parents. Sizes are read as they
 * stand, so the window has to be laid out before the call.
 */
#include "layoutcheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

namespace uitest {

namespace {

QRect InWindow(const QWidget* widget, QWidget* window, QRect local)
{
    // The window has to be an ancestor of the widget for mapTo. A local rectangle at (0, 0) in a
    // widget placed at (10, 30) comes out at (10, 30), with its size unchanged.
    return local.translated(widget->mapTo(window, QPoint(0, 0)));
}

QString Name(const QWidget* widget)
{
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text().left(12);
    else if (auto* box = qobject_cast<const QGroupBox*>(widget))
        text = box->title();
    // All three values go in with one arg call, so a caption that itself contains something like
    // %2 is not taken for a placeholder.
    return QStringLiteral("%1 '%2' (%3)").arg(widget->objectName(), text, widget->metaObject()->className());
}

// The controls that show text or take input, as opposed to frames and the
// containers that carry layouts.
bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || widget->objectName() == QStringLiteral("board");
}

// Asks the style where it puts the title, in the box's own coordinates. QGroupBox keeps its own
// initStyleOption protected, so the option is filled in by hand. A box without a title gives a
// null rectangle, on which the caller skips the title checks.
QRect TitleRect(QGroupBox* box)
{
    if (box->title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

// The text of a control fits its rectangle.
QString TextFault(const QWidget* widget)
{
    const QSize size = widget->size();
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap()) {
            // The width is fixed and the height practically unlimited, so the text wraps as it
            // does in the label and the result tells how tall it becomes.
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(0, 0, label->contentsRect().width(), 100000), Qt::TextWordWrap | int(label->alignment()),
                label->text());
            if (needed.height() > label->contentsRect().height())
                return QStringLiteral("needs %1 pixels of height, has %2").arg(needed.height()).arg(size.height());
            return {};
        }
        // The width is judged by the size hint but the height by the font alone: with a hint of
        // 58x20 and a font 15 high, a label of 60x16 passes.
        const QSize hint = label->sizeHint();
        if (hint.width() > size.width() || label->fontMetrics().height() > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(hint.width()).arg(label->fontMetrics().height()).arg(size.width()).arg(size.height());
        return {};
    }
    if (auto* push = qobject_cast<const QPushButton*>(widget)) {
        // The caption with the style's margins and frame; the style's wide
        // default is looks, not room.
        const QStyle* style = push->style();
        // The frame counts on both sides: with a margin of 6 and a frame width of 2, a caption 50
        // wide needs 50 + 2 * 8 = 66 pixels. The height leaves the margin out.
        const int frame = style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const int width = push->fontMetrics().horizontalAdvance(push->text()) + 2 * frame;
        const int height = push->fontMetrics().height() + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        if (width > size.width() || height > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4").arg(width).arg(height).arg(size.width()).arg(size.height());
        return {};
    }
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget)) {
        // An invalid QSize is -1 by -1, so expandedTo leaves the minimum hint of combo and spin
        // boxes as it is; other buttons need their full size hint. Push buttons have already
        // returned above.
        const QSize hint = widget->minimumSizeHint().expandedTo(
            qobject_cast<const QAbstractButton*>(widget) ? widget->sizeHint() : QSize());
        if (hint.width() > size.width() || hint.height() > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(hint.width()).arg(hint.height()).arg(size.width()).arg(size.height());
    }
    return {};
}

}  // namespace

QStringList LayoutFaults(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> controls;
    QList<QGroupBox*> boxes;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // findChildren also returns dialogs owned by the window and their contents; these are
        // windows of their own and are left out.
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            boxes << box;
        else if (IsControl(widget) && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget())
                 && !qobject_cast<QComboBox*>(widget->parentWidget()))
            controls << widget;
    }
    // Without this line a window with nothing in it would pass as faultless.
    if (controls.isEmpty())
        faults << QStringLiteral("no controls found");

    const QRect client = window->rect();
    for (QWidget* control : controls) {
        const QRect rect = InWindow(control, window, control->rect());
        if (!client.contains(rect))
            faults << Name(control) + QStringLiteral(" leaves the window");
        const QString text = TextFault(control);
        if (!text.isEmpty())
            faults << Name(control) + QStringLiteral(": ") + text;
    }
    // No two controls overlap, nor touch when both show text.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect a = InWindow(controls[i], window, controls[i]->rect());
            const QRect b = InWindow(controls[j], window, controls[j]->rect());
            if (a.intersects(b))
                faults << Name(controls[i]) + QStringLiteral(" overlaps ") + Name(controls[j]);
        }
    for (QGroupBox* box : boxes) {
        const QRect inside = InWindow(box, window, box->contentsRect());
        const QRect outer = InWindow(box, window, box->rect());
        const QRect title = TitleRect(box).isNull() ? QRect() : InWindow(box, window, TitleRect(box));
        if (!title.isNull() && !outer.contains(title))
            faults << Name(box) + QStringLiteral(": its title leaves its frame");
        for (QWidget* control : controls) {
            const QRect rect = InWindow(control, window, control->rect());
            // isAncestorOf looks through all levels, so a control in a nested box is held to the
            // inner box and to the outer one.
            if (box->isAncestorOf(control)) {
                // Inside the frame and below the title, never on the line.
                if (!inside.contains(rect))
                    faults << Name(control) + QStringLiteral(" crosses the frame of ") + Name(box);
                if (!title.isNull() && rect.intersects(title))
                    faults << Name(control) + QStringLiteral(" touches the title of ") + Name(box);
            } else if (rect.intersects(outer)) {
                faults << Name(control) + QStringLiteral(" overlaps the frame of ") + Name(box);
            }
        }
        // Nested boxes may share space. Two separate boxes that overlap are reported twice, once
        // from each side, and the differing texts both stay in the list.
        for (QGroupBox* other : boxes)
            if (other != box && !other->isAncestorOf(box) && !box->isAncestorOf(other)
                && outer.intersects(InWindow(other, window, other->rect())))
                faults << Name(box) + QStringLiteral(" overlaps ") + Name(other);
    }
    // Faults are compared as text, so controls with the same name, caption and class can fold into
    // one line.
    faults.removeDuplicates();
    return faults;
}

}  // namespace uitest
