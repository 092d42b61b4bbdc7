// The move list window.
#include "movelistwindow.h"

#include "game/gamelog.h"
#include "game/gametexts.h"
#include "game/movenotation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CMoveListWindow::CMoveListWindow(QWidget* parent, std::function<void()> stepBack, std::function<void()> stepForward)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("moveList"));
    setWindowTitle(QStringLiteral("棋谱"));
    auto* layout = new QVBoxLayout(this);
    auto* legend = new QLabel(QString::fromUtf8(gametext::MoveListLegend), this);
    legend->setObjectName(QStringLiteral("moveListLegend"));
    legend->setWordWrap(true);
    layout->addWidget(legend);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("moveListLines"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("◀"), this);
    m_back->setObjectName(QStringLiteral("stepBack"));
    m_forward = new QPushButton(QStringLiteral("▶"), this);
    m_forward->setObjectName(QStringLiteral("stepForward"));
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    layout->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, [stepBack = std::move(stepBack)] { stepBack(); });
    connect(m_forward, &QPushButton::clicked, this, [stepForward = std::move(stepForward)] { stepForward(); });
    resize(300, 420);
}

void CMoveListWindow::Refresh(const CGameLog& log)
{
    std::vector<std::string> lines = MoveListLines(log);
    if (lines != m_lines) {
        m_list->clear();
        for (const std::string& line : lines)
            m_list->addItem(QString::fromStdString(line));
        m_lines = std::move(lines);
    }
    const int shown = log.ActionsIn(log.Shown());
    m_list->setCurrentRow(shown - 1);   // -1 at the deal: nothing selected
    if (shown > 0)
        m_list->scrollToItem(m_list->item(shown - 1));
    m_back->setEnabled(log.Shown() > 0);
    m_forward->setEnabled(log.Reviewing());
}
