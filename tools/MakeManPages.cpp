// Writes the manual pages of the three programs from their option tables into a folder (at build time).
//
//   make-man-pages [--lang de|LANG --translations FOLDER] [--date YYYY-MM-DD] FOLDER
//
// German is the tables' own language. Another one takes the programs' catalogue qrtexport_LANG.qm from
// the translations folder first, so the tables' texts come out translated.
#include "batch/BatchCommandLine.h"
#include "export_window/WindowCommandLine.h"
#include "password/PasswordCommandLine.h"
#include "platform/os/ManualPage.h"
#include "platform/os/OptionTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <cstdio>

using namespace qrt;

namespace {

// Turns three option tables into manual pages, one file per program. main reads the arguments into
// a TToolArguments, installs a catalogue if another language is wanted, then builds the tables and
// writes each page under its program's name. The tool's own options are described by the same kind
// of table, which serves both to parse the command line and to print the help. The language has to
// be installed before the tables are built, since their texts are fixed at that point. Exit code 2
// means wrong usage, 1 a failure while producing the pages.
enum class TToolOption { Folder, Lang, Translations, Date, Help };

TCommandLine ToolCommandLine() {
    // Designated initializers must follow the declaration order of the members, so a new entry
    // cannot go just anywhere.
    return {
        .program = "make-man-pages",
        .usage = {"[--lang SPRACHE --translations ORDNER] [--date JJJJ-MM-TT] ORDNER"},
        .description = "Schreibt qrtexport.1, qrtexport-batch.1 und qrtexport-password.1 in ORDNER.",
        .options =
            {{.id = int(TToolOption::Folder), .valueName = "ORDNER", .help = "der Ordner der Seiten"},
             {.id = int(TToolOption::Lang),
              .longName = "lang",
              .valueName = "SPRACHE",
              .help = "de (Vorgabe) oder die Sprache eines Katalogs qrtexport_SPRACHE.qm"},
             {.id = int(TToolOption::Translations),
              .longName = "translations",
              .valueName = "ORDNER",
              .help = "der Ordner der Kataloge"},
             {.id = int(TToolOption::Date),
              .longName = "date",
              .valueName = "JJJJ-MM-TT",
              .help = "das Datum der Seiten (Vorgabe: heute)"},
             {.id = int(TToolOption::Help), .longName = "help", .shortName = 'h', .help = "diese Hilfe"}},
        .layout = {.column = 30, .alignLongNames = false, .blankLines = false, .exitCodes = false},
    };
}

struct TToolArguments {
    QString folder;
    QString lang = QStringLiteral("de");
    QString translations;
    // Evaluated for each new object; --date replaces it with the text as given, which is not
    // parsed here.
    QString date = QDate::currentDate().toString(Qt::ISODate);
    bool help = false;
};

TToolArguments ReadToolArguments(const QStringList& arguments) {
    const TCommandLine line = ToolCommandLine();
    const TArgumentsRead read = ReadArguments(line, arguments);
    TToolArguments tool;
    for (const TOptionUse& use : read.uses) {
        switch (TToolOption(use.option->id)) {
        // The folder has no option name; it is taken from the operands after the loop.
        case TToolOption::Folder:
            break;
        case TToolOption::Lang:
            tool.lang = use.value;
            break;
        case TToolOption::Translations:
            tool.translations = use.value;
            break;
        case TToolOption::Date:
            tool.date = use.value;
            break;
        case TToolOption::Help:
            tool.help = true;
            break;
        }
    }
    // Exactly one operand is required: none or two raise EUsage. With --help the count does not
    // matter and folder stays empty, as main returns before using it.
    if (read.operands.size() != 1 && !tool.help) throw EUsage(QStringLiteral("Nennen Sie einen Ordner"));
    if (!tool.help) tool.folder = read.operands.front();
    return tool;
}

// The programs' catalogue of the language, so that the tables are built in it.
void InstallLanguage(const TToolArguments& tool) {
    if (tool.lang == QStringLiteral("de")) return;
    // Owned by the application object, because installTranslator takes no ownership and the
    // translator must outlive this function.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString catalogue = QStringLiteral("qrtexport_") + tool.lang;
    if (!translator->load(catalogue, tool.translations) || !QCoreApplication::installTranslator(translator))
        throw std::runtime_error(QStringLiteral("Der Katalog %1.qm fehlt in „%2“")
                                     .arg(catalogue, tool.translations)
                                     .toStdString());
}

void Write(const QString& file, const QString& page) {
    QFile out(file);
    // QFile buffers its writes, so a full disk may show only at the flush; the destructor would
    // drop that error silently.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0 || !out.flush())
        throw std::runtime_error(
            QStringLiteral("%1 lässt sich nicht schreiben: %2").arg(file, out.errorString()).toStdString());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TToolArguments tool;
    try {
        // mid(1) drops the executable's own name.
        tool = ReadToolArguments(app.arguments().mid(1));
    } catch (const EUsage& error) {
        std::fprintf(stderr, "%s\nHilfe: make-man-pages --help\n", error.what());
        return 2;
    }
    if (tool.help) {
        std::fputs(HelpText(ToolCommandLine()).toLocal8Bit().constData(), stdout);
        return 0;
    }
    try {
        InstallLanguage(tool);
        // The result is not checked: if the folder cannot be made, opening the first page in Write
        // fails and reports it.
        QDir().mkpath(tool.folder);
        const TManualEdition edition{.version = QStringLiteral(QRT_VERSION), .date = tool.date};
        // The braced list builds all three tables before the first page is written. A failed write
        // ends the loop, leaving earlier pages in place.
        for (const TCommandLine& line : {WindowCommandLine(), BatchCommandLine(), PasswordCommandLine()})
            Write(tool.folder + u'/' + line.program + QStringLiteral(".1"), ManualPage(line, edition));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
