#pragma once
// The data navigator: a row of buttons that move the current record of a data source and offer the record
// actions. A delete asks for confirmation first (ConfirmDelete).
#include "platform/data/DataSet.h"

#include <QWidget>
#include <array>

class QToolButton;

namespace qrt {

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

class TDBNavigator : public QWidget, private TDataLink {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 10;

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const { return TDataLink::DataSource(); }
    void SetDataSource(TDataSource* source);

    bool ConfirmDelete = true;

    QToolButton* Button(TNavigateBtn button) const { return buttons_[static_cast<size_t>(button)]; }
    // What a click on the button does; a failure is reported in the error box.
    void BtnClick(TNavigateBtn button);

private:
    void DataEvent(TDataEvent event) override;
    void UpdateButtons();
    void Act(TNavigateBtn button, TDataSet& dataSet);

    std::array<QToolButton*, kButtonCount> buttons_{};
};

} // namespace qrt
