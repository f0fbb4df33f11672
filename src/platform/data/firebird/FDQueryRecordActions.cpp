// Record actions of a query: insert, update and delete in the table its rows come from, each in a
// read-write transaction of its own, then a re-read of the rows.
#include "FDQueryImpl.h"

namespace qrt {

using namespace Firebird;
using fb::Column;

namespace {

// Quoting keeps a name's case and special characters; a quote inside it is doubled, so A"B becomes
// "A""B".
QString Quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// Columns without a relation, such as expressions, are passed over. A second table name turns the
// result into the marker \x01, which no later column can turn back into a name, so both no table
// and several tables end in the error.
QString TFDQuery::Impl::Relation() const {
    QString relation;
    for (const Column& c : cols) {
        if (c.relation.isEmpty()) continue;
        if (relation.isEmpty())
            relation = c.relation;
        else if (relation != c.relation)
            relation.clear(), relation = QStringLiteral("\x01");
    }
    if (relation.isEmpty() || relation == QStringLiteral("\x01"))
        throw EDatabaseError(
            QStringLiteral("The rows of this query cannot be changed: they do not come from one table"));
    return relation;
}

// Without out the statement is only executed and the result is true. With out it is opened as a
// cursor, the first column of its first row is copied, and the result tells whether there was a
// row. Failures are thrown through the status wrapper.
bool TFDQuery::Impl::RunStatement(ITransaction* t, const QString& sql, const std::vector<TVariant>& values,
                                  QByteArray* out) {
    fb::Client& cl = Client();
    fb::Status st(cl);
    const QByteArray text = sql.toUtf8();
    Ref<IStatement> s(
        Conn().att->prepare(&st, t, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
    Ref<IMessageMetadata> declared(s->getInputMetadata(&st));
    fb::InputMessage in;
    fb::BuildInput(cl, declared.get(), values, {}, in);
    if (!out) {
        s->execute(&st, t, in.meta, in.buffer.data(), nullptr, nullptr);
        return true;
    }
    Ref<IMessageMetadata> outMeta(s->getOutputMetadata(&st));
    std::vector<unsigned char> buffer(outMeta->getMessageLength(&st));
    Ref<IResultSet> rs(s->openCursor(&st, t, in.meta, in.buffer.data(), outMeta.get(), 0));
    const bool found = rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK;
    if (found) {
        const unsigned char* p = buffer.data() + outMeta->getOffset(&st, 0);
        *out = outMeta->getType(&st, 0) == SQL_VARYING
                   ? QByteArray(reinterpret_cast<const char*>(p + 2), LoadPacked<uint16_t>(p))
                   : QByteArray(reinterpret_cast<const char*>(p), int(outMeta->getLength(&st, 0)));
    }
    rs->close(&st);
    // A successful close has already released the result set, so the holder must give it up
    // instead of releasing it again.
    rs.release();
    return found;
}

// Finds the record again by comparing the values fetched for this row with the table. Blobs and
// arrays are left out of the comparison. NULL needs "is null", since "= NULL" is never true; if
// several records match, one of them is taken.
QByteArray TFDQuery::Impl::DbKey(ITransaction* t, const QString& relation, int64_t row) {
    QStringList where;
    std::vector<TVariant> values;
    for (int i = 0; i < int(cols.size()); ++i) {
        const Column& c = cols[i];
        if (c.relation.isEmpty() || c.type == SQL_BLOB || c.type == SQL_ARRAY) continue;
        if (RawNull(row, i)) {
            where << Quoted(c.field) + QStringLiteral(" is null");
        } else {
            where << Quoted(c.field) + QStringLiteral(" = ?");
            // Passing false keeps an empty string empty, so it is compared as the stored value and
            // not as NULL.
            values.push_back(Value(row, i, false));
        }
    }
    QString sql = QStringLiteral("select first 1 RDB$DB_KEY from ") + Quoted(relation);
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    QByteArray key;
    // No match means that the record was deleted or that a compared column has changed since the
    // fetch.
    if (!RunStatement(t, sql, values, &key))
        throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
    return key;
}

// The table is checked before a transaction starts. An exception from the action ends the
// transaction without a commit and goes on to the caller, so the rows are read again only after a
// successful change.
void TFDQuery::Impl::Change(int64_t keepRow,
                            const std::function<void(ITransaction*, const QString&)>& action) {
    const QString relation = Relation();
    Conn().Run([&] {
        ITransaction* t = StartTransaction(Client(), Conn().att, fb::WriteTpb());
        try {
            action(t, relation);
        } catch (...) {
            EndTransaction(Client(), t, false);
            throw;
        }
        EndTransaction(Client(), t, true);
    });
    Rerun(keepRow, false);
}

void TFDQuery::InternalInsertRow(const std::vector<TVariant>& values) {
    Impl& d = *impl_;
    d.Change(CurrentRow(), [&](ITransaction* t, const QString& relation) {
        QStringList names, marks;
        std::vector<TVariant> given;
        for (int i = 0; i < int(d.cols.size()); ++i) {
            // NULL values are left out, so the table's column defaults apply. With ID NULL and
            // NAME given, only NAME is listed; with no value at all the statement becomes "default
            // values".
            if (d.cols[i].relation.isEmpty() || VarIsNull(values[i])) continue;
            names << Quoted(d.cols[i].field);
            marks << QStringLiteral("?");
            given.push_back(values[i]);
        }
        const QString sql = names.isEmpty()
                                ? QStringLiteral("insert into %1 default values").arg(Quoted(relation))
                                : QStringLiteral("insert into %1 (%2) values (%3)")
                                      .arg(Quoted(relation), names.join(u','), marks.join(u','));
        d.RunStatement(t, sql, given, nullptr);
    });
}

void TFDQuery::InternalUpdateRow(int64_t row, const std::vector<TVariant>& values) {
    Impl& d = *impl_;
    QStringList sets;
    std::vector<TVariant> given;
    for (int i = 0; i < int(d.cols.size()); ++i) {
        // Only columns that differ from the fetched row are set; if none does, there is neither a
        // transaction nor a re-read.
        if (d.cols[i].relation.isEmpty() || values[i] == RowFieldValue(row, i)) continue;
        sets << Quoted(d.cols[i].field) + QStringLiteral(" = ?");
        given.push_back(values[i]);
    }
    if (sets.isEmpty()) return;
    d.Change(row, [&](ITransaction* t, const QString& relation) {
        std::vector<TVariant> all = given;
        // Parameters bind by position, and the key's mark comes after those of the set list, so
        // the key goes last.
        all.push_back(d.DbKey(t, relation, row));
        d.RunStatement(
            t, QStringLiteral("update %1 set %2 where RDB$DB_KEY = ?").arg(Quoted(relation), sets.join(u',')),
            all, nullptr);
    });
}

void TFDQuery::InternalDeleteRow(int64_t row) {
    Impl& d = *impl_;
    d.Change(row, [&](ITransaction* t, const QString& relation) {
        // The key is looked up in the transaction that deletes, because a RDB$DB_KEY is only sure
        // to stay valid within its transaction.
        const QByteArray key = d.DbKey(t, relation, row);
        d.RunStatement(t, QStringLiteral("delete from %1 where RDB$DB_KEY = ?").arg(Quoted(relation)), {key},
                       nullptr);
    });
}

} // namespace qrt
