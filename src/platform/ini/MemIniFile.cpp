/*
 * Keeps an INI document as a vector of sections, each with a vector of entries, and finds both
 * through hashes from upper-case names to positions. The constructor decodes the file and Load
 * fills these; edits keep vector and hash in step. An edit that alters something also drops the
 * cached bytes through Changed, so the next UpdateFile encodes anew. UpdateFile writes only if
 * those bytes or the file's stamp differ from what was last read or written.
 */
#include "MemIniFile.h"

#include "platform/files/FileUtils.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StringHelpers.h"

namespace qrt {

namespace {
// Both hashes use this as their key, so each insert and lookup must go through it. The mapping can
// lengthen a name: "Straße" and "STRASSE" both give "STRASSE".
QString Folded(const QString& name) {
    return name.toUpper();
}
} // namespace

TMemIniFile::TMemIniFile(const QString& fileName) : FFileName(fileName) {
    RemoveLeftTemporaries(fileName);
    // Without a file FDiskStamp stays empty, so the first UpdateFile writes even when the document
    // is empty.
    if (!FileExists(fileName)) return;
    TFileStamp stamp;
    FDiskBytes = ReadWholeFile(fileName, &stamp);
    FDiskStamp = stamp;
    TTextContent content = DecodeText(FDiskBytes);
    FEncoding = content.encoding;
    Load(content.lines);
}

void TMemIniFile::Load(const QStringList& lines) {
    TSection* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = StripControls(raw);
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = StripControls(QStringView(line).sliced(1, line.size() - 2));
            // AddSection may move the vector's elements, so current is set anew here and no older
            // pointer is used after it.
            current = FindSection(name);
            if (!current) current = &AddSection(name);
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            AddEntry(*current, {line, QString(), false});
        else
            AddEntry(*current, {StripControls(QStringView(line).first(eq)),
                                StripControls(QStringView(line).sliced(eq + 1)), true});
    }
}

TMemIniFile::TSection* TMemIniFile::FindSection(const QString& name) {
    const auto it = FIndex.constFind(Folded(name));
    return it == FIndex.constEnd() ? nullptr : &FSections[*it];
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const QString& name) const {
    return const_cast<TMemIniFile*>(this)->FindSection(name);
}

// Call only after FindSection found nothing: a second insert would point the name at the new
// section and hide the old one. The reference holds until the next AddSection.
TMemIniFile::TSection& TMemIniFile::AddSection(const QString& name) {
    FIndex.insert(Folded(name), FSections.size());
    FSections.push_back({name, {}, {}, false});
    return FSections.back();
}

// Chains the entries of one key: for "A=1" then "a=2" the second gets earlier = 0, and
// lastEntry["A"] goes from 0 to 1.
void TMemIniFile::AddEntry(TSection& section, TEntry entry) {
    const QString folded = Folded(entry.key);
    entry.earlier = section.lastEntry.value(folded, -1);
    section.lastEntry.insert(folded, qsizetype(section.entries.size()));
    section.entries.push_back(std::move(entry));
}

qsizetype TMemIniFile::FindEntry(const TSection& section, const QString& key) {
    return section.lastEntry.value(Folded(key), -1);
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

QStringList TMemIniFile::SectionNames() const {
    QStringList names;
    for (const TSection& s : FSections)
        if (!s.erased) names << s.name;
    return names;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const TSection* s = FindSection(section);
    const qsizetype i = s ? FindEntry(*s, key) : -1;
    if (i < 0 || !s->entries[size_t(i)].hasValue) return def;
    return s->entries[size_t(i)].value;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    TSection* s = FindSection(section);
    if (!s) s = &AddSection(section);
    const qsizetype i = FindEntry(*s, key);
    if (i < 0) {
        AddEntry(*s, {key, value, true});
        Changed();
        return;
    }
    TEntry& entry = s->entries[size_t(i)];
    // An empty value still changes a key that had none, as it then reads as present and is saved
    // with "=".
    if (entry.hasValue && entry.value == value) return;
    entry.value = value;
    entry.hasValue = true;
    Changed();
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    TSection* s = FindSection(section);
    if (!s) return;
    const auto it = s->lastEntry.find(Folded(key));
    if (it == s->lastEntry.end()) return;
    TEntry& entry = s->entries[size_t(*it)];
    entry.erased = true;
    // After "A=1" and "a=2", one deletion makes reads answer 1 again; a second takes the key out
    // of the hash.
    if (entry.earlier < 0)
        s->lastEntry.erase(it);
    else
        *it = entry.earlier;
    Changed();
}

void TMemIniFile::EraseSection(const QString& section) {
    const auto it = FIndex.constFind(Folded(section));
    if (it == FIndex.constEnd()) return;
    TSection& erased = FSections[*it];
    // Frees the entries but keeps the slot, as removing it would shift the positions held in
    // FIndex. A later write to this name adds a new section at the end.
    erased = {erased.name, {}, {}, true};
    FIndex.erase(it);
    Changed();
}

QString TMemIniFile::Text() const {
    QString text;
    for (const TSection& s : FSections) {
        if (s.erased) continue;
        text += u'[' + s.name + u"]\r\n";
        for (const TEntry& e : s.entries) {
            if (e.erased) continue;
            text += e.key;
            if (e.hasValue) text += u'=' + e.value;
            text += u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}

TMemIniFile::TEncoded TMemIniFile::Encode() const {
    const QString text = Text();
    QByteArray bytes = EncodeText(text, FEncoding);
    // Windows-1252 would lose a character the code page lacks (a folder "Łódź", a unit "Ω"), and bytes that
    // happen to form UTF-8 would be read back as UTF-8; text with many NULs would be read back as UTF-16:
    // such a file is written as UTF-8 with a mark from then on.
    if (FEncoding == TTextEncoding::Ansi && (!FitsWindows1252(text) || IsMultiByteUtf8(bytes)))
        return {EncodeText(text, TTextEncoding::Utf8), TTextEncoding::Utf8};
    if ((FEncoding == TTextEncoding::Ansi || FEncoding == TTextEncoding::Utf8NoMark) && LooksLikeUtf16(bytes))
        return {EncodeText(text, TTextEncoding::Utf8), TTextEncoding::Utf8};
    return {bytes, FEncoding};
}

void TMemIniFile::UpdateFile() {
    if (!FEncoded) FEncoded = Encode();
    const bool unchanged =
        FDiskStamp && FEncoded->bytes == FDiskBytes && FileStampOf(FFileName) == FDiskStamp;
    if (!unchanged) {
        // If this throws, stamp, bytes and FEncoding keep their old values, so the next call tries
        // again.
        FDiskStamp = WriteFileReplacing(FFileName, FEncoded->bytes, EncodeLineBreak(FEncoded->encoding));
        FDiskBytes = FEncoded->bytes;
    }
    // Takes over a switch to UTF-8 made by Encode; FEncoded stays valid, being in that encoding
    // already.
    FEncoding = FEncoded->encoding;
}

} // namespace qrt
