#include "OptionTable.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The readers' texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OptionTable)
};

constexpr qsizetype kHelpWidth = 100;

const TOption* ByLongName(const TCommandLine& line, QStringView name) {
    for (const TOption& option : line.options)
        if (!option.longName.isEmpty() && option.longName == name) return &option;
    return nullptr;
}

const TOption* ByLetter(const TCommandLine& line, QChar letter) {
    for (const TOption& option : line.options)
        if (!option.shortName.isNull() && option.shortName == letter) return &option;
    return nullptr;
}

QString NameOf(const TOption& option) {
    return option.longName.isEmpty() ? QString(QStringLiteral("-") + option.shortName)
                                     : QString(QStringLiteral("--") + option.longName);
}

// The walk through the arguments: one step reads one argument and, for an option that wants it, its value.
class TArgumentReader {
public:
    TArgumentReader(const TCommandLine& line, const QStringList& arguments, bool lenient = false)
        : line(line), arguments(arguments), lenient(lenient) {}

    TArgumentsRead Read() {
        try {
            ReadAll();
        } catch (const EUsage&) {
            if (!lenient) throw;
        }
        return std::move(read);
    }

private:
    void ReadAll() {
        bool onlyOperands = false; // after "--" every argument is an operand
        for (at = 0; at < arguments.size(); ++at) {
            const QString& argument = arguments[at];
            if (onlyOperands || !argument.startsWith(u'-') || argument == QStringLiteral("-"))
                read.operands << argument;
            else if (argument == QStringLiteral("--") && !line.passUnknown)
                onlyOperands = true;
            else if (argument.startsWith(QStringLiteral("--")))
                ReadLong(argument);
            else
                ReadLetters(argument);
        }
    }

    // "--name", "--name=value" or "--name value".
    void ReadLong(const QString& argument) {
        const qsizetype equals = argument.indexOf(u'=');
        const QStringView name = QStringView(argument).mid(2, equals < 0 ? -1 : equals - 2);
        const TOption* option = ByLongName(line, name);
        if (!option || (option->valueName.isEmpty() && equals >= 0)) return Unknown(argument);
        if (option->valueName.isEmpty()) return Use(*option, {});
        Use(*option, equals >= 0 ? argument.mid(equals + 1) : NextValue(*option));
    }

    // "-q", "-qp" (bundled switches), "-kVALUE", "-k VALUE", "-qk VALUE". A table that passes unknown
    // arguments through takes only a letter alone, since a bundle of letters it does not know is no option of
    // its own.
    void ReadLetters(const QString& argument) {
        if (line.passUnknown && argument.size() != 2) return Unknown(argument);
        for (qsizetype letter = 1; letter < argument.size(); ++letter) {
            const TOption* option = ByLetter(line, argument[letter]);
            if (!option && (letter == 1 || lenient)) return Unknown(argument);
            if (!option)
                throw EUsage(TTexts::tr("Unbekannte Option -%1 (in %2)").arg(argument[letter]).arg(argument));
            if (option->valueName.isEmpty()) {
                Use(*option, {});
                continue;
            }
            const QString rest = argument.mid(letter + 1);
            Use(*option, rest.isEmpty() ? NextValue(*option) : rest);
            return;
        }
    }

    QString NextValue(const TOption& option) {
        if (at + 1 >= arguments.size())
            throw EUsage(TTexts::tr("Option %1 braucht einen Wert").arg(NameOf(option)));
        return arguments[++at];
    }

    void Unknown(const QString& argument) {
        if (!line.passUnknown && !lenient) throw EUsage(TTexts::tr("Unbekannte Option %1").arg(argument));
        read.operands << argument;
    }

    void Use(const TOption& option, const QString& value) { read.uses.push_back({&option, value}); }

    const TCommandLine& line;
    const QStringList& arguments;
    const bool lenient;
    qsizetype at = 0;
    TArgumentsRead read;
};

