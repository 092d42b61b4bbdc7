#pragma once
// CDuvoraApp: the program. It owns the QApplication, gives it its name,
// icon and a CJK font, finds the pictures and sounds, and runs the main
// window modally; the program ends when that window ends.

#include <QApplication>

#include <filesystem>

class CDuvoraApp {
public:
    CDuvoraApp(int& argc, char** argv);
    virtual ~CDuvoraApp() = default;

    // Runs the main window; the exit code of the program.
    int Run();

    // Loads the bundled CJK font when it is installed and makes it the
    // application font at the size of the window's texts.
    static void InstallFont();
    // The folder with pic/ and sound/ for this start.
    static std::filesystem::path DataDir();

private:
    QApplication m_app;
};
