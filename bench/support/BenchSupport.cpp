#include "BenchSupport.h"

#include "platform/data/firebird/FbClient.h"

#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace qrt::bench {

void OpenAsSysdba(TFDConnection& connection, const QString& database) {
    connection.Params.UserName = "SYSDBA";
    connection.Params.Database = database;
    connection.Open();
}

void CreateMeasurementTable(TFDConnection& connection, int rows) {
    connection.ExecSQL(
        "create table Messdaten (ID integer not null primary key, AUFTRAGKEY integer, BAUTEILNR integer, "
        "Zeitpunkt timestamp, MESSWERT1 double precision, MESSWERT2 double precision, MESSWERT3 double "
        "precision, MESSWERT4 double precision, MESSWERT5 double precision, MESSWERT6 double precision, "
        "MESSWERT7 double precision, MESSWERT8 double precision, TEMPERATUR float, STATUS smallint, "
        "KOMMENTAR varchar(40))");
    connection.ExecSQL(
        QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < %1) do begin "
            "insert into Messdaten values (:i, 7, mod(:i, 30), dateadd(:i millisecond to timestamp "
            "'2024-01-01 00:00:00'), :i * 0.1, :i * 0.2, :i * 0.3, :i * 0.4, :i * 0.5, :i * 0.6, "
            ":i * 0.7, :i * 0.8, mod(:i, 100) / 4.0, mod(:i, 3), iif(mod(:i, 4) = 0, null, 'Kommentar ' "
            "|| :i)); i = i + 1; end end")
            .arg(rows));
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

BareFetchResult BareFetch(const QString& database, const char* statement) {
    using namespace Firebird;
    auto client = fb::LoadClient({});
    fb::Status st(*client);
    IXpbBuilder* dpb = client->util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
    IAttachment* att = client->provider->attachDatabase(&st, database.toUtf8().constData(),
                                                        dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    const std::string tpb = fb::ReadTpb();
    const double started = ThreadCpuSeconds();
    const auto startedWall = std::chrono::steady_clock::now();
    ITransaction* tra =
        att->startTransaction(&st, unsigned(tpb.size()), reinterpret_cast<const unsigned char*>(tpb.data()));
    IStatement* stmt = att->prepare(&st, tra, 0, statement, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* cursor = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    BareFetchResult result;
    while (cursor->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
        ++result.rows;
    result.cpuSeconds = ThreadCpuSeconds() - started;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startedWall).count();
    cursor->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    att->detach(&st);
    return result;
}

} // namespace qrt::bench
