#pragma once
// What the empty lower grid offers after a failed connection: why the window is empty, "Datenbank öffnen…"
// and "Erneut verbinden". It lies over the grid's cell area and moves with its size; the grid's own
// layout and the window's other controls stay as they are. It knows no database: the window answers its
// two signals.
#include <QWidget>

class QAbstractScrollArea;
class QLabel;
class QPushButton;

namespace qrt {

class TConnectionHelp : public QWidget {
    Q_OBJECT
public:
    // Hidden until Show; a child of grid, over its viewport.
    explicit TConnectionHelp(QAbstractScrollArea& grid);

    // Shows the panel with the failure's message.
    void Show(const QString& failure);

    QLabel* Text() const { return text_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* ReconnectButton() const { return reconnect_; }

Q_SIGNALS:
    void OpenDatabaseClicked();
    void ReconnectClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QAbstractScrollArea& grid_;
    QLabel* text_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* reconnect_ = nullptr;
};

// The text the panel shows for a failure: the message, then what the two buttons do and where the README
// lies.
QString ConnectionHelpText(const QString& failure);

} // namespace qrt
