// The offscreen window tests: every registered class, or the one named first.

#include "duvoraapp.h"
#include "uitestsupport.h"

#include <QTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duvora"));
    CDuvoraApp::InstallFont();
    // A fixed Chinese locale with Qt's own Chinese texts, as the game runs.
    if (!CDuvoraApp::InstallTranslations())
        qWarning("Qt's Chinese translations are not installed");
    // "test_ui CDuvoraDlgTest [options]" runs one class; otherwise all run.
    const char* only = argc > 1 && argv[1][0] != '-' && QByteArray(argv[1]).endsWith("Test") ? argv[1] : nullptr;
    if (only) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    int failed = 0;
    for (const auto& make : uitest::Registry()) {
        QObject* test = make();
        if (!only || QByteArray(test->metaObject()->className()) == only)
            failed += QTest::qExec(test, argc, argv);
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
