#pragma once
// CAboutDlg: the about box: the program's icon, its name and version, one
// line about the game, and the button "确定". Holds no state.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
