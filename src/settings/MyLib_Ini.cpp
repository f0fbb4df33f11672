/*
 * Gives typed access to one settings object held in memory. A typed read goes through ReadStored
 * to OpenSettings, which runs ProcessUpdateIni first, so the value comes from an object that
 * already holds any pending script's changes. A value that matches its default is then stored and
 * saved by WriteBack, which ignores a failed save; IniClose saves once more, reports most failures
 * and frees the object only on success.
 */
#include "MyLib_Ini.h"

#include "platform/files/FileUtils.h"
#include "platform/files/OutputTarget.h"
#include "platform/os/MessageBox.h"
#include "platform/rtl/StringHelpers.h"
#include "settings/MyLIB_LocConst.h"

#include <QCoreApplication>
#include <limits>
#include <optional>

namespace qrt {

QString Programmname;
TSingleInstanceGuard Apphandle;
QString AppPath;
QString Configpath;
QString IniFileName;
std::unique_ptr<TMemIniFile> IniFile;

QString Datapath, Exportpath, CommonfilePath, CommonAppPath, Helppath, Reportspath, Scriptspath, Temppath,
    Resourcepath;
bool DebugModus = false, Logging = false, Fullscreen = false, Testmodus = false, Localized_Boolean = false;
int Default_NKStellen = 4, Screen_Height_Max = 0, Screen_Width_Max = 0;
QString CSV_Dateierweiterung;
QString MyDatetimeFormat = QStringLiteral("DD.MM.YYYY hh:mm:ss");
QString KundenProgrammHeader, Projekt;
QString Sprache = QStringLiteral("de");
TBoolTexts FailPass_String{QStringLiteral("fail"), QStringLiteral("pass")};
TBoolTexts InaktivAktiv_String{QStringLiteral("inaktiv"), QStringLiteral("aktiv")};
TBoolTexts FalseTrue_String{QStringLiteral("false"), QStringLiteral("true")};
TBoolTexts FalschWahr_String{QStringLiteral("nein"), QStringLiteral("ja")};
TBoolTexts AusEin_String{QStringLiteral("aus"), QStringLiteral("ein")};

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(MyLib_Ini)
};

// Changes a-z only ("a", 97, becomes "A", 65). Umlauts stay as they are, so "Öl" and "öl" remain
// different texts, unlike in SameProfileName, which uses toUpper.
QString UpperAscii(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return text;
}

bool SameTextAscii(const QString& a, const QString& b) {
    return UpperAscii(a) == UpperAscii(b);
}

// What every typed read starts from: the section's name in upper ASCII case (under which a missing section
// is added), a pending update script applied first, and the text stored under the key (defText when none).
struct TStoredText {
    QString section;
    QString text;
};

// Throws ESettingsError through OpenSettings when there is no settings object, and so does each
// typed read or write built on it.
TStoredText ReadStored(const QString& section, const QString& key, const QString& defText) {
    TStoredText stored{UpperAscii(section), {}};
    stored.text = OpenSettings().ReadString(stored.section, key, defText);
    return stored;
}

// A failed write-back is passed over: the value stays in memory and reaches the file with the next save.
void WriteBack(const QString& section, const QString& key, const QString& text) {
    try {
        // IniFile is not checked here: callers come from ReadStored, which has thrown already if
        // it was empty.
        IniFile->WriteString(section, key, text);
        IniFile->UpdateFile();
    } catch (const std::exception&) {
    }
}

// Serves both bases: in a decimal number "a" gives 10, which ParseInteger refuses because it is
// not below the base.
int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// Blanks, sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x", "0X"; nothing after.
// A decimal number must lie in the 32-bit range; a hexadecimal one is a 32-bit pattern ($FFFFFFFF = -1).
std::optional<int> ParseInteger(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    // Either sign is consumed, but only "-" sets the flag. No blank may follow it: "- 5" is
    // refused at the digit loop.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A text without digits ends here: empty, "-", "$" or "0x". A lone "0" does not, as the prefix
    // test needs a second character.
    if (i >= n) return std::nullopt;
    // The negative decimal range reaches one further, so "-2147483648" is accepted and
    // "2147483648" is not.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0 || digit >= base) return std::nullopt;
        magnitude = magnitude * uint64_t(base) + uint64_t(digit);
        // Checked after each digit, so the magnitude is at most 0xFFFFFFFF before the next
        // multiplication and the 64-bit value cannot overflow, however long the text is.
        if (magnitude > limit) return std::nullopt;
    }
    const auto bits = static_cast<uint32_t>(magnitude);
    // Negated as unsigned, because 0x80000000 has no positive int: 0u - 0x80000000 is 0x80000000
    // again, the pattern of -2147483648. "-$10" gives -16.
    return static_cast<int>(negative ? 0u - bits : bits);
}

} // namespace

