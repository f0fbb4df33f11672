#include "Database.h"

#include "ExportRules.h"
#include "Statements.h"
#include "platform/data/firebird/EngineLockFolder.h"
#include "platform/os/PasswordFile.h"
#include "settings/MyLib_Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

namespace qrt {

namespace {

// The messages: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(Database)
};

const QString kPathSection = QStringLiteral("Path");

// A word as a POSIX shell reads it back: in single quotes unless it holds only safe characters.
QString ShellWord(const QString& word) {
    static const QString safe = QStringLiteral("@%+=:,./-_");
    // An empty word is not plain: it becomes '' and so still counts as an argument. Letters beyond
    // ASCII, such as ä, are quoted too.
    const bool plain = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || safe.contains(c);
    });
    if (plain) return word;
    QString quoted = word;
    // Nothing can be escaped within single quotes, so each one closes the quoting, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// The path of a server's database name: after "host:" or "host/port:" (a host in brackets may hold colons
// itself), or after "inet://host[:port]/".
QString ServerPath(const QString& database) {
    if (const qsizetype scheme = database.indexOf(QStringLiteral("://")); scheme >= 0) {
        const qsizetype host = scheme + 3;
        const qsizetype hostEnd = database.mid(host, 1) == u"[" ? database.indexOf(u']', host) : host;
        const qsizetype slash = database.indexOf(u'/', std::max(hostEnd, host));
        return slash < 0 ? QString() : database.mid(slash + 1);
    }
    const qsizetype hostEnd = database.startsWith(u'[') ? database.indexOf(u']') : 0;
    const qsizetype colon = database.indexOf(u':', std::max<qsizetype>(hostEnd, 0));
    return colon < 0 ? QString() : database.mid(colon + 1);
}

// Why the embedded engine could not open the database file for this account, and the fix, as the whole
// lead; empty when the failure is none of the account's rights.
QString LocalFileFailure(const TDatabaseSettings& settings, const EDatabaseError& error,
                         const QString& database) {
    if (!IsLocalDatabaseFile(settings.database)) return {};
    const QString account = fb::AccountName();
    const QString fileFix = TTexts::tr("Geben Sie dem Konto %1 Lese- und Schreibrecht auf die Datei (ihr "
                                       "Eigentümer oder root: chown %1 DATEI oder chmod a+rw DATEI), oder "
                                       "legen Sie die Datenbank auf einen Firebird-Server "
                                       "(DB_QRTAK=Rechner:Pfad).")
                                .arg(account);
    if (error.HasErrorCode(kFbNoPermission))
        return TTexts::tr(
                   "Die Datenbank %1 kann nicht geöffnet werden: das Konto %2 darf die Datenbankdatei "
                   "nicht beschreiben, und die eingebettete Firebird-Engine öffnet sie nur zum Lesen und "
                   "Schreiben. %3")
            .arg(database, account, fileFix);
    const QFileInfo file(settings.database);
    if (error.HasErrorCode(kFbOpenFailed) && file.exists() && !file.isReadable())
        return TTexts::tr("Die Datenbank %1 kann nicht geöffnet werden: das Konto %2 darf die Datenbankdatei "
                          "nicht lesen. %3")
            .arg(database, account, fileFix);
    if (error.HasErrorCode(kFbSystemCallFailed))
        return TTexts::tr("Die Datenbank %1 kann nicht geöffnet werden: der Sperrordner %2 der eingebetteten "
                          "Firebird-Engine ist dem Konto %3 verschlossen. Setzen Sie FIREBIRD_LOCK auf einen "
                          "Ordner dieses Kontos, oder lassen Sie FIREBIRD_LOCK weg: dann nimmt das Programm "
                          "selbst einen, wenn /tmp/firebird verschlossen ist.")
            .arg(database, fb::EngineLockFolderInUse(), account);
    return {};
}

// The lead for a database that lacks tables the statements read: "auftraege" or "auftraege und Messdaten".
QString MissingTablesLead(const TDatabaseSettings& settings, QStringList missing) {
    QString names = missing.takeFirst();
    for (const QString& table : std::as_const(missing))
        names = TTexts::tr("%1 und %2").arg(names, table);
    return (missing.isEmpty()
                ? TTexts::tr(
                      "Die Datenbank „%1“ ist keine Datenbank von QRT Daten Export: ihr fehlt die Tabelle "
                      "%2; nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] von %3.")
                : TTexts::tr(
                      "Die Datenbank „%1“ ist keine Datenbank von QRT Daten Export: ihr fehlen die "
                      "Tabellen %2; nennen Sie die Datenbank der Messdaten mit DB_QRTAK im Abschnitt [PATH] "
                      "von %3."))
        .arg(settings.database, names, IniFileName);
}

