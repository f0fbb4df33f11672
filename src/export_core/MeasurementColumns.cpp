/*
 * Reads the measurement table's field names from Firebird's system tables and pairs them with
 * their captions from the settings, giving the column list that ParseSelection checks typed names
 * against.
 */
#include "MeasurementColumns.h"

#include "ColumnFormats.h"
#include "ExportRules.h"

#include <QCoreApplication>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(MeasurementColumns)
};

} // namespace

QStringList ReadMeasurementFields(TFDConnection& connection) {
    TFDQuery query(&connection);
    // Firebird pads the names in its system tables with blanks; without trim they would not equal
    // a typed column name.
    query.SQL =
        QStringList{QStringLiteral("select trim(RDB$FIELD_NAME) as FIELD_NAME from RDB$RELATION_FIELDS "
                                   "where RDB$RELATION_NAME = :TableName order by RDB$FIELD_POSITION")};
    query.SetParam(QStringLiteral("TableName"), TVariant{kMeasurementTable});
    query.Open();
    QStringList fields;
    for (; !query.Eof(); query.Next())
        fields << query.FieldByName(QStringLiteral("FIELD_NAME")).AsString();
    query.Close();
    // The query itself does not fail for an unknown table, it just yields no rows.
    if (fields.isEmpty())
        throw EExportInputError(TTexts::tr("Die Datenbank hat keine Tabelle %1").arg(kMeasurementTable));
    return fields;
}

std::vector<TColumnInfo> MeasurementColumns(const QStringList& fields) {
    std::vector<TColumnInfo> columns;
    // Only reserves; push_back keeps the order of fields.
    columns.reserve(size_t(fields.size()));
    for (const QString& field : fields)
        columns.push_back({field, ReadColumnSettings(field).caption});
    return columns;
}

} // namespace qrt
