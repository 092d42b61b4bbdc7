#pragma once
// CDuvoraApp: the program. It owns the QApplication, gives it its name,
// icon, a CJK font and its language (the one remembered, else the system's),
// finds the pictures and sounds, and runs the main window modally; the
// program ends when that window ends.

#include <QApplication>

#include <filesystem>
#include <functional>

class CDuvoraDlg;

class CDuvoraApp {
public:
    CDuvoraApp(int& argc, char** argv);
    virtual ~CDuvoraApp() = default;

    // Runs the main window with the settings the last session left, offers
    // the game a crash left unfinished (or opens the file the command line
    // names), and keeps its settings when it closes; the exit code of the
    // program.
    // whileShown, when given, runs once the window is up (tests drive the
    // real window with it).
    int Run(const std::function<void(CDuvoraDlg&)>& whileShown = {});

    // Loads the bundled CJK font when it is installed and makes it the
    // application font at the size of the window's texts.
    static void InstallFont();
    // Puts the program in Chinese, with Qt's own Chinese texts (file
    // dialogs, Yes/No, the standard buttons); false when those are not
    // installed.
    static bool InstallTranslations();
    // The folder with pic/ and sound/ for this start.
    static std::filesystem::path DataDir();

private:
    QApplication m_app;
};
