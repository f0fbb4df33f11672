#include "ManualPage.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The page's headings: written in German, given in the page's language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(ManualPage)
};

// Text for a roff line: backslashes and characters beyond ASCII as escapes, a line that would start with a
// control character made plain, and the help's line breaks run together.
QString Roff(const QString& text) {
    QString escaped;
    for (const char32_t c : QString(text).replace(u'\n', u' ').toUcs4()) {
        if (c == U'\\')
            escaped += QStringLiteral("\\e");
        else if (c > 0x7e)
            escaped += QStringLiteral("\\[u") +
                       QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u']';
        else
            escaped += QChar(c);
    }
    if (escaped.startsWith(u'.') || escaped.startsWith(u'\'')) escaped.prepend(QStringLiteral("\\&"));
    return escaped;
}

// A name to type: its hyphens are minus signs, so that a copy from the page runs.
QString Typed(const QString& text) {
    return Roff(text).replace(u'-', QStringLiteral("\\-"));
}

QString Heading(const QString& title) {
    return QStringLiteral(".SH ") + Roff(title) + u'\n';
}

QString Paragraphs(const QString& text) {
    QString page;
    const QStringList paragraphs = text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < paragraphs.size(); ++i)
        page += (i > 0 ? QStringLiteral(".PP\n") : QString()) + Roff(paragraphs[i]) + u'\n';
    return page;
}

// "\fB-k\fR, \fB--key\fR \fIN\fR"
QString OptionTag(const TOption& option) {
    QStringList names;
    if (option.longName.isEmpty() && option.shortName.isNull())
        return QStringLiteral("\\fI") + Typed(option.valueName) + QStringLiteral("\\fR");
    if (!option.shortName.isNull()) names << QStringLiteral("\\fB\\-") + Roff(option.shortName) + "\\fR";
    if (!option.longName.isEmpty()) names << QStringLiteral("\\fB\\-\\-") + Typed(option.longName) + "\\fR";
    QString tag = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty()) tag += QStringLiteral(" \\fI") + Typed(option.valueName) + "\\fR";
    return tag;
}

QString Synopsis(const TCommandLine& line) {
    QString page = Heading(TTexts::tr("ÜBERSICHT"));
    for (qsizetype i = 0; i < line.usage.size(); ++i)
        page += (i > 0 ? QStringLiteral(".br\n") : QString()) + QStringLiteral(".B ") + Typed(line.program) +
                u'\n' + Typed(line.usage[i]) + u'\n';
    return page;
}

// The options in the table's order, a subheading where the section changes; an option whose description
// goes on at the next shares its entry with it.
QString Options(const TCommandLine& line) {
    QString page = Heading(TTexts::tr("OPTIONEN"));
    QString section;
    QStringList tags;
    QStringList texts;
    for (const TOption& option : line.options) {
        if (option.section != section && tags.isEmpty()) {
            section = option.section;
            if (!section.isEmpty()) page += QStringLiteral(".SS ") + Roff(section) + u'\n';
        }
        tags << OptionTag(option);
        texts << Roff(option.help);
        if (option.helpGoesOn) continue;
        page += QStringLiteral(".TP\n") + tags.join(QStringLiteral(", ")) + u'\n' + texts.join(u' ') + u'\n';
        tags.clear();
        texts.clear();
    }
    return page;
}

QString List(const QString& title, const std::vector<TListEntry>& entries, const char* termFont) {
    if (entries.empty()) return {};
    QString page = Heading(title);
    for (const TListEntry& entry : entries)
        page += QStringLiteral(".TP\n\\f%1").arg(QLatin1String(termFont)) + Typed(entry.term) +
                QStringLiteral("\\fR\n") + Roff(entry.text) + u'\n';
    return page;
}

QString SeeAlso(const QStringList& pages) {
    if (pages.isEmpty()) return {};
    QString page = Heading(TTexts::tr("SIEHE AUCH"));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const qsizetype open = pages[i].indexOf(u'(');
        page += QStringLiteral(".BR ") + Typed(pages[i].left(open)) + u' ' + pages[i].mid(open) +
                (i + 1 < pages.size() ? QStringLiteral(",") : QString()) + u'\n';
    }
    return page;
}

} // namespace

QString ManualPage(const TCommandLine& line, const TManualEdition& edition) {
    QString page = QStringLiteral(".\\\" Written from the program's option table at build time.\n");
    page += QStringLiteral(".TH %1 1 %2 \"QRTExport %3\" \"QRTExport\"\n")
                .arg(Typed(line.program.toUpper()), edition.date, edition.version);
    page += QStringLiteral(".nh\n"); // the formatter's hyphenation patterns are not the page's language
    page += Heading(TTexts::tr("BEZEICHNUNG")) + Typed(line.program) + QStringLiteral(" \\- ") +
            Roff(line.summary) + u'\n';
    page += Synopsis(line);
    page += Heading(TTexts::tr("BESCHREIBUNG")) + Paragraphs(line.description);
    if (!line.manualDescription.isEmpty())
        page += QStringLiteral(".PP\n") + Paragraphs(line.manualDescription);
    page += Options(line);
    page += List(TTexts::tr("EXIT-STATUS"), line.exitCodes, "B");
    page += List(TTexts::tr("UMGEBUNGSVARIABLEN"), line.environment, "B");
    page += List(TTexts::tr("DATEIEN"), line.files, "I");
    page += List(TTexts::tr("BEISPIELE"), line.examples, "B");
    page += SeeAlso(line.seeAlso);
    return page;
}

} // namespace qrt