// Every table the statements read is probed right after the connection: a database without one of them (a
// new empty one, another program's) fails here, its missing tables named, rather than at the first
// statement with the engine's words alone. A failed probe leaves the connection closed, as a failed attach
// does.
void CheckTablesRead(TFDConnection& connection, const TDatabaseSettings& settings) {
    QStringList missing;
    QStringList engineTexts;
    for (const QString& table : TablesRead()) {
        TFDQuery probe(&connection);
        probe.SQL = QStringList{TableProbeStatement(table)};
        try {
            probe.Open();
        } catch (const EDatabaseError& error) {
            if (!error.HasErrorCode(kFbTableUnknown)) {
                connection.Close();
                throw;
            }
            missing << table;
            engineTexts << QString::fromUtf8(error.what());
        }
    }
    if (missing.isEmpty()) return;
    connection.Close();
    throw EDatabaseError(MissingTablesLead(settings, missing) + u'\n' + engineTexts.join(u'\n'),
                         {kFbTableUnknown});
}

// Points the driver link at the client library and connects as the settings say, with the password given
// (empty: none), which only the connection keeps afterwards (to attach again): the caller moves its copy
// in. Raises EDatabaseError with Firebird's message.
void ConnectDatabase(TFDConnection& connection, TFDPhysFBDriverLink& driverLink,
                     const TDatabaseSettings& settings, QString password) {
    driverLink.DriverID = QStringLiteral("FB25");
    driverLink.VendorLib = settings.clientLibrary;
    driverLink.Release();

    connection.Params.Clear();
    connection.DriverName = QStringLiteral("FB");
    connection.Params.DriverID = QStringLiteral("FB25");
    connection.Params.UserName = settings.user;
    connection.Params.Password = std::move(password);
    connection.Params.Database = settings.database;
    connection.Params.ConnectTimeout = settings.connectTimeout;
    connection.SetConnected(true);
}

// Whether the attach failed because the server did not answer within the settings' bound: the client then
// reports a rejected connection, as a server of an older protocol does, but only after the whole bound.
bool RanOutOfTime(const TDatabaseSettings& settings, const QElapsedTimer& attempt,
                  const EDatabaseError& error) {
    constexpr qint64 kSlackMs = 500;
    return settings.connectTimeout > 0 && !error.HasErrorCode(kFbLoginRefused) &&
           attempt.elapsed() >= qint64(settings.connectTimeout) * 1000 - kSlackMs;
}

QString NoAnswerMessage(const TDatabaseSettings& settings, const EDatabaseError& error) {
    return TTexts::tr("Der Datenbankserver der Datenbank „%1“ hat nicht innerhalb von %2 s geantwortet. "
                      "Prüfen Sie Rechner und Port in DB_QRTAK und ob dort ein Firebird-Server läuft.\n%3")
        .arg(settings.database)
        .arg(settings.connectTimeout)
        .arg(QString::fromUtf8(error.what()));
}

} // namespace

bool IsLocalDatabaseFile(const QString& database) {
    // "host:path", "host/port:path" and "inet://..." name a server; a plain path (no colon before the
    // first "/", or a "/" before it that is not the one between host and port) is a file.
    const qsizetype colon = database.indexOf(u':');
    if (colon < 0) return true;
    const qsizetype slash = database.indexOf(u'/');
    if (slash < 0 || slash > colon) return false;
    const qsizetype nextSlash = database.indexOf(u'/', slash + 1);
    const bool hostAndPort = slash > 0 && (nextSlash < 0 || nextSlash > colon) && colon > slash + 1;
    return !hostAndPort;
}

QString ConfiguredDatabaseFile(const TDatabaseSettings& settings) {
    if (settings.database.isEmpty()) return {};
    if (IsLocalDatabaseFile(settings.database)) return QFileInfo(settings.database).absoluteFilePath();
    // Whatever the host is called (this machine has names beside "localhost"): keeping an output off a
    // file of this machine that merely shares a remote database's path costs nothing.
    const QString path = ServerPath(settings.database);
    return path.startsWith(u'/') ? QDir::cleanPath(path) : QString();
}

