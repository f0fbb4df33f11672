#include "MemIniFile.h"

#include "platform/files/FileUtils.h"
#include "platform/rtl/CodePage.h"

namespace qrt {

namespace {
QString Folded(const QString& name) {
    return name.toUpper();
}
} // namespace

TMemIniFile::TMemIniFile(const QString& fileName) : FFileName(fileName) {
    if (!FileExists(fileName)) return;
    TTextContent content = LoadTextFile(fileName);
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
            current = FindSection(name);
            if (!current) current = &AddSection(name);
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->entries.push_back({line, QString(), false});
        else
            current->entries.push_back({StripControls(QStringView(line).first(eq)),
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

TMemIniFile::TSection& TMemIniFile::AddSection(const QString& name) {
    FIndex.insert(Folded(name), FSections.size());
    FSections.push_back({name, {}});
    return FSections.back();
}

qsizetype TMemIniFile::FindEntry(const TSection& section, const QString& key) {
    const QString folded = Folded(key);
    for (qsizetype i = qsizetype(section.entries.size()) - 1; i >= 0; --i)
        if (Folded(section.entries[size_t(i)].key) == folded) return i;
    return -1;
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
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
        s->entries.push_back({key, value, true});
        return;
    }
    s->entries[size_t(i)].value = value;
    s->entries[size_t(i)].hasValue = true;
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    TSection* s = FindSection(section);
    if (!s) return;
    const qsizetype i = FindEntry(*s, key);
    if (i >= 0) s->entries.erase(s->entries.begin() + i);
}

void TMemIniFile::EraseSection(const QString& section) {
    const auto it = FIndex.constFind(Folded(section));
    if (it == FIndex.constEnd()) return;
    const size_t erased = *it;
    FSections.erase(FSections.begin() + qsizetype(erased));
    FIndex.erase(it);
    for (auto& position : FIndex)
        if (position > erased) --position;
}

QString TMemIniFile::Text() const {
    QString text;
    for (const TSection& s : FSections) {
        text += u'[' + s.name + u"]\r\n";
        for (const TEntry& e : s.entries) {
            text += e.key;
            if (e.hasValue) text += u'=' + e.value;
            text += u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}

void TMemIniFile::UpdateFile() {
    const QString text = Text();
    QByteArray bytes = EncodeText(text, FEncoding);
    // Windows-1252 would lose a character the code page lacks (a folder "Łódź", a unit "Ω"), and bytes that
    // happen to form UTF-8 would be read back as UTF-8: such a file is written as UTF-8 with a mark from
    // then on.
    if (FEncoding == TTextEncoding::Ansi && (!FitsWindows1252(text) || IsMultiByteUtf8(bytes))) {
        WriteFileReplacing(FFileName, EncodeText(text, TTextEncoding::Utf8));
        FEncoding = TTextEncoding::Utf8;
        return;
    }
    WriteFileReplacing(FFileName, bytes);
}

} // namespace qrt
