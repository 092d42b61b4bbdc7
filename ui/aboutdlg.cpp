/*
 * Builds the whole about box in its constructor: translated texts, icon and button are created
 * first, then put in a three-column grid that fixes the window's size.
 */
#include "aboutdlg.h"

#include "dialogunits.h"
#include "uitext.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

// Laid out rather than placed, so the texts keep their room at any font size
// and scale; the template's 235 x 55 units remain the smallest size.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    uitext::SetTitle(this, "CAboutDlg", QT_TRANSLATE_NOOP("CAboutDlg", "关于 Duvora"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("128"));
    icon->setFixedSize(DuToPx(20), DuToPx(20));
    icon->setPixmap(QIcon(QStringLiteral(":/duvora.png")).pixmap(icon->size()));

    auto* name = new QLabel(this);
    uitext::SetText(name, "CAboutDlg", QT_TRANSLATE_NOOP("CAboutDlg", "Duvora 1.0 版"));
    auto* line = new QLabel(this);
    uitext::SetText(line, "CAboutDlg", QT_TRANSLATE_NOOP("CAboutDlg", "中国暗棋，与电脑或朋友对弈"));

    auto* ok = new QPushButton(this);
    uitext::SetText(ok, "CAboutDlg", QT_TRANSLATE_NOOP("CAboutDlg", "确定"));
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(DuToPx(11), DuToPx(7), DuToPx(7), DuToPx(7));
    grid->setHorizontalSpacing(DuToPx(9));
    // The icon spans both text rows, so it is centred against the name and the line below it
    // together.
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignCenter);
    grid->addWidget(name, 0, 1);
    grid->addWidget(line, 1, 1);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
    // Only the text column stretches, so width gained from the minimum size goes there and not to
    // the icon or button.
    grid->setColumnStretch(1, 1);
    // Must come last: sizeHint() counts only what the grid already holds. Each dimension takes the
    // larger of hint and minimum.
    setFixedSize(sizeHint().expandedTo(QSize(DuToPx(235), DuToPx(55))));
}
