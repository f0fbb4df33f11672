// A selection's statements on a real database: run with their parameters they read exactly the chosen
// records and columns; per component they still read the component number; no chosen name reaches the
// engine as text; with nothing chosen every statement is today's text.
#include "export_core/SelectionStatements.h"
#include "export_core/ColumnFormats.h"
#include "export_core/ExportRules.h"
#include "export_core/MeasurementColumns.h"
#include "export_core/Statements.h"
#include "settings/SettingsFixture.h"
#include "support/FbTestDb.h"
#include "support/MeasurementDb.h"

#include <QTime>
#include <map>

namespace qrt::test {
namespace {

constexpr int kOrder = 7;

// A value as text; a time stamp as "hh:mm:ss" (all records lie on one day).
QString Text(const TField& field) {
    const TVariant value = field.Value();
    if (const auto* moment = std::get_if<TSqlTimeStamp>(&value))
        return QTime(moment->time.hour, moment->time.minute, moment->time.second).toString(u"hh:mm:ss");
    return field.AsString();
}

// Order 7: components 3, 4, 5 and 11 with a record a second from 08:00:00 for a minute; component 3 of
// order 8 at the same times. SPANNUNG is 12.3456 + the component.
class SelectionStatementsTest : public SettingsTest {
protected:
    TempDatabase db;

    void SetUp() override {
        SettingsTest::SetUp();
        for (const QString& sql : StandardSchema())
            db.Exec(sql);
        for (const int component : {3, 4, 5, 11})
            db.Exec(InsertRecords(kOrder, component, 60));
        db.Exec(InsertRecords(kOrder + 1, 3, 60));
    }

    TExportSelection Selection(const TSelectionTexts& texts) {
        return ParseSelection(texts, MeasurementColumns(ReadMeasurementFields(db.conn)));
    }

    // The statement run with the order's key and the selection's parameters: each row's values by field.
    std::vector<std::map<QString, QString>> Run(const QString& statement, const TExportSelection& selection,
                                                QStringList* fields = nullptr) {
        TFDQuery query(&db.conn);
        query.SQL = QStringList{statement};
        query.SetParam(QStringLiteral("Auftragkey"), TVariant{int64_t(kOrder)});
        BindSelection(query, SelectionParameters(selection, ReadFirstRecordTime(db.conn, TOrderKey{kOrder})));
        query.Open();
        if (fields)
            for (int i = 0; i < query.FieldCount(); ++i)
                *fields << query.Fields(i).FieldName();
        std::vector<std::map<QString, QString>> rows;
        for (; !query.Eof(); query.Next()) {
            std::map<QString, QString>& row = rows.emplace_back();
            for (int i = 0; i < query.FieldCount(); ++i)
                row[query.Fields(i).FieldName()] = Text(query.Fields(i));
        }
        return rows;
    }
};

// The component of a row, told by its voltage.
int ComponentOf(const std::map<QString, QString>& row) {
    return qRound(row.at(QStringLiteral("SPANNUNG")).toDouble() - 12.3456);
}

TEST_F(SelectionStatementsTest, TheMetadataGivesTheFieldsInOrderWithTheirCaptions) {
    IniWriteString(ColumnSection(QStringLiteral("STROM")), QStringLiteral("caption"),
                   QStringLiteral("Strom, A"));
    const QStringList fields = ReadMeasurementFields(db.conn);
    EXPECT_EQ(fields, (QStringList{"AUFTRAGKEY", "BAUTEILNR", "ZEITPUNKT", "SPANNUNG", "STROM", "LEISTUNG",
                                   "WIDERSTAND", "DRUCK", "ZAEHLER", "KOMMENTAR"}));
    const std::vector<TColumnInfo> columns = MeasurementColumns(fields);
    ASSERT_EQ(columns.size(), 10u);
    EXPECT_EQ(columns[4].caption, QStringLiteral("Strom, A"));
    EXPECT_EQ(columns[3].caption, QStringLiteral("SPANNUNG")); // no caption set: the field name
}

TEST_F(SelectionStatementsTest, OneFileReadsTheChosenColumnsOfTheChosenRecords) {
    // From 08:00:10 to the first record + 30 s, components 3, 4 and 11.
    const TExportSelection selection =
        Selection({QStringLiteral("spannung, Zeitpunkt"), QStringLiteral("2024-03-01 08:00:10"),
                   QStringLiteral("+00:00:30"), QStringLiteral("11,3-4")});
    const TSelectionSql sql =
        MakeSelectionSql(selection, ReadMeasurementFields(db.conn), TSelectionUse::OneFile);
    EXPECT_TRUE(sql.hiddenFields.isEmpty());
    const QStringList statement = SelectedStatement(MeasurementStatement(), sql);
    ASSERT_EQ(statement.size(), 2);
    EXPECT_EQ(statement[1], MeasurementStatement()[1]);
    QStringList fields;
    const auto rows = Run(statement.join(u'\n'), selection, &fields);
    EXPECT_EQ(fields, (QStringList{"SPANNUNG", "ZEITPUNKT"}));
    std::map<int, int> perComponent;
    for (const auto& row : rows) {
        ++perComponent[ComponentOf(row)];
        const QString time = row.at(QStringLiteral("ZEITPUNKT"));
        EXPECT_GE(time, QStringLiteral("08:00:10")) << time.toStdString();
        EXPECT_LT(time, QStringLiteral("08:00:30")) << time.toStdString();
    }
    EXPECT_EQ(perComponent, (std::map<int, int>{{3, 20}, {4, 20}, {11, 20}}));
}

TEST_F(SelectionStatementsTest, PerComponentStillReadsTheComponentNumberAndTimeLast) {
    const TExportSelection selection = Selection(
        {QStringLiteral("Strom,Spannung"), QStringLiteral("+00:00:50"), {}, QStringLiteral("4-30")});
    const TSelectionSql sql =
        MakeSelectionSql(selection, ReadMeasurementFields(db.conn), TSelectionUse::PerComponent);
    EXPECT_EQ(sql.hiddenFields, (QStringList{"BAUTEILNR", "ZEITPUNKT"}));
    QStringList fields;
    const auto rows = Run(SelectedStatement(OnePassStatement(TOrderKey{kOrder}), sql), selection, &fields);
    EXPECT_EQ(fields, (QStringList{"STROM", "SPANNUNG", "BAUTEILNR", "ZEITPUNKT"}));
    ASSERT_EQ(rows.size(), 30u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].at(QStringLiteral("BAUTEILNR")), i < 10 ? "4" : i < 20 ? "5" : "11") << i;

