/*
 * Turns arbitrary text into names that can follow a dot in MATLAB and Octave. MatName is a pure
 * mapping, so different texts can meet in one name: "a-b" and "a b" both give "a_b".
 * TMatNames::Unique runs each text through it and settles such clashes against used_, the names it
 * has already given, so the result depends on the order of the calls.
 */
#include "MatNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qrt {

namespace {

// Octave's keywords (iskeyword), which hold MATLAB's: either would read "Daten.end" as something else.
constexpr std::string_view kKeywords[] = {"break",
                                          "case",
                                          "catch",
                                          "classdef",
                                          "continue",
                                          "do",
                                          "else",
                                          "elseif",
                                          "end",
                                          "end_try_catch",
                                          "end_unwind_protect",
                                          "endarguments",
                                          "endclassdef",
                                          "endenumeration",
                                          "endevents",
                                          "endfor",
                                          "endfunction",
                                          "endif",
                                          "endmethods",
                                          "endparfor",
                                          "endproperties",
                                          "endspmd",
                                          "endswitch",
                                          "endwhile",
                                          "for",
                                          "function",
                                          "global",
                                          "if",
                                          "otherwise",
                                          "parfor",
                                          "persistent",
                                          "return",
                                          "spmd",
                                          "switch",
                                          "try",
                                          "until",
                                          "unwind_protect",
                                          "unwind_protect_cleanup",
                                          "while"};

bool IsKeyword(const QByteArray& name) {
    return std::find(std::begin(kKeywords), std::end(kKeywords),
                     std::string_view(name.constData(), size_t(name.size()))) != std::end(kKeywords);
}

// Plain ASCII ranges, so that the locale has no say, as it would in isalpha.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QByteArray MatName(const QString& text) {
    QByteArray name;
    name.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The test below 0x80 must come before the narrowing: U+0141 cut to a char would pass as
        // "A".
        const bool kept = u < 0x80 && (IsLetter(char(u)) || (u >= '0' && u <= '9') || u == '_');
        // A character outside the BMP is two UTF-16 units: one "_" for it.
        if (c.isLowSurrogate()) continue;
        name += kept ? char(u) : '_';
    }
    if (name.isEmpty()) return QByteArrayLiteral("x");
    // A digit or "_" leads here. No keyword starts with "x", so this branch needs no keyword test.
    if (!IsLetter(name[0])) {
        name.prepend('x');
    } else if (IsKeyword(name)) {
        name[0] = char(name[0] - 'a' + 'A'); // keywords are lower case
        name.prepend('x');
    }
    // Cut last, since the "x" in front can make 63 characters 64. All are ASCII by now, so bytes
    // count as characters, and no cut can leave a keyword, as those are far shorter.
    return name.left(kMaxMatName);
}

QByteArray TMatNames::Unique(const QString& text) {
    const QByteArray name = MatName(text);
    QByteArray unique = name;
    // Each try starts from name again, giving "A_3" and not "A_2_3". Suffixed names are in used_
    // too: after "A" and "A" a field really called "A_2" becomes "A_2_2".
    for (int n = 2; used_.count(unique) > 0; ++n) {
        const QByteArray suffix = '_' + QByteArray::number(n);
        // A name of 63 characters keeps 61 before "_2" and 60 before "_10"; a short one stays
        // whole.
        unique = name.left(kMaxMatName - suffix.size()) + suffix;
    }
    used_.insert(unique);
    return unique;
}

} // namespace qrt
