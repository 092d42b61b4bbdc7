// Where the pictures and sounds are looked for.

#include "assetlocator.h"
#include "uitestsupport.h"

#include <QTemporaryDir>
#include <QTest>

// Checks which folder is taken as the home of the pictures and sounds. FindDataDir gets an ordered
// list and answers with the first entry that has a pic directory, or with the first entry when
// none has. The tests build such folders in a temporary directory, then check how the real list
// from Candidates begins.
class CAssetLocatorTest : public QObject {
    Q_OBJECT
private slots:
    void firstFolderWithPicturesWins_data()
    {
        QTest::addColumn<QList<bool>>("hasPic");   // current, executable's, installed
        QTest::addColumn<int>("chosen");
        QTest::newRow("current directory") << QList<bool>{true, true, true} << 0;
        QTest::newRow("beside the executable") << QList<bool>{false, true, true} << 1;
        QTest::newRow("installed") << QList<bool>{false, false, true} << 2;
        QTest::newRow("none: current directory") << QList<bool>{false, false, false} << 0;
    }
    void firstFolderWithPicturesWins()
    {
        QFETCH(QList<bool>, hasPic);
        QFETCH(int, chosen);
        QTemporaryDir root;
        std::vector<std::filesystem::path> candidates;
        for (int i = 0; i < hasPic.size(); ++i) {
            const auto dir = std::filesystem::path(root.path().toStdString()) / std::to_string(i);
            // Each candidate gets a sound folder, so sound alone must not win: in the installed
            // row folders 0 and 1 hold only sound and 2 is chosen.
            std::filesystem::create_directories(dir / "sound");
            if (hasPic[i])
                std::filesystem::create_directories(dir / "pic");
            candidates.push_back(dir);
        }
        QCOMPARE(CAssetLocator::FindDataDir(candidates), candidates[chosen]);
    }

    void aFileNamedPicDoesNotCount()
    {
        QTemporaryDir root;
        const auto first = std::filesystem::path(root.path().toStdString()) / "a";
        const auto second = std::filesystem::path(root.path().toStdString()) / "b";
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second / "pic");
        // Opening for writing creates an empty file called pic in the first folder, so a test for
        // mere existence would pick the wrong folder.
        QFile file(QString::fromStdString((first / "pic").string()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(CAssetLocator::FindDataDir({first, second}), second);
    }

    void candidatesStartWithTheCurrentDirectory()
    {
        const auto candidates = CAssetLocator::Candidates();
        // A failed size check leaves the test here, before candidates[1] is read out of range.
        QVERIFY(candidates.size() >= 2);
        QCOMPARE(candidates.front(), std::filesystem::current_path());
        QCOMPARE(QString::fromStdString(candidates[1].string()), QCoreApplication::applicationDirPath());
    }
};

UI_TEST_CLASS(CAssetLocatorTest);
#include "assetlocator_test.moc"
