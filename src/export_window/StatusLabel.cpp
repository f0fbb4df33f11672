#include "StatusLabel.h"

#include <QFontMetrics>
#include <QStringList>

namespace qrt {

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TStatusLabel::SetPart(TStatusPart part, const QString& text) {
    parts_[size_t(part)] = text;
    ShowFitted();
}

QString TStatusLabel::FullText() const {
    QStringList shown;
    for (const QString& part : parts_)
        if (!part.isEmpty()) shown << part;
    return shown.join(QStringLiteral(" · "));
}

void TStatusLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowFitted();
}

void TStatusLabel::ShowFitted() {
    const QString full = FullText();
    const QString fitted = fontMetrics().elidedText(full, Qt::ElideRight, contentsRect().width());
    setText(fitted);
    setToolTip(full);
}

} // namespace qrt
