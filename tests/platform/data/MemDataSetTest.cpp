// The dataset base (cursor, bookmarks, control notices) and the grid's column list, through the
// in-memory dataset.
#include "support/MemDataSet.h"
#include "platform/data/DBGrid.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qrt;

namespace {

// Records every notice that reaches a data source.
class RecordingLink : public TDataLink {
public:
    // Kept in order of arrival, so a test can check the last notice as well as the number. Tests
    // clear it after setup to count only what follows.
    std::vector<TDataEvent> events;
    void DataEvent(TDataEvent event) override { events.push_back(event); }
};

// IDs 1..n in one integer field.
void FillIds(TMemDataSet& ds, int n) {
    // With n = 0 the dataset still has its field but no rows, which is how the cursor test gets an
    // empty dataset.
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    for (int i = 1; i <= n; ++i)
        ds.AppendRecord({int64_t{i}});
}

// Reads the row under the cursor. After FillIds the ID equals the 1-based record number, so
// SetRecNo(4) should give 4 here.
int CurrentId(const TMemDataSet& ds) {
    return ds.Fields(0).AsInteger();
}

} // namespace

TEST(MemDataSet, TypedColumnsGiveBackTheirValuesAndNulls) {
    struct Case {
        TFieldType type;
        TVariant value;
    };
    // Mostly edge values. The string ends in a NUL character and the byte array begins with a zero
    // byte, so code that stops at a terminator would lose data; the explicit length 2 keeps both
    // bytes.
    const Case cases[] = {
        {TFieldType::ftSmallint, int64_t{-32768}},
        {TFieldType::ftInteger, int64_t{2147483647}},
        {TFieldType::ftLargeint, std::numeric_limits<int64_t>::min()},
        {TFieldType::ftFloat, 1e308},
        {TFieldType::ftSingle, 0.1f},
        {TFieldType::ftBoolean, true},
        {TFieldType::ftBCD, TBcd{-12345, 2}},
        {TFieldType::ftDate, TSqlDate{2020, 3, 5}},
        {TFieldType::ftTime, TSqlTime{23, 59, 59, 9999}},
        {TFieldType::ftTimeStamp, TSqlTimeStamp{{9999, 12, 31}, {14, 7, 9, 450}}},
        {TFieldType::ftString, QString(QStringLiteral("Grüße;\"x\"\r\n") + QChar(0))},
        {TFieldType::ftMemo, QString(1 << 20, u'x')},
        {TFieldType::ftBytes, QByteArray("\x00\x80", 2)},
        {TFieldType::ftGuid, QStringLiteral("{0}")}, // kept as a variant
    };
    TMemDataSet ds;
    // Field i is built from cases[i]; the checks below rely on that shared index.
    for (size_t i = 0; i < std::size(cases); ++i)
        ds.AddFieldDef(QStringLiteral("F%1").arg(i), cases[i].type);
    std::vector<TVariant> row;
    for (const Case& c : cases)
        row.push_back(c.value);
    ds.AppendRecord(row);
    ds.AppendRecord({}); // all NULL
    ds.Open();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(ds.Fields(i).IsNull());
        EXPECT_EQ(ds.Fields(i).Value(), cases[i].value);
        std::string ascii;
        // A false return means the field offers no ASCII form, and nothing is compared. On true,
        // reading as Latin-1 turns each byte into one character, so a multi-byte sequence would
        // show up as a mismatch.
        if (ds.Fields(i).AppendAsciiText(ascii)) {
            EXPECT_EQ(QString::fromLatin1(ascii), ds.Fields(i).AsString());
        }
    }
    ds.Next();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        EXPECT_TRUE(ds.Fields(i).IsNull());
        EXPECT_TRUE(VarIsNull(ds.Fields(i).Value()));
    }
}

TEST(MemDataSet, WrongValueTypeIsRefusedAndKeepsColumnsAligned) {
    TMemDataSet ds;
    ds.AddFieldDef(QStringLiteral("N"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("D"), TFieldType::ftDate);
    // The integer is valid and only the date is wrong. Had the 1 stayed behind in column N, the
    // next append would pair 2's date with the wrong row, and the count of 1 and the value 2 below
    // would not both hold.
    EXPECT_THROW(ds.AppendRecord({int64_t{1}, QStringLiteral("not a date")}), EDatabaseError);
    ds.AppendRecord({int64_t{2}, TSqlDate{2020, 1, 1}});
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Fields(0).AsInteger(), 2);
}

TEST(MemDataSet, EditInsertDelete) {
    TMemDataSet ds;
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("T"), TFieldType::ftString);
    ds.AppendRecord({int64_t{1}, QStringLiteral("a")});
    ds.AppendRecord({int64_t{2}, QStringLiteral("b")});
    ds.Open();
    ds.Edit();
    ds.Fields(1).SetValue(QStringLiteral("changed"));
    ds.Post();
    EXPECT_EQ(ds.Fields(1).AsString(), QStringLiteral("changed"));
    // Post leaves the cursor on the new record, and T, which was never set, reads as NULL.
    ds.Insert();
    ds.Fields(0).SetValue(int64_t{3});
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Fields(1).IsNull());
    ds.First();
    // The cursor moves on to the following row. Expecting 2 also pins where record 3 went: the
    // order 3,1,2 would leave 1 here, and 1,3,2 would leave 3.
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(CurrentId(ds), 2);
}

