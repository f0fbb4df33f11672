// The batch command writes for an order byte for byte what the window's export command writes for it: the
// demo database's orders, as one file and per component, with a decimal comma and a decimal point.
#include "WindowFixture.h"
#include "support/DemoDatabase.h"
#include "support/ProgramProcess.h"

namespace qrt::test {
namespace {

TEST_F(WindowTest, TheBatchCommandWritesTheWindowsBytes) {
    ASSERT_NO_FATAL_FAILURE(MakeDemoDatabase(dir.path()));
    const QString demo = DemoDatabaseIn(dir.path());
    const QByteArray captions =
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ndecimalplaces=3\r\neinheit=V\r\n"
        "caption=Spannung;V\r\n"
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENKOMMENTAR]\r\ncaption=Bemerkung \"frei\"\r\n";
    ProgramProcesses programs(dir.path());
    const TFormatSettings saved = FormatSettings();

    for (const char decimal : {',', '.'}) {
        for (const bool perComponent : {false, true}) {
            for (const QString& order : {QStringLiteral("V1001"), QStringLiteral("V1007")}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(QChar(decimal))
                                 .arg(perComponent)
                                 .arg(order)
                                 .toStdString());
                IniFile.reset();
                // The batch command's start makes the shared folders beside its working folder: inside dir.
                const QByteArray shared = "CommonfilePath=" + dir.path().toUtf8() +
                                          "/shared\r\nCommonAppPath=" + dir.path().toUtf8() +
                                          "/shared/QRTEXPORT\r\n";
                Settings(demo, shared + captions + "[PROGRAMM]\r\nCSV_Kommazeichen_Wert=" +
                                   QByteArray::number(int(decimal)) + "\r\n");
                FormatSettings().DecimalSeparator = QChar(decimal); // as start-up sets it from that key
                const QString name =
                    QStringLiteral("%1-%2-%3").arg(int(decimal)).arg(perComponent).arg(order);
                const QString byWindow = dir.filePath(QStringLiteral("window/") + name);
                const QString byBatch = dir.filePath(QStringLiteral("batch/") + name);
                QDir().mkpath(byWindow);

                Open();
                SelectOrder(order);
                ExportTo(byWindow + QStringLiteral("/Daten.csv"), perComponent);
                ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
                window.reset(); // the embedded database is the batch command's now

                QStringList arguments{order, QStringLiteral("-q"), QStringLiteral("-o"),
                                      byBatch + QStringLiteral("/Daten.csv")};
                if (perComponent) arguments << QStringLiteral("-p");
                QProcess& batch = programs.Launch(QRTEXPORT_BATCH_PATH, dir.path(), arguments);
                ASSERT_TRUE(batch.waitForFinished(120000));
                ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();

                const QStringList files = QDir(byWindow).entryList(QDir::Files, QDir::Name);
                ASSERT_EQ(QDir(byBatch).entryList(QDir::Files, QDir::Name), files);
                ASSERT_EQ(files.size(), perComponent ? 27 : 1);
                for (const QString& file : files)
                    EXPECT_EQ(ReadBytes(byBatch + u'/' + file), ReadBytes(byWindow + u'/' + file))
                        << file.toStdString();
                EXPECT_TRUE(
                    ReadBytes(byWindow + u'/' + files[0]).contains(decimal == ',' ? "12,84" : "12.84"));
            }
        }
    }
    FormatSettings() = saved;
}

} // namespace
} // namespace qrt::test
