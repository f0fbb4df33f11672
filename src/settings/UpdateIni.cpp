// The update script Configpath + "/UPDATE.INI": deletes sections and keys, renames keys and sets values in
// the settings file; run once, archived under UPDATES/Update_NNN.INI and removed.
#include "MyLib_Ini.h"

#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/MessageBox.h"
#include "platform/rtl/StringHelpers.h"
#include "settings/MyLIB_LocConst.h"

#include <QFile>
#include <optional>

namespace qrt {

namespace {

constexpr int kArchiveSize = 999;

// Command words match in any ASCII letter case.
bool StartsWithWord(const QString& line, QLatin1StringView word) {
    if (line.size() < word.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = line[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        if (c != char16_t(word[i].unicode())) return false;
    }
    return true;
}

// The archive copy is a courtesy: no outcome is checked. When all names are taken the script runs
// without an archived copy.
QString ArchiveFolder() {
    return Configpath + QStringLiteral("/UPDATES");
}

void ArchiveAndRemove(const QString& script) {
    const QString folder = ArchiveFolder();
    ForceDirectories(folder);
    for (int number = 1; number <= kArchiveSize; ++number) {
        const QString name =
            folder + QStringLiteral("/Update_") + IntToStrZero(number, 3) + QStringLiteral(".INI");
        if (FileExists(name)) continue;
        CopyFileNoOverwrite(script, name);
        break;
    }
    DeleteFile(script);
}

// Section and key of "section,key": the comma must not be the first character.
bool SplitAtComma(const QString& text, QString& before, QString& after) {
    const qsizetype comma = text.indexOf(u',');
    if (comma < 1) return false;
    before = text.left(comma);
    after = text.mid(comma + 1);
    return true;
}

void RenameKey(TMemIniFile& ini, const QString& arguments) {
    QString section, rest, oldKey, newKey;
    if (!SplitAtComma(arguments, section, rest) || !SplitAtComma(rest, oldKey, newKey)) return;
    section = StripControls(section);
    oldKey = StripControls(oldKey);
    newKey = StripControls(newKey);
    const QString value = ini.ReadString(section, oldKey, QString());
    ini.DeleteKey(section, oldKey);
    ini.WriteString(section, newKey, value);
}

void ApplyLine(TMemIniFile& ini, const QString& rawLine, QString& currentSection) {
    QString line = StripControls(rawLine);
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u"//")) return;
    const qsizetype comment = line.indexOf(u"//");
    if (comment >= 0) line.truncate(comment);

    if (StartsWithWord(line, QLatin1StringView("DEL_SECTION"))) {
        ini.EraseSection(StripControls(QStringView(line).mid(12)));
        return;
    }
    if (StartsWithWord(line, QLatin1StringView("DEL_KEY"))) {
        QString section, key;
        if (SplitAtComma(StripControls(QStringView(line).mid(8)), section, key))
            ini.DeleteKey(section, StripControls(key));
        return;
    }
    if (StartsWithWord(line, QLatin1StringView("REN_KEY"))) {
        RenameKey(ini, StripControls(QStringView(line).mid(8)));
        return;
    }
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        currentSection = close < 0 ? QString() : line.mid(1, close - 1);
        return;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 1 || currentSection.isEmpty()) return;
    ini.WriteString(currentSection, line.left(eq), line.mid(eq + 1));
}

// Scripts that could not be read, or not removed after they were applied (their folder refuses changes):
// within one run each is tried once, and its failure is reported once.
QStringList& StuckScripts() {
    static QStringList scripts;
    return scripts;
}

// The script's lines, read where its links lead under the link rule; none after its failure was shown.
std::optional<QStringList> ReadScript(const QString& script) {
    try {
        // A script is applied only where it can be archived: another account's link as the archive folder
        // would have the program write the script's text where that account chose.
        FollowKeptFileLinks(ArchiveFolder(), LocText(SArchivNichtBenutzt), LocText(SVerweisEntfernen));
        return LoadTextFile(QFile::decodeName(FollowKeptFileLinks(script, LocText(SSkriptNichtAusgefuehrt),
                                                                  LocText(SVerweisEntfernen))))
            .lines;
    } catch (const EUnsafeLinkError& refused) {
        MessageDlg(QString::fromUtf8(refused.what()), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    } catch (const std::exception&) {
        MessageDlg(LocText(SFehlerOeffnen).arg(script), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    }
    return std::nullopt;
}

void ApplyAndArchive(const QString& script, const QStringList& lines) {
    try {
        // The script's changes are saved before the script goes: a save that fails (a full disk, a stop)
        // leaves the settings as they were and the script pending, so nothing of it is lost. Until the
        // save succeeded the settings are read from the file, never from a half-applied document.
        IniFile.reset();
        auto updated = std::make_unique<TMemIniFile>(IniFileName);
        ApplyUpdateScript(*updated, lines);
        updated->UpdateFile();
        IniFile = std::move(updated);
        ArchiveAndRemove(script);
        const bool stuck = FileExists(script);
        if (!stuck) StuckScripts().removeAll(script);
        if (stuck)
            MessageDlg(LocText(SFehlerLoeschen).arg(script), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    } catch (const std::exception&) {
        MessageDlg(LocText(SFehlerOeffnen).arg(IniFileName), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    }
}

// A settings file behind another account's link is read but never saved (every save refuses it): said
// once per run and name.
void WarnOfForeignLink() {
    static QStringList warned;
    if (warned.contains(IniFileName)) return;
    try {
        FollowKeptFileLinks(IniFileName, LocText(SEinstellungenNurGelesen), LocText(SVerweisEntfernen));
    } catch (const EUnsafeLinkError& refused) {
        warned.append(IniFileName);
        MessageDlg(QString::fromUtf8(refused.what()), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    } catch (const EFileError&) {
        // A link that cannot be read: the save that fails on it is reported where it happens.
    }
}

} // namespace

void ApplyUpdateScript(TMemIniFile& ini, const QStringList& lines) {
    QString currentSection;
    for (const QString& line : lines)
        ApplyLine(ini, line, currentSection);
}

void ProcessUpdateIni() {
    const QString script = FileNameIgnoringCase(Configpath, QStringLiteral("UPDATE.INI"));
    if (FileExists(script) && !StuckScripts().contains(script)) {
        // Noted before it is read: a script that cannot be read or removed is tried once per run, not at
        // every settings read.
        StuckScripts().append(script);
        const std::optional<QStringList> lines = ReadScript(script);
        if (lines) ApplyAndArchive(script, *lines);
    }
    // The settings themselves are read all the same when a script failed.
    try {
        if (!IniFile) IniFile = std::make_unique<TMemIniFile>(IniFileName);
    } catch (const std::exception&) {
        MessageDlg(LocText(SFehlerOeffnen).arg(IniFileName), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    }
    if (IniFile) WarnOfForeignLink();
}

QString IntToStrZero(int value, int width) {
    if (width <= 0) return QString();
    QString text = QString::number(value);
    if (text.size() < width) text.prepend(QString(width - text.size(), u'0'));
    return text.left(width);
}

} // namespace qrt