QString DatabaseFileOnThisMachine(TFDConnection& connection, const TDatabaseSettings& settings) {
    try {
        TFDQuery query(&connection);
        query.SQL = QStringList{QStringLiteral("select mon$database_name from mon$database")};
        query.Open();
        const QString file = query.FieldByName(QStringLiteral("MON$DATABASE_NAME")).AsString().trimmed();
        if (!file.isEmpty()) return file;
    } catch (const std::exception&) {
        // An engine that does not answer: the settings' own name is the best there is.
    }
    return ConfiguredDatabaseFile(settings);
}

TDatabaseSettings ReadDatabaseSettings() {
    TDatabaseSettings settings;
    settings.database =
        IniReadString(kPathSection, QStringLiteral("DB_QRTAK"), Datapath + QStringLiteral("/DB_QRTAK.FDB"));
    const QString clientLibrary =
        IniReadString(kPathSection, QStringLiteral("Firebird_DLL"), QStringLiteral("libfbclient.so.2"));
    // Firebird_DLL takes effect only through this default, hence it is read first. Once
    // Firebird_DLL_64 stands in the settings, changing Firebird_DLL no longer changes the library
    // loaded.
    settings.clientLibrary =
        IniReadString(kPathSection, QStringLiteral("Firebird_DLL_64"), Client64Default(clientLibrary));
    settings.user = IniReadString(kPathSection, QStringLiteral("DB_User"), kDefaultDatabaseUser);
    // The default above covers a missing key; this covers a key that is present but empty.
    if (settings.user.isEmpty()) settings.user = kDefaultDatabaseUser;
    return settings;
}

TStoredPassword::TStatus OpenDatabase(TFDConnection& connection, TFDPhysFBDriverLink& driverLink,
                                      const TDatabaseSettings& settings, const TPasswordSource& password) {
    TStoredPassword stored = password(settings);
    QElapsedTimer attempt;
    attempt.start();
    try {
        ConnectDatabase(connection, driverLink, settings, std::move(stored.password));
    } catch (const EDatabaseError& error) {
        if (RanOutOfTime(settings, attempt, error))
            throw EDatabaseError(NoAnswerMessage(settings, error), error.ErrorCodes());
        throw EDatabaseError(ConnectionFailureMessage(settings, stored, error), error.ErrorCodes());
    }
    CheckTablesRead(connection, settings);
    return stored.status;
}

TPasswordSource PasswordFromFile(const QString& path) {
    // The path is captured by value, so the source may outlive the caller's string. It is also
    // returned as the problem field, from which the refused-login message takes the file's name.
    return [path](const TDatabaseSettings&) {
        return TStoredPassword{TStoredPassword::TStatus::FromFile, ReadPasswordFile(path), path};
    };
}

void PrepareConnection(TFDConnection& connection, TFDPhysFBDriverLink& driverLink) {
    connection.DriverLink = &driverLink;
    connection.LoginPrompt = false;
    connection.AutoReconnect = true;
}

QString PasswordCommandLine(const TDatabaseSettings& settings) {
    QString line = QStringLiteral("qrtexport-password ");
    // The command's own default is the settings file of the folder it is called in: naming another user
    // keeps the line right wherever it is typed.
    if (settings.user != kDefaultDatabaseUser)
        line += QStringLiteral("--user %1 ").arg(ShellWord(settings.user));
    // User APP and database srv:/data/my db.fdb give: qrtexport-password --user APP 'srv:/data/my
    // db.fdb'. Only the database is quoted, for its blank.
    return line + ShellWord(settings.database);
}

namespace {

// The lead for a login the database refused: what the password given was and how to give the right one.
QString RefusedLoginLead(const TDatabaseSettings& settings, const TStoredPassword& stored,
                         const QString& database) {
    using TStatus = TStoredPassword::TStatus;
    const QString key = DatabasePasswordKey(settings.user, settings.database);
    switch (stored.status) {
    case TStatus::Found:
        return TTexts::tr(
                   "Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: das gespeicherte Passwort (%3) "
                   "stimmt nicht. Speichern Sie das richtige mit: %4")
            .arg(database, settings.user, key, PasswordCommandLine(settings));
    case TStatus::NotStored:
        return TTexts::tr("Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: unter %3 ist kein Passwort "
                          "gespeichert. Speichern Sie es mit: %4")
            .arg(database, settings.user, key, PasswordCommandLine(settings));
    case TStatus::FromFile:
        return TTexts::tr(
                   "Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: das Passwort aus der Datei %3 "
                   "stimmt nicht. Schreiben Sie das richtige in ihre erste Zeile.")
            .arg(database, settings.user, stored.problem);
    case TStatus::Unavailable:
        break;
    }
    return TTexts::tr(
               "Die Datenbank %1 hat die Anmeldung als %2 abgelehnt: das Passwort war nicht zu lesen, %3; "
               "angemeldet wurde ohne Passwort. Entsperren Sie den Schlüsselbund, oder speichern Sie das "
               "Passwort in der Desktop-Sitzung mit: %4 (ohne Desktop-Sitzung, etwa aus cron, liest "
               "qrtexport-batch es mit --password-file DATEI)")
        .arg(database, settings.user, stored.problem, PasswordCommandLine(settings));
}

} // namespace