// The reference points into IniFile and is no longer valid once IniClose has freed the object.
TMemIniFile& OpenSettings() {
    ProcessUpdateIni();
    if (!IniFile)
        throw ESettingsError(
            TTexts::tr("Die Einstellungsdatei %1 ist nicht geöffnet").arg(IniFileName).toStdString());
    return *IniFile;
}

QString IniReadString(const QString& section, const QString& key, const QString& def) {
    const TStoredText stored = ReadStored(section, key, def);
    // Letter case is ignored, but the stored spelling is kept: "CSV" with default "csv" is written
    // back as "CSV". An empty value is skipped, so a missing key with an empty default is not
    // added to the file.
    if (!stored.text.isEmpty() && SameTextAscii(stored.text, def))
        WriteBack(stored.section, key, stored.text);
    return stored.text;
}

QString IniReadPath(const QString& section, const QString& key, const QString& def, bool createFolder) {
    const QString value = IniReadString(section, key, def);
    // Creates the folder without asking FolderRuleAllows; InitPath therefore passes false and
    // applies the rule itself.
    if (createFolder && !value.isEmpty()) ForceDirectories(value);
    return value;
}

int IniReadInteger(const QString& section, const QString& key, int def) {
    const QString defText = QString::number(def);
    TStoredText stored = ReadStored(section, key, defText);
    const std::optional<int> number = ParseInteger(stored.text);
    // Unreadable text is replaced by the default and so overwritten in the file: "abc" with
    // default 4 becomes "4". A stored "04" reads as 4 but differs from "4" as text and is left
    // alone.
    if (!number) stored.text = defText;
    if (stored.text == defText) WriteBack(stored.section, key, stored.text);
    return number.value_or(def);
}

bool IniReadBool(const QString& section, const QString& key, bool def) {
    const QString defText = def ? QStringLiteral("-1") : QStringLiteral("0");
    const TStoredText stored = ReadStored(section, key, defText);
    // Compares texts, not meanings: with default true, a stored "ja" answers true and stays "ja";
    // only "-1" or a missing key is written.
    if (stored.text == defText) WriteBack(stored.section, key, stored.text);
    return IsTrueWord(stored.text);
}

void IniWriteString(const QString& section, const QString& key, const QString& value) {
    // The text read is not used. The call brings in a pending script before the new value is set,
    // so the script cannot overwrite it afterwards, and supplies the upper-case section name.
    const TStoredText stored = ReadStored(section, key, QString());
    WriteBack(stored.section, key, value);
}

bool IsTrueWord(const QString& text) {
    static const char* const kTrueWords[] = {"yes", "true", "ja",     "on",    "pass", "1",    "-1",
                                             "ein", "wahr", "active", "aktiv", "IO",   "I.O.", "OK"};
    const QString word = UpperAscii(StripControls(text));
    if (word.isEmpty()) return false;
    // The list mixes letter cases, so both sides are upper-cased before comparing.
    for (const char* trueWord : kTrueWords)
        if (word == UpperAscii(QString::fromLatin1(trueWord))) return true;
    return false;
}

// "Export" and "//host/share" are refused, "./Export" is allowed; an empty path has no "/" and is
// refused.
bool FolderRuleAllows(const QString& path) {
    return !path.contains(u"//") && path.contains(u'/');
}

void InitPath(QString& path, const QString& key, const QString& def) {
    try {
        path = IniReadPath(QStringLiteral("PATH"), key, def, false);
        // A path the rule refuses still stays in the variable; only its folder is not created.
        if (FolderRuleAllows(path)) ForceDirectories(path);
    } catch (...) {
        MessageDlg(LocText(SFehlerVerzeichnis), TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbOK});
        throw EEndApplication{};
    }
}

void IniClose() {
    if (!IniFile) return;
    try {
        IniFile->UpdateFile();
    } catch (const EUnsafeLinkError&) {
        // Behind another account's link: the settings were read only, as the start said once.
        return;
    } catch (const std::exception&) {
        MessageDlg(LocText(SFehlerSchliessen).arg(IniFileName), TMsgDlgType::mtConfirmation,
                   {TMsgDlgBtn::mbOK});
        return;
    }
    // Reached only after a successful save. The failure branches return earlier and keep the
    // object, so unsaved values are not lost from memory.
    IniFile.reset();
}

// "Prüf<b>Stand 2" becomes "PRUEFSTAND2". A "<" that is never closed drops the rest of the text; a
// ">" without "<" is just left out.
QString NameToIdent(const QString& text) {
    QString ident;
    bool copying = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'<')
            copying = false;
        else if (u == u'>')
            copying = true;
        else if (!copying)
            continue;
        else if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || u == u'_')
            ident += c;
        else if (u >= u'a' && u <= u'z')
            ident += QChar(u - 32);
        else if (u == u'Ä' || u == u'ä')
            ident += u"AE";
        else if (u == u'Ö' || u == u'ö')
            ident += u"OE";
        else if (u == u'Ü' || u == u'ü')
            ident += u"UE";
        else if (u == u'ß')
            ident += u"SS";
    }
    return ident;
}

} // namespace qrt
