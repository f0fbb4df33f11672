#include "Statements.h"

#include "ExportRules.h"

#include <QCoreApplication>
#include <algorithm>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(Statements)
};

// The order key as it stands in a statement: the number's own text quoted, so a text column compares it as
// text ("07" is not the order "7") and a number column converts it.
QString KeyLiteral(TOrderKey orderKey) {
    return u'\'' + orderKey.Text() + u'\'';
}

// The order key as the key column's own type, for the statements that read all of an order's records. The
// engine tests the condition on every record it reads: against the quoted text it converts the text for
// each of them, while a subquery that reads no column of the records is computed once per statement.
// Compares as KeyLiteral does: as text in a text column, as the number in a number column.
QString TypedKey(TOrderKey orderKey) {
    return QStringLiteral("(select cast(") + KeyLiteral(orderKey) +
           QStringLiteral(" as type of column MESSDATEN.AUFTRAGKEY) from rdb$database)");
}

// The records of an order whose components get a file.
QString OnePassRecords(TOrderKey orderKey) {
    return QStringLiteral(" FROM MESSDATEN where Auftragkey = ") + TypedKey(orderKey) +
           QStringLiteral(" and ") + ComponentSetCondition();
}

} // namespace

// From the same constants as InComponentSet: one range per run of consecutive components. The engine takes
// each range from the index on the component number and reads no record outside the set, where a "not in"
// would be tested on every record the range read.
QString ComponentSetCondition(const QString& field) {
    QStringList ranges;
    for (int first = kFirstComponent; first <= kLastComponent; ++first) {
        if (!InComponentSet(first)) continue;
        int last = first;
        while (last < kLastComponent && InComponentSet(last + 1))
            ++last;
        ranges << QStringLiteral("%1 between %2 and %3").arg(field).arg(first).arg(last);
        first = last;
    }
    return u'(' + ranges.join(QStringLiteral(" or ")) + u')';
}

QString ComponentsWithoutFileText() {
    QStringList numbers{QString::number(kFirstComponent - 1)};
    for (const int component : kComponentsWithoutFile)
        numbers << QString::number(component);
    return TTexts::tr("%1 und außerhalb von %2 bis %3")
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
    return OrdersStatement(QString());
}

QString OrdersStatement(const QString& condition) {
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" where ") + condition;
    return QStringLiteral("select * from auftraege") + where + QStringLiteral(" order by versuchsnr");
}

QString QuotedIdentifier(const QString& field) {
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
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

// Grouped by the column itself, the engine walks an index on the component number and fetches the records
// component by component, which reads every page of the order once per component. Grouped by an expression
// no index can give, it reads the order's records in the order they are stored and sorts their small keys.
// COALESCE of the column with itself is the same value of the same type, and costs the engine less per
// record than arithmetic ("bauteilnr + 0" makes a BIGINT of every value).
// Every component number is counted (the same scan), so the records that no file takes are known too.
QString OnePassCountStatement(TOrderKey orderKey) {
    return QStringLiteral("SELECT coalesce(bauteilnr, bauteilnr) as Bauteilnr, count(*) as CC FROM MESSDATEN "
                          "where Auftragkey = ") +
           TypedKey(orderKey) + QStringLiteral(" Group by 1");
}

// By time within each component, the order key being the same for all.
QString OnePassStatement(TOrderKey orderKey) {
    return QStringLiteral("SELECT *") + OnePassRecords(orderKey) +
           QStringLiteral(" order by BAUTEILNR, Zeitpunkt");
}

// LOCALTIMESTAMP is the session's local time without a zone on 3.0 and on 4.0 and later alike, where
// CURRENT_TIMESTAMP carries the zone.
QString SnapshotMomentStatement() {
    return QStringLiteral("select cast(localtimestamp as varchar(30)) as MOMENT from rdb$database");
}

namespace {
// HV sees what SV can miss: records' new versions that add up as the old ones did. Every change replaces
// versions by numbers of transactions that were not committed when the old fingerprint was read, so the
// versions' multiset changes with the records; with the count and the sum, the sum of the squares tells
// apart any two multisets that differ in up to two records (and others but by rare coincidence). Squares
// modulo the largest prime whose square fits BIGINT: no overflow on a 3.0 server, for any number of
// records (a 4.0 server sums BIGINT as INT128). The engine's HASH() is no help: it adds the characters'
// codes by place, so versions 4041 and 4050 hash to the same sum as 4040 and 4051.
QString FingerprintOf(const QString& ordersCondition, const QString& recordsCondition) {
    return QStringLiteral(
               "select a.AUFTRAGKEY, a.VERSUCHSNR, a.RDB$RECORD_VERSION as AV, m.CC, "
               "cast(m.MZ as varchar(30)) as MZ, m.MV, m.SV, m.HV from auftraege a left join (select "
               "AUFTRAGKEY, count(*) as CC, max(Zeitpunkt) as MZ, max(RDB$RECORD_VERSION) as MV, "
               "sum(RDB$RECORD_VERSION) as SV, sum(mod(mod(RDB$RECORD_VERSION, 3037000493) * "
               "mod(RDB$RECORD_VERSION, 3037000493), 3037000493)) as HV from MESSDATEN%2 group by "
               "AUFTRAGKEY) m on m.AUFTRAGKEY = a.AUFTRAGKEY%1")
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
