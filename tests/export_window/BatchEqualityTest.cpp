// The batch command writes for an order byte for byte what the window's export command writes for it: the
// demo database's orders, as one file and per component, with a decimal comma and a decimal point; and a
// profile saved in the window gives the window's bytes in the batch command.
#include "SelectionDialogAnswers.h"
#include "WindowFixture.h"
#include "support/DemoDatabase.h"
#include "support/ProgramProcess.h"

namespace qrt::test {
namespace {

// Runs eight passes, two separators by two file layouts by two orders. In each, the window exports
// first within this process, then the batch command runs as its own process on the same database
// and settings, and the two folders are compared by file names and then by bytes.
TEST_F(WindowTest, TheBatchCommandWritesTheWindowsBytes) {
    ASSERT_NO_FATAL_FAILURE(MakeDemoDatabase(dir.path()));
    const QString demo = DemoDatabaseIn(dir.path());
    // One caption holds the semicolon that separates the fields and the other holds quotes, so the
    // header line also tests that both sides escape alike.
    const QByteArray captions =
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ndecimalplaces=3\r\neinheit=V\r\n"
        "caption=Spannung;V\r\n"
        "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENKOMMENTAR]\r\ncaption=Bemerkung \"frei\"\r\n";
    ProgramProcesses programs(dir.path());
    // A copy, because each pass overwrites the separator in the settings shared by the whole test
    // process.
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
                // The shared folder keys have no section header of their own, so they must precede
                // the captions, whose header would otherwise claim them. The separator is stored
                // as its character code: a comma gives 44, a point 46.
                Settings(demo, shared + captions + "[PROGRAMM]\r\nCSV_Kommazeichen_Wert=" +
                                   QByteArray::number(int(decimal)) + "\r\n");
                FormatSettings().DecimalSeparator = QChar(decimal); // as start-up sets it from that key
                // A folder of its own for each pass, such as 44-1-V1001 for comma, per component,
                // order V1001, keeps files of earlier passes out of the listings below.
                const QString name =
                    QStringLiteral("%1-%2-%3").arg(int(decimal)).arg(perComponent).arg(order);
                const QString byWindow = dir.filePath(QStringLiteral("window/") + name);
                const QString byBatch = dir.filePath(QStringLiteral("batch/") + name);
                // Only the window's folder is made here; the batch command has to create its own.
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
                // Waits up to two minutes; the exit code means something only once the process has
                // ended.
                ASSERT_TRUE(batch.waitForFinished(120000));
                ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();

                const QStringList files = QDir(byWindow).entryList(QDir::Files, QDir::Name);
                // Equal name lists come first, so each file read in the loop below has its
                // counterpart and an extra or absent file fails here.
                ASSERT_EQ(QDir(byBatch).entryList(QDir::Files, QDir::Name), files);
                ASSERT_EQ(files.size(), perComponent ? 27 : 1);
                for (const QString& file : files)
                    EXPECT_EQ(ReadBytes(byBatch + u'/' + file), ReadBytes(byWindow + u'/' + file))
                        << file.toStdString();
                // Equal bytes alone would also pass if both sides ignored the separator, so one
                // known value is looked for in the configured notation.
                EXPECT_TRUE(
                    ReadBytes(byWindow + u'/' + files[0]).contains(decimal == ',' ? "12,84" : "12.84"));
            }
        }
    }
    FormatSettings() = saved;
}