// Appends text to the line that began at lineStart, breaking before a word that would pass the help's
// width; a new line begins with indent blanks.
void AppendWrapped(QString& lines, qsizetype lineStart, const QString& text, qsizetype indent) {
    bool first = true;
    for (const QString& word : text.split(u' ')) {
        if (!first && lines.size() - lineStart + 1 + word.size() > kHelpWidth) {
            lines += u'\n';
            lineStart = lines.size();
            lines += QString(indent, u' ');
        } else if (!first) {
            lines += u' ';
        }
        lines += word;
        first = false;
    }
}

// Each of the text's lines wrapped at the help's width, the following ones after indent blanks.
QString Wrapped(const QString& prefix, const QString& text, qsizetype indent) {
    QString lines = prefix;
    const QStringList parts = text.split(u'\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) lines += u'\n' + QString(indent, u' ');
        AppendWrapped(lines, lines.lastIndexOf(u'\n') + 1, parts[i], indent);
    }
    return lines + u'\n';
}

QString UsageLines(const TCommandLine& line) {
    const QString label = TTexts::tr("Aufruf: ");
    QString lines;
    for (qsizetype i = 0; i < line.usage.size(); ++i)
        lines += (i == 0 ? label : QString(label.size(), u' ')) + line.program + u' ' + line.usage[i] + u'\n';
    return lines;
}

// An option's entry: its label, and its description from the layout's column on (below a label that
// reaches the column).
QString OptionEntry(const TOption& option, const THelpLayout& layout) {
    const QString label = QStringLiteral("  ") + OptionLabel(option, layout.alignLongNames);
    const QString start = label.size() < layout.column
                              ? label.leftJustified(layout.column, u' ')
                              : QString(label + u'\n' + QString(layout.column, u' '));
    return Wrapped(start, option.help, layout.column);
}

// "Rückgabewerte: 0 alle Dateien geschrieben, 1 Fehler, … ."
QString ExitCodeLines(const TCommandLine& line) {
    QString text = line.exitLabel + u' ';
    for (size_t i = 0; i < line.exitCodes.size(); ++i) {
        const TListEntry& code = line.exitCodes[i];
        text += code.term + u' ' + code.text;
        if (i + 1 == line.exitCodes.size())
            text += u'.';
        else
            text += code.helpLineEnds ? QStringLiteral(",\n") : QStringLiteral(", ");
    }
    return Wrapped({}, text, 0);
}

} // namespace

bool TArgumentsRead::Has(int id) const {
    for (const TOptionUse& use : uses)
        if (use.option->id == id) return true;
    return false;
}

TArgumentsRead ReadArguments(const TCommandLine& line, const QStringList& arguments) {
    return TArgumentReader(line, arguments).Read();
}

TArgumentsRead ReadArgumentsLeniently(const TCommandLine& line, const QStringList& arguments) {
    return TArgumentReader(line, arguments, true).Read();
}

std::optional<QString> LastValueLeniently(const TCommandLine& line, const QStringList& arguments, int id) {
    std::optional<QString> value;
    for (const TOptionUse& use : ReadArgumentsLeniently(line, arguments).uses)
        if (use.option->id == id) value = use.value;
    return value;
}

QString OptionLabel(const TOption& option, bool alignLongNames) {
    if (option.longName.isEmpty() && option.shortName.isNull()) return option.valueName; // the operands
    QString label;
    if (!option.shortName.isNull())
        label = QStringLiteral("-") + option.shortName + (option.longName.isEmpty() ? "" : ", ");
    else if (alignLongNames)
        label = QStringLiteral("    ");
    if (!option.longName.isEmpty()) label += QStringLiteral("--") + option.longName;
    if (!option.valueName.isEmpty()) label += u' ' + option.valueName;
    return label;
}

QString HelpText(const TCommandLine& line) {
    QString help = UsageLines(line);
    if (!line.description.isEmpty()) help += Wrapped({}, line.description, 0);
    if (line.layout.blankLines) help += u'\n';
    for (const TOption& option : line.options)
        if (option.inHelp) help += OptionEntry(option, line.layout);
    if (line.layout.blankLines) help += u'\n';
    if (line.layout.exitCodes && !line.exitCodes.empty()) help += ExitCodeLines(line);
    if (!line.helpEnd.isEmpty()) help += Wrapped({}, line.helpEnd, 0);
    return help;
}

} // namespace qrt
