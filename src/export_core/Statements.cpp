#include "Statements.h"

#include "ExportRules.h"

#include <algorithm>

namespace qrt {

namespace {

// The order key as it stands in a statement: the number's own text quoted, so a text column compares it as
// text ("07" is not the order "7") and a number column converts it.
QString KeyLiteral(TOrderKey orderKey) {
    return u'\'' + orderKey.Text() + u'\'';
}

// The records of an order whose components get a file.
QString OnePassRecords(TOrderKey orderKey) {
    return QStringLiteral(" FROM MESSDATEN where Auftragkey = ") + KeyLiteral(orderKey) +
           QStringLiteral(" and ") + ComponentSetCondition();
}

} // namespace

// From the same constants as InComponentSet.
QString ComponentSetCondition(const QString& field) {
    QStringList without;
    for (const int component : kComponentsWithoutFile)
        without << QString::number(component);
    return QStringLiteral("%1 between %2 and %3 and %1 not in (%4)")
        .arg(field)
        .arg(kFirstComponent)
        .arg(kLastComponent)
        .arg(without.join(QStringLiteral(", ")));
}

QString ComponentsWithoutFileText() {
    QStringList numbers{QString::number(kFirstComponent - 1)};
    for (const int component : kComponentsWithoutFile)
        numbers << QString::number(component);
    return QStringLiteral("%1 und außerhalb von %2 bis %3")
        .arg(numbers.join(QStringLiteral(", ")))
        .arg(kFirstComponent)
        .arg(kLastComponent);
}

bool InComponentSet(int component) {
    return component >= kFirstComponent && component <= kLastComponent &&
           std::find(kComponentsWithoutFile.begin(), kComponentsWithoutFile.end(), component) ==
               kComponentsWithoutFile.end();
}

QStringList TablesRead() {
    return {QStringLiteral("auftraege"), QStringLiteral("Messdaten")};
}

QString TableProbeStatement(const QString& table) {
    return QStringLiteral("select first 0 * from ") + table;
}

QString OrdersStatement() {
    return QStringLiteral("select * from auftraege order by versuchsnr");
}

QStringList MeasurementStatement() {
    return {QStringLiteral("select * from Messdaten where Auftragkey = :Auftragkey"),
            QStringLiteral("order by zeitpunkt")};
}

QString RestoredStatement() {
    return QStringLiteral("Select * from Messdaten where Auftragkey = :Auftragkey order by Zeitpunkt");
}

QString CountStatement(TOrderKey orderKey) {
    return QStringLiteral("SELECT bauteilnr, count(*) as CC FROM MESSDATEN where Auftragkey = ") +
           KeyLiteral(orderKey) + QStringLiteral(" Group by Bauteilnr");
}

QString ComponentStatement(TOrderKey orderKey, int component) {
    return QStringLiteral("SELECT * FROM MESSDATEN where Auftragkey = ") + KeyLiteral(orderKey) +
           QStringLiteral(" and BAUTEILNR = ") + QString::number(component) +
           QStringLiteral(" order by auftragkey, Zeitpunkt");
}

// Grouped by an expression, the engine reads the order's records in the order they are stored and sorts
// their small keys; grouped by the column itself it walks an index on the component number and fetches the
// records component by component, which reads every page of the order once per component.
// Every component number is counted (the same scan), so the records that no file takes are known too.
QString OnePassCountStatement(TOrderKey orderKey) {
    return QStringLiteral(
               "SELECT bauteilnr + 0 as Bauteilnr, count(*) as CC FROM MESSDATEN where Auftragkey = ") +
           KeyLiteral(orderKey) + QStringLiteral(" Group by 1");
}

// By time within each component, the order key being the same for all.
QString OnePassStatement(TOrderKey orderKey) {
    return QStringLiteral("SELECT *") + OnePassRecords(orderKey) +
           QStringLiteral(" order by BAUTEILNR, Zeitpunkt");
}

// CURRENT_TIMESTAMP carries a time zone on newer engines: as TIMESTAMP it is the local time on every one.
QString SnapshotMomentStatement() {
    return QStringLiteral(
        "select cast(cast(current_timestamp as timestamp) as varchar(30)) as MOMENT from rdb$database");
}

namespace {
QString FingerprintOf(const QString& ordersCondition, const QString& recordsCondition) {
    return QStringLiteral(
               "select a.AUFTRAGKEY, a.VERSUCHSNR, a.RDB$RECORD_VERSION as AV, m.CC, "
               "cast(m.MZ as varchar(30)) as MZ, m.MV, m.SV from auftraege a left join (select AUFTRAGKEY, "
               "count(*) as CC, max(Zeitpunkt) as MZ, max(RDB$RECORD_VERSION) as MV, "
               "sum(RDB$RECORD_VERSION) as SV from MESSDATEN%2 group by AUFTRAGKEY) m on m.AUFTRAGKEY = "
               "a.AUFTRAGKEY%1")
        .arg(ordersCondition, recordsCondition);
}
} // namespace

QString FingerprintStatement() {
    return FingerprintOf({}, {});
}

QString FingerprintStatement(TOrderKey orderKey) {
    return FingerprintOf(QStringLiteral(" where a.AUFTRAGKEY = ") + KeyLiteral(orderKey),
                         QStringLiteral(" where AUFTRAGKEY = ") + KeyLiteral(orderKey));
}

QString MeasurementColumnTypesStatement() {
    return QStringLiteral(
        "select trim(r.RDB$FIELD_NAME) as NAME, f.RDB$FIELD_TYPE as T, f.RDB$FIELD_SUB_TYPE as ST, "
        "f.RDB$FIELD_LENGTH as L, f.RDB$FIELD_SCALE as S, f.RDB$FIELD_PRECISION as P, "
        "f.RDB$CHARACTER_SET_ID as CS from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = "
        "r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = 'MESSDATEN' order by r.RDB$FIELD_POSITION");
}

QString RecordCountPerOrderStatement() {
    return QStringLiteral("select AUFTRAGKEY, count(*) as CC from MESSDATEN group by AUFTRAGKEY");
}

} // namespace qrt
