/*
 * Drives a navigator bar over a three-record dataset in memory and checks both directions: button
 * clicks move or change the dataset, and the dataset's state decides which buttons are enabled.
 * The fixture wires dataset, source and navigator together but leaves the dataset closed, so each
 * test chooses when to open it. Confirmations and error reports are caught by AnsweredBoxes
 * instead of being shown.
 */
#include "platform/ui/DBNavigator.h"
#include "support/UiTestSupport.h"

#include <QToolButton>

namespace qrt::test {
namespace {

using B = TNavigateBtn;

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        App<TApplication>();
        FillNumbered(ds, 3);
        source.SetDataSet(&ds);
        nav.SetDataSource(&source);
    }

    // The enabled buttons, in button order, as their names.
    QStringList Enabled() const {
        QStringList names;
        // Casting the index to a button relies on the enumerators running from 0 to kButtonCount -
        // 1 without gaps.
        for (int i = 0; i < TDBNavigator::kButtonCount; ++i)
            if (nav.Button(static_cast<B>(i))->isEnabled())
                names << nav.Button(static_cast<B>(i))->objectName();
        return names;
    }

    // Declared in order of dependency: members are destroyed in reverse, so the navigator goes
    // before its source and the source before the dataset.
    TMemDataSet ds;
    TDataSource source;
    TDBNavigator nav;
};

TEST_F(NavigatorTest, ButtonsFollowTheDataSetAndAct) {
    EXPECT_EQ(Enabled(), QStringList{});
    ds.Open();
    // On record 1 of 3 there is nothing before the cursor, so First and Prior are off; Post and
    // Cancel are off because nothing is being edited.
    EXPECT_EQ(Enabled(), QStringList({"Next", "Last", "Insert", "Delete", "Edit", "Refresh"}));

    nav.Button(B::nbLast)->click();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(Enabled(), QStringList({"First", "Prior", "Insert", "Delete", "Edit", "Refresh"}));
    nav.Button(B::nbPrior)->click();
    EXPECT_EQ(ds.RecNo(), 2);
    nav.Button(B::nbFirst)->click();
    EXPECT_EQ(ds.RecNo(), 1);
    nav.Button(B::nbNext)->click();
    EXPECT_EQ(ds.RecNo(), 2);

    nav.Button(B::nbEdit)->click();
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_TRUE(Enabled().contains("Post") && Enabled().contains("Cancel") && !Enabled().contains("Edit"));
    ds.FieldByName("NAME").SetValue(QString("geändert"));
    nav.Button(B::nbPost)->click();
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), QString("geändert"));

    nav.Button(B::nbInsert)->click();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    nav.Button(B::nbCancel)->click();
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
    // Cancelling drops the new record, so the count is back at the original 3.
    EXPECT_EQ(ds.RecordCount(), 3);
    nav.Button(B::nbRefresh)->click();
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(NavigatorTest, DeleteAsksFirst) {
    ds.Open();
    AnsweredBoxes boxes(TModalResult::mrCancel);
    nav.Button(B::nbDelete)->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QString("Datensatz löschen?"));
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(ds.RecordCount(), 3);

    // The same recorder now confirms, so the second click goes through and 3 records become 2.
    boxes.Answer(TModalResult::mrOk);
    nav.Button(B::nbDelete)->click();
    EXPECT_EQ(ds.RecordCount(), 2);
    // Record 1 was deleted, and the cursor now stands on the one that followed it.
    EXPECT_EQ(ds.FieldByName("NR").AsInteger(), 2);
}

TEST_F(NavigatorTest, FailureIsReported) {
    AnsweredBoxes boxes;
    // Called directly because the button is disabled while the dataset is closed, and click() on a
    // disabled button does nothing. The failure must arrive as a box, not as an exception in the
    // test.
    nav.BtnClick(B::nbPost); // on a closed dataset
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.boxes[0].text, QString("Cannot perform this operation on a closed dataset"));
}

} // namespace
} // namespace qrt::test
