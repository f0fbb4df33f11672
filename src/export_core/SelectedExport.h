#pragma once
// A selection as one export runs it. Made inside the export's snapshot (the table's fields for the chosen
// columns, the order's first record for relative times), it turns each statement of the export into the
// selected one and sets the selection's values on the query that runs it. Nothing chosen: inactive, and
// every statement stays as it is.
#include "ExportRequest.h"
#include "SelectionStatements.h"
#include "Statements.h"
#include "platform/data/firebird/FireDAC.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace qrt {

class TSelectedExport {
public:
    TSelectedExport() = default; // inactive
    TSelectedExport(TFDConnection& connection, const TExportRequest& request);

    bool Active() const { return active_; }
    // The chosen columns replace the statement's "*": the files' columns are made from the fields read, with
    // the captions, places and units their field names have (never their positions).
    bool ChoosesColumns() const { return !sql_.selectList.isEmpty(); }
    // A field read though not chosen (per component): its column stays out of every file.
    bool Hidden(const QString& fieldName) const { return sql_.hiddenFields.contains(fieldName); }
    // The field's caption from its settings section (read once per export).
    QString Caption(const QString& fieldName) const;

    QString Statement(const QString& statement) const { return SelectedStatement(statement, sql_); }
    QStringList Statement(const QStringList& statement) const { return SelectedStatement(statement, sql_); }
    // Sets the selection's values on a query whose statement Statement made.
    void Bind(TFDQuery& query) const { BindSelection(query, parameters_); }

    // Per component: the chosen component numbers that get no file (or sheet) of their own, by the counts
    // of the selection's records; empty when no components were chosen.
    std::vector<TComponentRange> ChosenWithoutFile(const TComponentCounts& counts) const;

private:
    bool active_ = false;
    std::vector<TComponentRange> components_;
    TSelectionSql sql_;
    TSelectionParameters parameters_;
    std::map<QString, QString> captions_;
};

} // namespace qrt