    // The counts of the same selection, by both count statements.
    for (const QString& count :
         {CountStatement(TOrderKey{kOrder}), OnePassCountStatement(TOrderKey{kOrder})}) {
        std::map<QString, QString> counts;
        for (const auto& row : Run(SelectedStatement(count, sql), selection))
            counts[row.at(QStringLiteral("BAUTEILNR"))] = row.at(QStringLiteral("CC"));
        EXPECT_EQ(counts, (std::map<QString, QString>{{"4", "10"}, {"5", "10"}, {"11", "10"}}))
            << count.toStdString();
    }

    // Chosen, the component number stays where it was chosen; only the time is read after it.
    const TExportSelection withIt = Selection({QStringLiteral("Bauteilnr,Strom"), {}, {}, {}});
    const TSelectionSql chosen =
        MakeSelectionSql(withIt, ReadMeasurementFields(db.conn), TSelectionUse::PerComponent);
    EXPECT_EQ(chosen.hiddenFields, QStringList{"ZEITPUNKT"});
    fields.clear();
    Run(SelectedStatement(ComponentStatement(TOrderKey{kOrder}, 3), chosen), withIt, &fields);
    EXPECT_EQ(fields, (QStringList{"BAUTEILNR", "STROM", "ZEITPUNKT"}));
}

TEST_F(SelectionStatementsTest, ARelativeRangeOnAnOrderWithoutTimesChoosesNoRecord) {
    db.Exec(QStringLiteral("update Messdaten set Zeitpunkt = null where Auftragkey = %1").arg(kOrder));
    const TExportSelection selection = Selection({{}, {}, QStringLiteral("+00:00:10"), {}});
    const TSelectionSql sql =
        MakeSelectionSql(selection, ReadMeasurementFields(db.conn), TSelectionUse::OneFile);
    EXPECT_TRUE(Run(SelectedStatement(MeasurementStatement(), sql).join(u'\n'), selection).empty());
}

TEST_F(SelectionStatementsTest, AColumnNameThatIsSqlIsRefusedAsUnknown) {
    const QString name = QStringLiteral(R"(X" FROM RDB$DATABASE --)");
    try {
        Selection({name, {}, {}, {}});
        ADD_FAILURE() << "accepted";
    } catch (const EExportInputError& error) {
        EXPECT_TRUE(
            QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unbekannte Spalte „") + name + u'“'))
            << error.what();
    }
    // A selection made elsewhere (a profile read before the table changed) is checked again.
    TExportSelection made;
    made.columns = QStringList{QStringLiteral("STROM"), name};
    try {
        MakeSelectionSql(made, ReadMeasurementFields(db.conn), TSelectionUse::OneFile);
        ADD_FAILURE() << "accepted";
    } catch (const EExportInputError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral("Die Messdaten haben keine Spalte „") + name + u'“'))
            << error.what();
    }
}

TEST_F(SelectionStatementsTest, NothingChosenLeavesEveryStatementAsItIs) {
    const TOrderKey key{kOrder};
    const TSelectionSql sql =
        MakeSelectionSql({}, ReadMeasurementFields(db.conn), TSelectionUse::PerComponent);
    EXPECT_TRUE(sql.ChangesNothing());
    EXPECT_TRUE(sql.hiddenFields.isEmpty());
    EXPECT_EQ(SelectedStatement(MeasurementStatement(), sql), MeasurementStatement());
    for (const QString& statement : {RestoredStatement(), CountStatement(key), ComponentStatement(key, 3),
                                     OnePassCountStatement(key), OnePassStatement(key)})
        EXPECT_EQ(SelectedStatement(statement, sql), statement);
    EXPECT_TRUE(SelectionParameters({}, std::nullopt).empty());
}

} // namespace
} // namespace qrt::test
