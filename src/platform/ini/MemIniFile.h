#pragma once
// The in-memory INI document of the settings file. Loading and saving follow the settings file format:
// - lines are stripped at both ends of every character with a code up to 32;
// - empty lines, lines starting with ";" and lines before the first section header are dropped;
// - "[name]" opens a section; a repeated section name continues the first section of that name;
// - "key=value" is an entry (key and value stripped); a line without "=" is a key without value, kept
//   and saved again, but read as absent;
// - sections and keys are looked up without regard to letter case (full upper-case mapping); when a key
//   occurs twice in a section, the later entry is the one read and changed;
// - a save writes every section as "[name]", its entries, and an empty line, each line ending with CR LF,
//   in the encoding the file was read in (a file missing at creation: Windows-1252 without a mark); a
//   Windows-1252 file that now holds a character the code page lacks, or whose bytes would read back as
//   UTF-8, is saved as UTF-8 with a mark;
// - a save that would write the bytes this object last read or wrote, to a file whose stamp is still the
//   one it had then, writes nothing (the start-up writes keys back many times).
// Lookups, changes and deletions take constant time on average, so an update script of n lines is applied
// in time proportional to n.
#include "platform/files/FileUtils.h"
#include "platform/ini/TextFile.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace qrt {

class TMemIniFile {
public:
    // Loads the file when it exists as a file; otherwise starts empty. Throws EFileError when an
    // existing file cannot be read or is no regular file. Temporary files of saves that were killed are
    // removed first.
    explicit TMemIniFile(const QString& fileName);

    const QString& FileName() const { return FFileName; }
    TTextEncoding Encoding() const { return FEncoding; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Sets the value in memory only.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    bool SectionExists(const QString& section) const;
    // The names of the sections, in the order of the file, spelt as read or first written.
    QStringList SectionNames() const;

    // Writes the whole file anew (WriteFileReplacing: a temporary file and a rename, or in place where the
    // folder refuses that), unless it holds the same already. Throws EFileError on failure; the file on
    // disk then stays as it was.
    void UpdateFile();
    // The text UpdateFile writes, before encoding.
    QString Text() const;

private:
    struct TEntry {
        QString key;
        QString value;
        bool hasValue = false;
        bool erased = false;
        // The entry of the same key before this one, which reads see once this one is deleted; -1: none.
        qsizetype earlier = -1;
    };
    struct TSection {
        QString name;
        std::vector<TEntry> entries;         // deleted ones stay, marked erased, so positions hold
        QHash<QString, qsizetype> lastEntry; // upper-case key -> position of its last entry
        bool erased = false;
    };
    struct TEncoded {
        QByteArray bytes;
        TTextEncoding encoding;
    };

    void Load(const QStringList& lines);
    TSection* FindSection(const QString& name);
    const TSection* FindSection(const QString& name) const;
    TSection& AddSection(const QString& name);
    static void AddEntry(TSection& section, TEntry entry);
    // Position of the last entry of that key, or -1.
    static qsizetype FindEntry(const TSection& section, const QString& key);
    TEncoded Encode() const;
    void Changed() { FEncoded.reset(); }

    QString FFileName;
    TTextEncoding FEncoding = TTextEncoding::Ansi;
    std::vector<TSection> FSections; // erased ones stay, marked, so positions hold
    QHash<QString, size_t> FIndex;   // upper-case name -> position in FSections
    // What the file held when this object last read or wrote it, and the file's stamp then.
    QByteArray FDiskBytes;
    std::optional<TFileStamp> FDiskStamp;
    // The bytes a save writes, kept while nothing changes.
    std::optional<TEncoded> FEncoded;
};

} // namespace qrt
