#include "aboutdlg.h"

#include "dialogunits.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 Duvora"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(DuToPx(235), DuToPx(55));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("128"));
    icon->setGeometry(DuRect(11, 17, 20, 20));
    icon->setPixmap(QIcon(QStringLiteral(":/duvora.png")).pixmap(icon->size()));

    auto* name = new QLabel(QStringLiteral("Duvora 1.0 版"), this);
    name->setGeometry(DuRect(40, 10, 119, 8));
    auto* line = new QLabel(QStringLiteral("中国暗棋，与电脑或朋友对弈"), this);
    line->setGeometry(DuRect(40, 25, 119, 8));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(DuRect(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