// Saved in the window's selection dialog with the format and per component the window had, used there and
// by `--profile`: every format, columns in another order than the table's, a relative range, components.
TEST_F(WindowTest, AProfileSavedInTheWindowGivesItsBytesInTheBatchCommand) {
    ASSERT_NO_FATAL_FAILURE(MakeDemoDatabase(dir.path()));
    const QString demo = DemoDatabaseIn(dir.path());
    ProgramProcesses programs(dir.path());
    struct Case {
        const char* format;
        bool perComponent;
        int files;
    };
    // The components 3-5 and 11 chosen below make four, hence four csv files when split; xlsx
    // stays a single file even per component.
    const Case cases[] = {{"csv", false, 1}, {"csv", true, 4}, {"csv-utf8", true, 4}, {"xlsx", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.format).arg(c.perComponent).toStdString());
        IniFile.reset();
        const QByteArray shared = "CommonfilePath=" + dir.path().toUtf8() +
                                  "/shared\r\nCommonAppPath=" + dir.path().toUtf8() + "/shared/QRTEXPORT\r\n";
        Settings(demo, shared +
                           "[\\GRIDMESSUNGEN\\COLUMNS\\GRIDMESSUNGENSPANNUNG]\r\ncaption=Spannung;V\r\n"
                           "[PROGRAMM]\r\nExportformat=" +
                           QByteArray(c.format) + "\r\n");
        const QString name = QStringLiteral("%1-%2").arg(c.format).arg(c.perComponent);
        const QString byWindow = dir.filePath(QStringLiteral("window/") + name);
        const QString byBatch = dir.filePath(QStringLiteral("batch/") + name);
        QDir().mkpath(byWindow);

        Open();
        SelectOrder(QStringLiteral("V1001"));
        // Set before the dialog opens, because saving the profile there takes this state along.
        window->Check_Datei_Pro_bauteil->setChecked(c.perComponent);
        // The answers are handed over before the click on the selection button that brings up the
        // dialog.
        AnswerSelectionDialog([](TSelectionDialog& dialog) {
            CheckOnly(dialog, {"BAUTEILNR", "ZEITPUNKT", "SPANNUNG", "KOMMENTAR"});
            // The up button moves the current row, so the row is selected first. One step turns
            // number, time, voltage into number, voltage, time, the order the header check
            // expects.
            Child<QListWidget>(dialog, "columnList")->setCurrentItem(Item(dialog, "SPANNUNG"));
            Click(dialog, "upButton"); // Spannung before Zeitpunkt
            // The start is relative to the order's first record and the end is absolute, so one
            // profile carries both notations.
            Type(dialog, "fromEdit", "+00:00:30");
            Type(dialog, "toEdit", "2024-03-01T08:01:15");
            Type(dialog, "componentsEdit", "3-5,11");
            // The name is prepared before the save button asks for it.
            AnswerPrompt("Täglich Früh");
            Click(dialog, "saveProfileButton");
        });
        window->AuswahlButton()->click();
        ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
        EXPECT_EQ(window->Selection().ProfileName(), "Täglich Früh");
        const QString extension = FormatByName(c.format)->Extension();
        ExportTo(byWindow + QStringLiteral("/Daten.") + extension, c.perComponent);
        ASSERT_TRUE(boxes->boxes.empty()) << boxes->boxes[0].text.toStdString();
        window.reset(); // the embedded database is the batch command's now

        // No -p is passed, so the split into files has to come from the profile. Its name is given
        // in lower case, which must still find the one saved with capitals.
        QProcess& batch =
            programs.Launch(QRTEXPORT_BATCH_PATH, dir.path(),
                            {QStringLiteral("V1001"), QStringLiteral("-q"), QStringLiteral("--profile"),
                             QStringLiteral("täglich früh"), QStringLiteral("-o"),
                             byBatch + QStringLiteral("/Daten.") + extension});
        ASSERT_TRUE(batch.waitForFinished(120000));
        ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();

        const QStringList files = QDir(byWindow).entryList(QDir::Files, QDir::Name);
        // Checked on the window's side first, so that two equally wrong exports do not count as a
        // match.
        ASSERT_EQ(files.size(), c.files);
        ASSERT_EQ(QDir(byBatch).entryList(QDir::Files, QDir::Name), files);
        for (const QString& file : files)
            EXPECT_EQ(ReadBytes(byBatch + u'/' + file), ReadBytes(byWindow + u'/' + file))
                << file.toStdString();
        // Applies to both csv cases: whether split or not, the first file by name must begin with
        // component 3.
        if (QString(c.format) == QStringLiteral("csv")) {
            const QStringList lines = ReadLines(byWindow + u'/' + files[0]);
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[0], "BAUTEILNR;\"Spannung;V\";ZEITPUNKT;KOMMENTAR");
            // The first record of component 3 from 08:00:30 on.
            EXPECT_TRUE(lines[1].startsWith("3;") && lines[1].contains("08:00:30")) << lines[1].toStdString();
        }
    }
}

} // namespace
} // namespace qrt::test
