#pragma once
// Memory that held a secret (the database password), cleared once the secret has done its work.
//
// A QString or QByteArray shares its buffer with its copies: only the last holder may clear the buffer,
// or the others would lose the text. So every holder wipes its own copy; the one that finds the buffer
// unshared zeroes it, the others only let go of it. The buffer stays allocated, empty, until the string
// is destroyed or reused.
#include <QByteArray>
#include <QString>
#include <string>

namespace qrt {

void WipeText(QString& text);
void WipeBytes(QByteArray& bytes);
void WipeBytes(std::string& bytes);

} // namespace qrt
