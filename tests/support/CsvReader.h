#pragma once
// An RFC 4180 reader for tests, written apart from the exporter so that it checks the exporter's quoting
// instead of repeating it.
#include <QStringList>
#include <QStringView>
#include <gtest/gtest.h>
#include <vector>

namespace qrt::test {

// A reader of RFC 4180 text, independent of the writer: records end with CR LF and their fields are
// separated by the separator (any text). A field that starts with '"' runs to the next '"' that is not
// doubled and may hold anything; any other field must hold no '"', CR or LF. Malformed text fails the test.
inline std::vector<QStringList> ReadCsv(QStringView text, QStringView separator) {
    std::vector<QStringList> records;
    QStringList record;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto at = [&](QStringView what) { return !what.isEmpty() && text.mid(i).startsWith(what); };
    while (i < n) {
        QString field;
        if (text[i] == u'"') {
            for (++i;; ++i) {
                if (i == n) {
                    ADD_FAILURE() << "a quoted field does not end";
                    return records;
                }
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"')
                        ++i;
                    else
                        break;
                }
                field += text[i];
            }
            ++i; // the closing quote
        } else {
            for (; i < n && !at(separator) && !at(u"\r\n"); ++i) {
                if (text[i] == u'"' || text[i] == u'\r' || text[i] == u'\n') {
                    ADD_FAILURE() << "unquoted field with a quote or a line break at " << i;
                    return records;
                }
                field += text[i];
            }
        }
        record.append(field);
        if (at(separator)) {
            i += separator.size();
        } else if (at(u"\r\n")) {
            i += 2;
            records.push_back(record);
            record.clear();
        } else {
            ADD_FAILURE() << "text after a quoted field at " << i;
            return records;
        }
    }
    if (!record.isEmpty()) ADD_FAILURE() << "the last record has no line end";
    return records;
}

} // namespace qrt::test
