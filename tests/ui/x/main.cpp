// The window under a real X server. Run without arguments it starts Xvfb on
// a free display, then runs itself once per scale factor (1, 1.25, 2) on
// the xcb platform: the layout checks at every scale, the mouse and keyboard
// drive at scale 1; then the layout checks once more per scale in English.
// Each run is bounded in time; Xvfb goes with the parent.
// Exit code 77 (a skip for ctest) when Xvfb is not installed.

#include "duvoraapp.h"
#include "settingsrun.h"
#include "uitestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

constexpr const char* ChildVariable = "DUVORA_XUI_SCALE";
constexpr int ChildTimeoutMs = 180000;

// A display number with neither a lock file nor a socket.
int FreeDisplay()
{
    for (int n = 91; n < 400; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    return -1;
}

int RunParent(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::fprintf(stderr, "Xvfb is not installed (Debian package xvfb); skipped\n");
        return 77;
    }
    int display = -1;
    QProcess server;
    // Another program may take the display between the look and the start:
    // then Xvfb ends at once and the next free number is tried.
    for (int attempt = 0; attempt < 5 && display < 0; ++attempt) {
        const int n = FreeDisplay();
        if (n < 0)
            break;
        server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(5000))
            continue;
        for (int i = 0; i < 100 && server.state() == QProcess::Running; ++i) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                display = n;
                break;
            }
            QThread::msleep(50);
        }
        if (display < 0) {
            server.kill();
            server.waitForFinished(2000);
        }
    }
    if (display < 0) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }

    int failed = 0;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const struct {
        const char* scale;
        const char* language;
    } runs[] = {{"1", "zh"}, {"1.25", "zh"}, {"2", "zh"}, {"1", "en"}, {"1.25", "en"}, {"2", "en"}};
    for (const auto& [scale, language] : runs) {
        const bool english = QByteArray(language) == "en";
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        env.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        env.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
        env.insert(QString::fromLatin1(ChildVariable), QString::fromLatin1(scale));
        env.insert(QString::fromLatin1(uitest::LanguageVariable), QString::fromLatin1(language));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        std::fprintf(stderr, "== scale factor %s on display :%d, language %s\n", scale, display, language);
        // In English the layout checks; the drive reads the Chinese texts.
        child.start(QCoreApplication::applicationFilePath(),
                    english && arguments.isEmpty() ? QStringList{QStringLiteral("CXLayoutTest")} : arguments);
        if (!child.waitForFinished(ChildTimeoutMs)) {
            std::fprintf(stderr, "scale factor %s: no end within %d s\n", scale, ChildTimeoutMs / 1000);
            child.kill();
            child.waitForFinished(5000);
            ++failed;
            continue;
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failed;
    }
    failed += CheckSettingsAcrossStarts(display);
    failed += CheckGameAcrossACrash(display);
    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished(2000);
    }
    return failed == 0 ? 0 : 1;
}

int RunChild(int argc, char** argv) { return uitest::RunRegisteredTests(argc, argv); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(SettingsPhaseVariable))
        return RunSettingsPhase(argc, argv);
    if (qEnvironmentVariableIsSet(CrashPhaseVariable))
        return RunCrashPhase(argc, argv);
    if (qEnvironmentVariableIsSet(ChildVariable))
        return RunChild(argc, argv);
    return RunParent(argc, argv);
}
