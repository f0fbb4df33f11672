#pragma once
// The names a MAT file gives its variables and struct fields: what MATLAB and Octave take as a name after
// a dot (Daten.SPANNUNG), made from a database field name or a part name.
#include <QByteArray>
#include <QString>
#include <set>

namespace qrt {

constexpr int kMaxMatName = 63; // MATLAB's namelengthmax

// A valid name of text: every character but ASCII letters, digits and "_" becomes "_"; a name that does
// not start with a letter gets an "x" in front ("1A" -> "x1A", "_A" -> "x_A"), as does a keyword of MATLAB
// or Octave, whose first letter is raised then ("end" -> "xEnd"); at most 63 characters; empty gives "x".
QByteArray MatName(const QString& text);

// Valid names that stay apart: the first of a name keeps it, a later one gets "_2", "_3", ... (its stem
// shortened to keep 63 characters), never a name given before. Names are compared with their letter case,
// as MATLAB does.
class TMatNames {
public:
    QByteArray Unique(const QString& text);

private:
    std::set<QByteArray> used_;
};

} // namespace qrt
