#include "StatusLabel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace qrt {

namespace {

// The label's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(StatusLabel)
};

} // namespace

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    openFolder_ = new QAction(TTexts::tr("Ordner öffnen"), this);
    openFolder_->setEnabled(false);
    connect(openFolder_, &QAction::triggered, this, &TStatusLabel::OpenFolder);
    addAction(openFolder_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TStatusLabel::SetFolder(const QString& folder) {
    folder_ = folder;
    openFolder_->setEnabled(!folder.isEmpty());
    if (folder.isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void TStatusLabel::OpenFolder() {
    if (folder_.isEmpty()) return;
    const QString shown = QDir::toNativeSeparators(folder_);
    if (!QFileInfo(folder_).isDir())
        SetPart(TStatusPart::LastExport, TTexts::tr("Den Ordner %1 gibt es nicht mehr").arg(shown));
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder_)))
        SetPart(
            TStatusPart::LastExport,
            TTexts::tr("Der Ordner %1 konnte nicht geöffnet werden: kein Dateimanager antwortet").arg(shown));
}

void TStatusLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) OpenFolder();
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
