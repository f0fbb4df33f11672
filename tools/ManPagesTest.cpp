// The manual pages written at build time: groff renders each without a warning, and each names every option
// of its program's table, in the table's words.
#include "batch/BatchCommandLine.h"
#include "export_window/WindowCommandLine.h"
#include "password/PasswordCommandLine.h"
#include "support/TestApp.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>
#include <vector>

using namespace qrt;

namespace {

struct TRendered {
    QString text;
    QString warnings;
};

// The page as man shows it at a terminal, without bold and underline.
TRendered Render(const QString& page) {
    QProcess groff;
    groff.start("groff", {"-man", "-Tutf8", "-ww", "-P-cbou", "-rLL=100n", page});
    EXPECT_TRUE(groff.waitForFinished(30000));
    EXPECT_EQ(groff.exitCode(), 0);
    return {QString::fromUtf8(groff.readAllStandardOutput()),
            QString::fromUtf8(groff.readAllStandardError())};
}

// The rendered text with its line breaks and runs of blanks as single blanks, its minus signs as hyphens.
QString Flowed(QString text) {
    text.replace(QChar(0x2212), u'-').replace(QChar(0x2010), u'-');
    return text.replace(QRegularExpression(QStringLiteral("-\\s*\\n\\s*")), QStringLiteral("-"))
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// Each page of the folder renders cleanly under the headings given and names every option of its table as
// the tables read in the language installed now.
void CheckPages(const QString& folder, const std::vector<const char*>& headings) {
    for (const TCommandLine& line : {WindowCommandLine(), BatchCommandLine(), PasswordCommandLine()}) {
        SCOPED_TRACE(line.program.toStdString());
        const QString page = folder + u'/' + line.program + QStringLiteral(".1");
        ASSERT_TRUE(QFile::exists(page)) << page.toStdString();
        const TRendered rendered = Render(page);
        EXPECT_TRUE(rendered.warnings.isEmpty()) << rendered.warnings.toStdString();
        const QString text = Flowed(rendered.text);
        for (const char* heading : headings)
            EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
        EXPECT_TRUE(text.contains(line.program + QStringLiteral(" - ") + line.summary)) << text.toStdString();
        for (const TOption& option : line.options) {
            SCOPED_TRACE(OptionLabel(option, false).toStdString());
            EXPECT_TRUE(text.contains(OptionLabel(option, false))) << text.toStdString();
            // The description's first words, umlauts and all.
            const QString start = Flowed(option.help).section(u' ', 0, 3);
            EXPECT_TRUE(text.contains(start)) << start.toStdString();
        }
        for (const TListEntry& code : line.exitCodes)
            EXPECT_TRUE(text.contains(code.term + u' ' + Flowed(code.text).section(u' ', 0, 2)))
                << code.term.toStdString();
    }
}

} // namespace

TEST(ManPagesTest, EachPageRendersCleanlyAndNamesEveryOption) {
    CheckPages(QStringLiteral(QRT_MAN_FOLDER), {"BEZEICHNUNG", "ÜBERSICHT", "BESCHREIBUNG", "OPTIONEN",
                                                "EXIT-STATUS", "DATEIEN", "BEISPIELE", "SIEHE AUCH"});
}

#ifdef QRT_MAN_FOLDER_EN
// The English pages (man1, which man shows outside a German locale) are the tables as the English catalogue
// gives them.
TEST(ManPagesTest, TheEnglishPagesAreTheTablesInEnglish) {
    test::App();
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("qrtexport_en"), QStringLiteral(QRT_TRANSLATIONS_FOLDER)));
    ASSERT_TRUE(QCoreApplication::installTranslator(&english));
    CheckPages(QStringLiteral(QRT_MAN_FOLDER_EN), {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                                                   "EXIT STATUS", "FILES", "EXAMPLES", "SEE ALSO"});
    const QString batch = Flowed(Render(QStringLiteral(QRT_MAN_FOLDER_EN "/qrtexport-batch.1")).text);
    EXPECT_TRUE(batch.contains(QStringLiteral("qrtexport-batch [options] TESTNO..."))) << batch.toStdString();
    EXPECT_FALSE(batch.contains(QStringLiteral("BESCHREIBUNG"))) << batch.toStdString();
    QCoreApplication::removeTranslator(&english);
}
#endif
