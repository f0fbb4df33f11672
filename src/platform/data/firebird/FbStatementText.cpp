// Statement texts: named parameters turned into positional ones, and the statement that counts a
// statement's rows.
#include "FbClient.h"

#include <QStringList>
#include <algorithm>

namespace qrt::fb {

// ---------------------------------------------------------------- named parameters

namespace {

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The end of the string literal, quoted name or comment that starts at i; i itself when none starts there.
qsizetype SkipLiteralOrComment(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') { // a doubled quote stays inside
        qsizetype j = i + 1;
        while (j < n) {
            if (text[j] != c) {
                ++j;
            } else if (j + 1 < n && text[j + 1] == c) {
                j += 2;
            } else {
                break;
            }
        }
        return std::min(j + 1, n);
    }
    if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
        const qsizetype j = text.indexOf(u'\n', i);
        return j < 0 ? n : j;
    }
    if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
        const qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
        return j < 0 ? n : j + 2;
    }
    return i;
}

// Where the statement's last top-level ORDER BY begins, when nothing but plain column names, positions,
// ASC/DESC, NULLS FIRST/LAST and comments follow it; else -1.
qsizetype TrailingOrderBy(const QString& sql) {
    const qsizetype n = sql.size();
    qsizetype orderBy = -1;
    qsizetype tailStart = -1;
    int depth = 0;
    QString previousWord;
    qsizetype previousWordAt = -1;
    for (qsizetype i = 0; i < n;) {
        const qsizetype skipped = SkipLiteralOrComment(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (!IsNameChar(c)) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && IsNameChar(sql[j]))
            ++j;
        const QString word = sql.mid(i, j - i).toUpper();
        if (depth == 0 && word == u"BY" && previousWord == u"ORDER") {
            orderBy = previousWordAt;
            tailStart = j;
        }
        previousWord = word;
        previousWordAt = i;
        i = j;
    }
    if (orderBy < 0) return -1;
    static const QStringList kClauseWords = {"ROWS", "FETCH", "OFFSET", "FOR", "WITH", "PLAN", "UNION"};
    for (qsizetype i = tailStart; i < n;) {
        const QChar c = sql[i];
        if (c == u'"' || c == u'-' || c == u'/') {
            const qsizetype skipped = SkipLiteralOrComment(sql, i);
            if (skipped == i) return -1;
            i = skipped;
        } else if (IsNameChar(c)) {
            qsizetype j = i;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            if (kClauseWords.contains(sql.mid(i, j - i).toUpper())) return -1;
            i = j;
        } else if (c.isSpace() || c == u',' || c == u'.') {
            ++i;
        } else {
            return -1; // an expression, a literal or a parameter: keep the clause
        }
    }
    return orderBy;
}

} // namespace

ParsedSql ParseParams(const QString& text) {
    ParsedSql out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = SkipLiteralOrComment(text, i);
        if (skipped != i) {
            out.sql += text.mid(i, skipped - i);
            i = skipped;
        } else if (text[i] == u':' && i + 1 < n && IsNameChar(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(text[j]))
                ++j;
            out.names.push_back(text.mid(i + 1, j - i - 1).toUpper());
            out.sql += u'?';
            i = j;
        } else {
            out.sql += text[i];
            ++i;
        }
    }
    return out;
}

QString CountStatement(const QString& sql) {
    const qsizetype orderBy = TrailingOrderBy(sql);
    return QStringLiteral("select count(*) from (\n") + (orderBy < 0 ? sql : sql.left(orderBy)) +
           QStringLiteral("\n)");
}

} // namespace qrt::fb
