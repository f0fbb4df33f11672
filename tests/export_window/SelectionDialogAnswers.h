#pragma once
// The selection dialog answered as a user would: its real controls found by name, clicked and typed into,
// and the name prompts and the modal dialog itself answered once they are up.
#include "export_window/SelectionDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace qrt::test {

template <class T> T* Child(const TSelectionDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void Click(const TSelectionDialog& dialog, const char* button) {
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
}

inline QListWidgetItem* Item(const TSelectionDialog& dialog, const QString& fieldName) {
    QListWidget* list = Child<QListWidget>(dialog, "columnList");
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == fieldName) return list->item(row);
    ADD_FAILURE() << fieldName.toStdString();
    return nullptr;
}

// What the list shows: its rows' texts, "[x] " before a checked one.
inline QStringList Rows(const TSelectionDialog& dialog) {
    QStringList rows;
    QListWidget* list = Child<QListWidget>(dialog, "columnList");
    for (int row = 0; row < list->count(); ++row)
        rows << (list->item(row)->checkState() == Qt::Checked ? "[x] " : "[ ] ") + list->item(row)->text();
    return rows;
}

// Only these columns checked, in the list's order.
inline void CheckOnly(const TSelectionDialog& dialog, const QStringList& fieldNames) {
    QListWidget* list = Child<QListWidget>(dialog, "columnList");
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(fieldNames.contains(list->item(row)->data(Qt::UserRole).toString())
                                           ? Qt::Checked
                                           : Qt::Unchecked);
}

inline void Type(const TSelectionDialog& dialog, const char* edit, const QString& text) {
    QLineEdit* line = Child<QLineEdit>(dialog, edit);
    line->selectAll();
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete);
    else
        QTest::keyClicks(line, text);
}

inline void Pick(const TSelectionDialog& dialog, const QString& profile) {
    QComboBox* combo = Child<QComboBox>(dialog, "profileCombo");
    combo->setCurrentIndex(combo->findText(profile));
}

// Answers the next name prompt with typed (a null text: "Abbrechen"); notes the name it proposed.
inline void AnswerPrompt(const QString& typed, QString* proposed = nullptr) {
    QTimer::singleShot(0, [typed, proposed] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        if (proposed) *proposed = prompt->textValue();
        if (typed.isNull()) return prompt->reject();
        prompt->setTextValue(typed);
        prompt->accept();
    });
}

// Answers the selection dialog that opens next: `choose` works its controls, then "OK" is clicked (ok) or
// "Abbrechen". answered counts the dialogs answered. A dialog that stays open after "OK" (it refused the
// choice) is handed to refused, if given, and then closed with "Abbrechen".
inline void AnswerSelectionDialog(std::function<void(TSelectionDialog&)> choose, bool ok = true,
                                  int* answered = nullptr,
                                  std::function<void(TSelectionDialog&)> refused = {}) {
    QTimer::singleShot(0, [choose = std::move(choose), ok, answered, refused = std::move(refused)] {
        auto* dialog = dynamic_cast<TSelectionDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (answered) ++*answered;
        choose(*dialog);
        if (ok) dialog->accept();
        if (!dialog->isVisible()) return;
        if (ok && refused) refused(*dialog);
        dialog->reject();
    });
}

} // namespace qrt::test
