/*
 * Turns a selection into SQL fragments and splices them into measurement statements that already
 * have a where clause. MakeSelectionSql builds the select list and the condition,
 * SelectedStatement puts both into a statement, and SelectionParameters yields the values that
 * BindSelection sets on the query. Condition and values are built separately and meet only through
 * the parameter names, so both must come from the same selection. ReadFirstRecordTime supplies the
 * moment that relative time ends are resolved against, so it has to run before
 * SelectionParameters.
 */
#include "SelectionStatements.h"

#include "ExportRules.h"
#include "Statements.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <stdexcept>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(SelectionStatements)
};

// The parameter names the conditions use; none of the statements' own (":Auftragkey") is among them.
const QString kFromParameter = QStringLiteral("AuswahlVon");
const QString kToParameter = QStringLiteral("AuswahlBis");
// The number is the range's place in the selection's component list, counted from 1: index 0 gives
// AuswahlBauteil1Von and AuswahlBauteil1Bis. ComponentCondition and SelectionParameters must
// therefore walk the list in the same order.
QString ComponentParameter(size_t range, bool last) {
    return QStringLiteral("AuswahlBauteil%1%2")
        .arg(range + 1)
        .arg(last ? QStringLiteral("Bis") : QStringLiteral("Von"));
}

// The check is exact, case included, because a quoted identifier is case-sensitive in the engine.
// Hidden fields are appended without the check.
QString SelectList(const QStringList& columns, const QStringList& tableFields, const QStringList& hidden) {
    QStringList identifiers;
    for (const QString& column : columns) {
        if (!tableFields.contains(column))
            throw EExportInputError(TTexts::tr("Die Messdaten haben keine Spalte „%1“. Die Spalten sind: %2")
                                        .arg(column, tableFields.join(QStringLiteral(", "))));
        identifiers << QuotedIdentifier(column);
    }
    for (const QString& field : hidden)
        identifiers << QuotedIdentifier(field);
    return identifiers.join(QStringLiteral(", "));
}

// The ranges 3-5 and 11 over BAUTEILNR give " and (BAUTEILNR between :AuswahlBauteil1Von and
// :AuswahlBauteil1Bis or BAUTEILNR = :AuswahlBauteil2Von)". The parentheses keep the "or" from
// escaping the order's key condition, since "and" binds tighter. The list must not be empty, or
// "()" would result.
QString ComponentCondition(const std::vector<TComponentRange>& components, const QString& field) {
    QStringList alternatives;
    for (size_t i = 0; i < components.size(); ++i) {
        const TComponentRange& range = components[i];
        alternatives << (range.first == range.last
                             ? QStringLiteral("%1 = :%2").arg(field, ComponentParameter(i, false))
                             : QStringLiteral("%1 between :%2 and :%3")
                                   .arg(field, ComponentParameter(i, false), ComponentParameter(i, true)));
    }
    return QStringLiteral(" and (") + alternatives.join(QStringLiteral(" or ")) + u')';
}

bool ChoosesTime(const TExportSelection& selection) {
    return !selection.from.IsOpen() || !selection.to.IsOpen();
}

// The component number as a condition compares it: past any index on it where a time range is chosen.
QString ComponentField(bool byTime) {
    return byTime ? QStringLiteral("BAUTEILNR + 0") : QStringLiteral("BAUTEILNR");
}

QString Condition(const TExportSelection& selection) {
    QString condition;
    // Each part starts with " and " because it continues an existing where clause. The range is
    // half-open: a record exactly at the upper end is left out, so two ranges that meet there
    // share no record.
    if (!selection.from.IsOpen()) condition += QStringLiteral(" and Zeitpunkt >= :") + kFromParameter;
    if (!selection.to.IsOpen()) condition += QStringLiteral(" and Zeitpunkt < :") + kToParameter;
    if (!selection.components.empty())
        condition += ComponentCondition(selection.components, ComponentField(ChoosesTime(selection)));
    return condition;
}

