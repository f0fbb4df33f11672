#include "TerminalText.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(TerminalText)
};

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

QString TerminalText(QStringView text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (IsControl(c.unicode()))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString RecordsText(qint64 records) {
    return records == 1 ? TTexts::tr("1 Datensatz") : TTexts::tr("%1 Datensätze").arg(records);
}

void Print(std::FILE* out, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace qrt
