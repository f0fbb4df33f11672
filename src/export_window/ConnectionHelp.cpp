/*
 * Lays a panel with the failure text and two buttons over a grid's cell area. Showing it sets the
 * text before placing it, because the panel's height follows from the wrapped text. An event
 * filter on the grid's viewport places it again after a resize or move, and the button clicks go
 * out as the panel's own signals.
 */
#include "ConnectionHelp.h"

#include "platform/os/Application.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qrt {

namespace {
constexpr int kMargin = 16;      // from the edges of the grid's cell area
constexpr int kWidestText = 760; // a line a reader takes in at once
} // namespace

QString ConnectionHelpText(const QString& failure) {
    // Both markers are filled in one call, so a "%2" inside the failure message stays as it is
    // instead of taking the README's path.
    return TConnectionHelp::tr(
               "Keine Verbindung zur Datenbank:\n%1\n\n„Datenbank öffnen…“ wählt eine "
               "Datenbankdatei und trägt sie als DB_QRTAK in die Einstellungen ein, sobald die "
               "Verbindung steht. „Erneut verbinden“ versucht die Datenbank aus DB_QRTAK noch "
               "einmal, etwa nachdem die Datei dort abgelegt, der Server gestartet oder das Passwort mit "
               "qrtexport-password gespeichert wurde. Wo "
               "die Datenbank liegen muss, steht in %2 (Abschnitt „Install“).")
        .arg(failure, kInstalledReadme);
}

TConnectionHelp::TConnectionHelp(QAbstractScrollArea& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("ConnectionHelp"));
    setAutoFillBackground(true);

    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("ConnectionHelpText"));
    text_->setWordWrap(true);
    // A message with "<" or "&" in it appears literally, not as markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    open_ = new QPushButton(tr("Datenbank öffnen…"), this);
    open_->setObjectName(QStringLiteral("BtnDatenbankOeffnen"));
    reconnect_ = new QPushButton(tr("Erneut verbinden"), this);
    reconnect_->setObjectName(QStringLiteral("BtnErneutVerbinden"));
    connect(open_, &QPushButton::clicked, this, &TConnectionHelp::OpenDatabaseClicked);
    connect(reconnect_, &QPushButton::clicked, this, &TConnectionHelp::ReconnectClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open_);
    buttons->addWidget(reconnect_);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(text_);
    column->addLayout(buttons);

    // The grid lays its cell area out after its own resize: the panel follows the cell area.
    grid_.viewport()->installEventFilter(this);
    // Without this the panel would come up together with the grid.
    hide();
}

void TConnectionHelp::Show(const QString& failure) {
    text_->setText(ConnectionHelpText(failure));
    Place();
    show();
    raise();
}

bool TConnectionHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_.viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Place();
    // The base class returns false, so the viewport still gets the event.
    return QWidget::eventFilter(watched, event);
}

// In the grid's cell area, below its title row's place, as wide as a readable line allows.
void TConnectionHelp::Place() {
    // In the grid's coordinates, which are also the panel's, as it is the grid's child.
    const QRect cells = grid_.viewport()->geometry();
    // Cells 500 wide give 468, cells 1000 wide give 760; below 32 the outer max keeps the width at
    // 0.
    const int width = std::max(0, std::min(kWidestText, cells.width() - 2 * kMargin));
    // In a low grid the panel is cut to the cell area less both margins.
    const int height = std::min(heightForWidth(width), std::max(0, cells.height() - 2 * kMargin));
    setGeometry(cells.x() + kMargin, cells.y() + kMargin, width, height);
}

} // namespace qrt