TEST(DataSetCursor, WalkEofBofAndLast) {
    TMemDataSet ds;
    FillIds(ds, 3);
    ds.Open();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    std::vector<int> seen;
    // Eof turns true only when Next finds no further row, not on reaching the last one, so the
    // body still runs for ID 3.
    for (ds.First(); !ds.Eof(); ds.Next())
        seen.push_back(CurrentId(ds));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CurrentId(ds), 3); // Next at the end stays on the last record

    ds.First();
    ds.Last(); // puts the dataset at its end, on the last record
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(CurrentId(ds), 3);
    ds.Prior();
    EXPECT_EQ(CurrentId(ds), 2);
    EXPECT_FALSE(ds.Eof());
    ds.SetRecNo(1);
    ds.Prior();
    EXPECT_TRUE(ds.Bof());

    TMemDataSet empty;
    FillIds(empty, 0);
    empty.Open();
    EXPECT_TRUE(empty.Eof() && empty.Bof());
    empty.Last();
    EXPECT_TRUE(empty.Eof() && empty.Bof());
    EXPECT_EQ(empty.RecordCount(), 0);
    empty.Close();
    EXPECT_EQ(empty.RecordCount(), 0);
    // A closed dataset still answers RecordCount with 0, but moving its cursor throws.
    EXPECT_THROW(empty.First(), EDatabaseError);
}

TEST(DataSetCursor, BookmarksReturnAndDieWithARerun) {
    TMemDataSet ds;
    FillIds(ds, 5);
    ds.Open();
    ds.SetRecNo(4);
    TBookmark bm = ds.GetBookmark();
    ds.First();
    ASSERT_TRUE(ds.BookmarkValid(bm));
    ds.GotoBookmark(bm);
    EXPECT_EQ(CurrentId(ds), 4);

    ds.AppendRecord({int64_t{6}}); // the rows are replaced: old bookmarks name nothing
    EXPECT_FALSE(ds.BookmarkValid(bm));
    EXPECT_THROW(ds.GotoBookmark(bm), EDatabaseError);
    // Freeing works on a bookmark that is no longer valid, and empties the caller's variable.
    ds.FreeBookmark(bm);
    EXPECT_TRUE(bm.IsEmpty());

    TBookmark beforeClose = ds.GetBookmark();
    ds.Close();
    ds.Open();
    // The rows are the same after reopening, yet the bookmark belongs to the earlier run and stays
    // invalid.
    EXPECT_FALSE(ds.BookmarkValid(beforeClose));
}

TEST(DataSetControls, DisableNestsAndEnableSendsOneCatchUpNotice) {
    TMemDataSet ds;
    FillIds(ds, 3);
    TDataSource source(&ds);
    RecordingLink link;
    link.SetDataSource(&source);
    ds.Open();
    // Drops the notices that opening sent to the attached link.
    link.events.clear();

    ds.DisableControls();
    ds.DisableControls();
    ds.Next();
    ds.Last();
    // Disabling counts: two calls need two enables. The first lowers the count to one, so the
    // moves by Next and Last stay unreported; the second releases a single notice for both.
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    EXPECT_TRUE(link.events.empty());
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(link.events, std::vector<TDataEvent>{TDataEvent::DataSetChanged});

    // A close and open under disabled controls comes out as one ActiveChanged.
    link.events.clear();
    ds.DisableControls();
    ds.Close();
    ds.Open();
    ds.EnableControls();
    // Other notices may come before it, but ActiveChanged must be last and occur once, although
    // the dataset changed state twice.
    EXPECT_EQ(link.events.back(), TDataEvent::ActiveChanged);
    EXPECT_EQ(std::count(link.events.begin(), link.events.end(), TDataEvent::ActiveChanged), 1);

    // Nothing moved, nothing sent; a surplus EnableControls is harmless.
    link.events.clear();
    ds.DisableControls();
    ds.EnableControls();
    ds.EnableControls();
    EXPECT_TRUE(link.events.empty());
}

TEST(DBGridColumns, FollowTheDatasetsFields) {
    TMemDataSet ds;
    ds.AddFieldDef(QStringLiteral("ID"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("Zeitpunkt"), TFieldType::ftTimeStamp);
    TDataSource source(&ds);
    TDBGrid grid;
    grid.SetDataSource(&source);
    EXPECT_EQ(grid.Columns().Count(), 0); // closed: no columns

    ds.Open();
    ASSERT_EQ(grid.Columns().Count(), 2);
    EXPECT_EQ(grid.Columns()[1].Title.Caption, QStringLiteral("Zeitpunkt"));
    // Compares addresses: the column refers to the dataset's own field object, not a copy.
    EXPECT_EQ(grid.Columns()[1].Field, &ds.Fields(1));
    EXPECT_TRUE(grid.Columns()[0].Visible);

    ds.Close();
    EXPECT_EQ(grid.Columns().Count(), 0);

    // Built also when the grid is bound to an already open dataset; dropped with the data source.
    TDBGrid late;
    ds.Open();
    late.SetDataSource(&source);
    EXPECT_EQ(late.Columns().Count(), 2);
    // The dataset itself is still open; detaching it from the source is enough to empty the grid's
    // columns.
    source.SetDataSet(nullptr);
    EXPECT_EQ(late.Columns().Count(), 0);
}