// Where the where clause ends: before the blanks that precede "group by" or "order by", else the end.
qsizetype WhereClauseEnd(const QString& statement) {
    static const QRegularExpression tail(QStringLiteral(R"(\s+(?:group|order)\s+by\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tail.match(statement);
    return m.hasMatch() ? m.capturedStart() : statement.size();
}

} // namespace

TSelectionSql MakeSelectionSql(const TExportSelection& selection, const QStringList& tableFields,
                               TSelectionUse use) {
    TSelectionSql sql;
    if (!selection.columns.isEmpty()) {
        // Needed only with chosen columns: a statement that keeps its "*" reads both fields
        // anyway.
        if (use == TSelectionUse::PerComponent)
            for (const QString& field : {kComponentField, kTimeField})
                if (!selection.columns.contains(field)) sql.hiddenFields << field;
        sql.selectList = SelectList(selection.columns, tableFields, sql.hiddenFields);
    }
    sql.condition = Condition(selection);
    sql.byTime = ChoosesTime(selection);
    return sql;
}

QString SelectedStatement(const QString& statement, const TSelectionSql& sql) {
    if (sql.ChangesNothing()) return statement;
    static const QRegularExpression where(QStringLiteral(R"(\swhere\s)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The condition begins with " and", so it has nothing to join without a where clause. The
    // check also applies when only columns were chosen.
    if (!where.match(statement).hasMatch())
        throw std::invalid_argument("SelectedStatement: a statement without a where clause");
    QString selected = statement;
    // In a joined two-line statement the blanks before "order by" include the line break, so the
    // condition lands at the end of the first line.
    selected.insert(WhereClauseEnd(statement), sql.condition);
    if (sql.byTime) selected.replace(ComponentSetCondition(), ComponentSetCondition(ComponentField(true)));
    if (sql.selectList.isEmpty()) return selected;
    static const QRegularExpression allColumns(QStringLiteral(R"(^(\s*select\s+)\*)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Matched after the insertion, so the offsets fit the changed text. Group 1 ends just before
    // the star: in "select * from" it ends at 7, and the one character there is replaced.
    const QRegularExpressionMatch m = allColumns.match(selected);
    // A count statement names its own columns: only the conditions apply to it.
    if (m.hasMatch()) selected.replace(m.capturedEnd(1), 1, sql.selectList);
    return selected;
}

QStringList SelectedStatement(const QStringList& statement, const TSelectionSql& sql) {
    if (sql.ChangesNothing()) return statement;
    // Joined first, because "where" and "order by" can stand on different lines and the insertion
    // point is sought in the whole text.
    return SelectedStatement(statement.join(u'\n'), sql).split(u'\n');
}

TSelectionParameters SelectionParameters(const TExportSelection& selection,
                                         const std::optional<TSqlTimeStamp>& firstRecord) {
    TSelectionParameters parameters;
    const TResolvedRange range = ResolveTimeRange(selection, firstRecord);
    // An end that cannot be resolved is NULL: the comparison holds for no record.
    auto value = [](const std::optional<TSqlTimeStamp>& end) { return end ? TVariant{*end} : TVariant{}; };
    if (!selection.from.IsOpen()) parameters.emplace_back(kFromParameter, value(range.from));
    if (!selection.to.IsOpen()) parameters.emplace_back(kToParameter, value(range.to));
    // A range of one number, such as 11, gets only its Von value, because ComponentCondition
    // writes "=" with a single parameter for it. Both places must make the same distinction, or
    // names and values no longer match.
    for (size_t i = 0; i < selection.components.size(); ++i) {
        const TComponentRange& components = selection.components[i];
        parameters.emplace_back(ComponentParameter(i, false), TVariant{int64_t(components.first)});
        if (components.first != components.last)
            parameters.emplace_back(ComponentParameter(i, true), TVariant{int64_t(components.last)});
    }
    return parameters;
}

void BindSelection(TFDQuery& query, const TSelectionParameters& parameters) {
    for (const auto& [name, value] : parameters)
        query.SetParam(name, value);
}

QString FirstRecordTimeStatement() {
    return QStringLiteral(
        "select min(Zeitpunkt) as FIRST_TIME from MESSDATEN where Auftragkey = :Auftragkey");
}

std::optional<TSqlTimeStamp> ReadFirstRecordTime(TFDConnection& connection, TOrderKey order) {
    TFDQuery query(&connection);
    query.SQL = QStringList{FirstRecordTimeStatement()};
    query.SetParam(QStringLiteral("Auftragkey"), TVariant{order.Value()});
    query.Open();
    // An aggregate without "group by" returns one row even when no record matches, so no test for
    // an empty result is needed: the minimum is then NULL, the variant holds no time stamp and the
    // result is empty. The value is copied before the query closes.
    const TVariant first = query.FieldByName(QStringLiteral("FIRST_TIME")).Value();
    query.Close();
    if (const auto* moment = std::get_if<TSqlTimeStamp>(&first)) return *moment;
    return std::nullopt;
}

} // namespace qrt
