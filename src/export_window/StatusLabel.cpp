#include "StatusLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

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

void TStatusLabel::FollowRightEdge(int designedParentWidth) {
    if (!parentWidget()) return;
    designedWidth_ = width();
    rightMargin_ = std::max(0, designedParentWidth - x() - width());
    parentWidget()->installEventFilter(this);
}

bool TStatusLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && rightMargin_ >= 0)
        resize(std::max(designedWidth_, parentWidget()->width() - x() - rightMargin_), height());
    return QLabel::eventFilter(watched, event);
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
