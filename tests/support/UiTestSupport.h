#pragma once
// Shared pieces of the widget tests: the application object, answered message boxes, and an in-memory
// dataset that records how it is read.
#include "platform/os/MessageBox.h"
#include "platform/ui/ErrorReport.h"
#include "support/MemDataSet.h"
#include "support/TestApp.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace qrt::test {

struct ShownBox {
    QString text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

// Records every box and answers it with `answer`, for as long as it lives.
class AnsweredBoxes {
public:
    explicit AnsweredBoxes(TModalResult answer = TModalResult::mrOk) : answer_(answer) {
        previous_ =
            SetMessageBoxHandler([this](const QString& text, TMsgDlgType type, const TMsgDlgButtons& b) {
                boxes.push_back({text, type, b});
                return answer_;
            });
    }
    ~AnsweredBoxes() { SetMessageBoxHandler(previous_); }
    void Answer(TModalResult answer) { answer_ = answer; }
    std::vector<ShownBox> boxes;

private:
    TModalResult answer_;
    TMessageBoxHandler previous_;
};

// An in-memory dataset that counts how far and how often its rows are reached.
class TProbedDataSet : public TMemDataSet {
public:
    int64_t highestRowAsked = -1;
    mutable int64_t valueReads = 0;
    int fetchAllCalls = 0;
    int recordCountCalls = 0;
    QString refuseDelete; // when set, deleting fails with this message

    int RecordCount() override {
        ++recordCountCalls;
        return TMemDataSet::RecordCount();
    }

protected:
    bool RowExists(int64_t row) override {
        highestRowAsked = std::max(highestRowAsked, row);
        return TMemDataSet::RowExists(row);
    }
    int64_t FetchAllRows() override {
        ++fetchAllCalls;
        return TMemDataSet::FetchAllRows();
    }
    TVariant RowFieldValue(int64_t row, int field) const override {
        ++valueReads;
        return TMemDataSet::RowFieldValue(row, field);
    }
    void InternalDeleteRow(int64_t row) override {
        if (!refuseDelete.isEmpty()) throw EDatabaseError(refuseDelete);
        TMemDataSet::InternalDeleteRow(row);
    }
};

// Records (Nr, Name, Wert) with Nr = 1..count, Name "R<n>", Wert n + 0.5.
inline void FillNumbered(TMemDataSet& ds, int count) {
    if (ds.FieldDefs().empty()) {
        ds.AddFieldDef("NR", TFieldType::ftInteger);
        ds.AddFieldDef("NAME", TFieldType::ftString, 20);
        ds.AddFieldDef("WERT", TFieldType::ftFloat);
    }
    ds.Reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        ds.AppendRecord({int64_t{i}, QStringLiteral("R%1").arg(i), double(i) + 0.5});
}

} // namespace qrt::test