QString ConnectionFailureMessage(const TDatabaseSettings& settings, const TStoredPassword& stored,
                                 const EDatabaseError& error) {
    const QString database = TTexts::tr("„%1“").arg(settings.database);
    QString lead;
    if (error.HasErrorCode(kFbLoginRefused)) {
        lead = RefusedLoginLead(settings, stored, database);
    } else if (error.HasErrorCode(kFbNetworkError)) {
        lead = TTexts::tr("Der Datenbankserver der Datenbank %1 ist nicht erreichbar. Prüfen Sie Rechner "
                          "und Port in DB_QRTAK und ob der Firebird-Server läuft.")
                   .arg(database);
    } else if (error.HasErrorCode(kFbIoError) && IsLocalDatabaseFile(settings.database) &&
               !QFileInfo::exists(settings.database)) {
        // Typically the first start in a new working folder: say where the file belongs.
        lead = TTexts::tr("Die Datenbank %1 gibt es nicht. Legen Sie die Datenbankdatei dort ab, oder nennen "
                          "Sie ihren Pfad (oder Rechner:Pfad auf einem Firebird-Server) mit DB_QRTAK im "
                          "Abschnitt [PATH] von %2 (siehe README, Abschnitt „Install“).")
                   .arg(database, IniFileName);
    } else if (error.HasErrorCode(kFbAlreadyOpened)) {
        // The embedded engine opens a database file for one process only.
        lead = TTexts::tr("Die Datenbank %1 kann nicht geöffnet werden: ein anderes Programm hat die "
                          "Datenbankdatei geöffnet, und eine Datei kann nur ein Programm zugleich öffnen. "
                          "Ist sie im Fenster von QRT Daten Export geöffnet, schließen Sie es, oder legen "
                          "Sie die Datenbank auf einen Firebird-Server (DB_QRTAK=Rechner:Pfad), den alle "
                          "Programme gemeinsam nutzen.")
                   .arg(database);
    } else if (error.HasErrorCode(kFbNoDatabaseFile) ||
               (error.HasErrorCode(kFbIoError) && error.HasErrorCode(kFbOtherFailure))) {
        // Too short for a header page, or a header that is none of Firebird's: a wrong file, not a fault of
        // the database.
        lead =
            TTexts::tr("Die Datenbank %1 ist keine Firebird-Datenbank: die Datei ist leer, zu kurz "
                       "oder von einem anderen Programm; nennen Sie die Datenbank der Messdaten mit DB_QRTAK "
                       "im Abschnitt [PATH] von %2.")
                .arg(database, IniFileName);
    } else if (error.HasErrorCode(kFbOtherOnDiskStructure)) {
        lead = TTexts::tr("Die Datenbank %1 hat das Dateiformat einer anderen Firebird-Version, das diese "
                          "Firebird-Engine nicht öffnet: eine Datenbank einer neueren Version öffnen Sie "
                          "über einen Firebird-Server dieser Version (DB_QRTAK=Rechner:Pfad), eine ältere "
                          "bringen Sie mit gbak ins Format dieser Version (sichern mit der alten, "
                          "zurücksichern mit dieser).")
                   .arg(database);
    } else if (const QString local = LocalFileFailure(settings, error, database); !local.isEmpty()) {
        lead = local;
    } else if (dynamic_cast<const EClientLibraryError*>(&error)) {
        lead = TTexts::tr("Die Firebird-Client-Bibliothek „%1“ (Firebird_DLL_64) kann nicht geladen "
                          "werden; die Datenbank %2 wurde nicht geöffnet.")
                   .arg(settings.clientLibrary, database);
    } else {
        lead = TTexts::tr("Die Datenbank %1 kann nicht geöffnet werden.").arg(database);
    }
    return lead + u'\n' + QString::fromUtf8(error.what());
}

} // namespace qrt
