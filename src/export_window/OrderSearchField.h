#pragma once
// The search over the upper grid's orders: a field that opens over the grid's title row (its button "Suche"
// at the row's right end, or Ctrl+F), with the count of the orders shown beside it ("12 von 3.480
// Aufträgen"). Typing narrows the orders in the database (OrderSearch.h) a moment after the last key; a key
// typed while the statement runs cancels it, and the new text is searched for. Escape closes the field and
// shows all orders again, as emptying it does. The current order stays current while it is shown, else the
// first is. The text is the window's only, never kept.
//
// The statement runs under the wait (TGridWait): meanwhile the grid shows the rows it read last, and the
// detail of the current order follows once the new rows are there.
#include "export_core/OrderSearch.h"

#include <QFrame>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

namespace qrt {

class TGridSort;
class TGridWait;
class TPackDBGrid;

class TOrderSearchField : public QFrame {
public:
    static constexpr int kPauseMs = 150; // after the last key

    TOrderSearchField(TPackDBGrid& grid, TFDQuery& orders, TFDConnection& connection, TGridWait& wait);

    // The order of the grid's sort, applied to every statement of the search.
    void SetSort(const TGridSort* sort) { sort_ = sort; }
    // Called whenever what the grid shows may have changed: after each search, and when one begins.
    std::function<void()> changed;

    // Opens the field with the focus in it; Close empties and closes it, showing every order again.
    void Open();
    void Close();
    bool IsOpen() const;
    QLineEdit* Edit() const { return edit_; }
    QLabel* CountLabel() const { return count_; }
    QToolButton* OpenButton() const { return opener_; }

    // Runs the orders' statement for the text as it is now, sorted (see SetSort). Answers false when it was
    // cancelled or could not run now (another statement of the grids runs; it runs after it). Raises
    // EDatabaseError.
    bool Run(bool cancellable = true);
    // A text narrows the orders shown.
    bool Narrowed() const { return narrowed_; }
    // Between a key and the end of the search it starts: the grid's rows are about to change.
    bool Busy() const { return held_ || pause_.isActive(); }

    // A new connection: no text, no search, the field closed, the columns read again at the next search;
    // the orders' statement is their own again (set on the closed query, not run).
    void Reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TextChanged();
    void PauseEnded();
    struct TFound {
        bool read = false;   // not cancelled
        int64_t keptRow = 0; // the kept order's row, else the first
        int64_t shown = -1;  // the orders found; -1: more than were walked
        int64_t all = 0;
    };
    QString CurrentKey();
    TFound ReadFound(const QString& key);
    void Release();
    void Fold();
    void Place();

    TPackDBGrid& grid_;
    TFDQuery& orders_;
    TFDConnection& connection_;
    TGridWait& wait_;
    const TGridSort* sort_ = nullptr;
    QToolButton* opener_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QLabel* count_ = nullptr;
    QTimer pause_;
    std::vector<TSearchColumn> columns_;
    bool columnsRead_ = false;
    bool held_ = false;    // the orders' controls are disabled until a search ends (a cancelled one did not)
    QString keptKey_;      // the current order when the first of those searches began
    bool pending_ = false; // a search was due while another statement ran
    bool narrowed_ = false;
    bool closing_ = false; // Close empties the field: its search runs at once
};

} // namespace qrt
