// Export speed and memory against a floor.
//
// An in-memory dataset of measurement records is exported with ";" and a decimal comma, as the export window
// does it. In the same run a floor writes the same bytes from the same values with a plain loop,
// std::to_chars and one large write. Prints records/s of both, their ratio, the output size and the export's
// peak memory above the dataset. Targets: ratio <= 1.5, extra memory <= 64 MB. Exit code 1 when a target is
// missed or the two outputs differ.
//
// Usage: bench_export [records]   (default 1000000)
//        bench_export --instructions   both counted by cachegrind on 200,000 records
#include "BenchInstructions.h"
#include "export_core/MeasurementExporter.h"
#include "grid_export/DBGridExport.h"
#include "support/MemDataSet.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace qrt;

namespace {

// Fill depends on this count: its row holds these columns in slots 4 to 11 and TEMPERATUR, STATUS
// and KOMMENTAR in 12 to 14, so a change here must also move those fixed slots and the row size of
// 15.
constexpr int kValues = 8;

// The records as plain vectors: what both the dataset and the floor are made from.
struct Records {
    // Parallel vectors: index i is the same record in each of them, and id.size() serves Fill and
    // Floor as the record count.
    std::vector<int32_t> id, auftragkey, bauteilnr;
    std::vector<TSqlTimeStamp> zeitpunkt;
    std::vector<double> messwert[kValues];
    std::vector<float> temperatur;
    std::vector<int16_t> status;
    std::vector<std::optional<QString>> kommentar;
};

// Values depend on the index alone, so each run with the same n exports the same records.
Records MakeRecords(int n) {
    Records r;
    for (int i = 0; i < n; ++i) {
        r.id.push_back(i + 1);
        r.auftragkey.push_back(1000 + i / 50000);
        r.bauteilnr.push_back(1 + i % 29);
        const int s = i * 7; // seconds since 05.03.2020 00:00:00; some records fall on midnight
        // The day wraps after 20 days and so stays within 5 to 24, a valid date in March however
        // many records there are. Record 86400 has s = 604800, seven whole days, and becomes
        // 12.03.2020 at midnight.
        r.zeitpunkt.push_back({{2020, 3, 5 + s / 86400 % 20}, {s / 3600 % 24, s / 60 % 60, s % 60, 0}});
        for (int k = 0; k < kValues - 1; ++k)
            r.messwert[k].push_back(static_cast<double>((i * 37 + k * 1013) % 200000) / 1000.0 - 100.0);
        r.messwert[kValues - 1].push_back(i * 0.1); // mostly 16-17 significant digits before rounding
        r.temperatur.push_back(20.0f + static_cast<float>(i % 1000) * 0.01f);
        r.status.push_back(static_cast<int16_t>(i % 5));
        if (i % 7 == 0)
            r.kommentar.emplace_back();
        else if (i % 13 == 0)
            r.kommentar.emplace_back(QStringLiteral("Abbruch; Sensor \"T2\" gestört"));
        else
            r.kommentar.emplace_back(QStringLiteral("ok %1").arg(i % 100));
    }
    return r;
}

// The order of the field definitions must match both the slots of the row below and the column
// order Floor writes, or the two outputs differ.
void Fill(TMemDataSet& ds, const Records& r) {
    using F = TFieldType;
    ds.AddFieldDef(QStringLiteral("ID"), F::ftInteger);
    ds.AddFieldDef(QStringLiteral("AUFTRAGKEY"), F::ftInteger);
    ds.AddFieldDef(QStringLiteral("BAUTEILNR"), F::ftInteger);
    ds.AddFieldDef(QStringLiteral("Zeitpunkt"), F::ftTimeStamp);
    for (int k = 0; k < kValues; ++k)
        ds.AddFieldDef(QStringLiteral("MESSWERT%1").arg(k + 1), F::ftFloat);
    ds.AddFieldDef(QStringLiteral("TEMPERATUR"), F::ftSingle);
    ds.AddFieldDef(QStringLiteral("STATUS"), F::ftSmallint);
    ds.AddFieldDef(QStringLiteral("KOMMENTAR"), F::ftString);
    ds.Reserve(r.id.size());
    // One row serves all records; each slot is assigned again on every pass, so no value carries
    // over from the record before.
    std::vector<TVariant> row(15);
    for (size_t i = 0; i < r.id.size(); ++i) {
        row[0] = int64_t{r.id[i]};
        row[1] = int64_t{r.auftragkey[i]};
        row[2] = int64_t{r.bauteilnr[i]};
        row[3] = r.zeitpunkt[i];
        for (int k = 0; k < kValues; ++k)
            row[4 + k] = r.messwert[k][i];
        row[12] = r.temperatur[i];
        row[13] = int64_t{r.status[i]};
        // A missing comment becomes an empty variant, the counterpart of the empty field Floor
        // writes.
        row[14] = r.kommentar[i] ? TVariant{*r.kommentar[i]} : TVariant{};
        ds.AppendRecord(row);
    }
}

// ------------------------------------------------------------------ floor

void Two(std::string& out, int v) {
    // Expects 0 to 99 and keeps the leading zero: 7 gives "07".
    out.push_back(static_cast<char>('0' + v / 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

template <class T> void Int(std::string& out, T v) {
    // 24 characters hold any 64-bit integer with its sign, so the conversion cannot run out of
    // room and its error code is not needed.
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Plain notation with a decimal comma; the values here stay within the plain range.
template <class T> void Real(std::string& out, T v) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same value of
    // type T. A float must therefore stay a float here: widened to double, 20.01f would show the
    // digits of its binary error.
    char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
    if constexpr (std::is_same_v<T, double>) {
        // More than 15 significant digits: round to 15 (general format drops the trailing zeros).
        int digits = 0;
        // Counts digit characters only, without sign and point, but with a leading zero. 3 * 0.1
        // comes out as 0.30000000000000004, which counts 18, so it is written again with 15
        // significant digits and becomes 0.3.
        for (char* p = buf; p < end; ++p)
            digits += *p >= '0' && *p <= '9';
        if (digits > 15) end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
    }
    for (char* p = buf; p < end; ++p)
        out.push_back(*p == '.' ? ',' : *p);
}

// Builds the whole file in memory, so that the caller can write it in one call. Each format rule
// here has to agree with the exporter's byte for byte.
std::string Floor(const Records& r) {
    std::string out;
    out.reserve(r.id.size() * 200);
    out.append("ID;AUFTRAGKEY;BAUTEILNR;Zeitpunkt");
    for (int k = 0; k < kValues; ++k)
        out.append(";MESSWERT").append(std::to_string(k + 1));
    out.append(";TEMPERATUR;STATUS;KOMMENTAR\r\n");
    std::string comment;
    for (size_t i = 0; i < r.id.size(); ++i) {
        Int(out, r.id[i]);
        out.push_back(';');
        Int(out, r.auftragkey[i]);
        out.push_back(';');
        Int(out, r.bauteilnr[i]);
        out.push_back(';');
        const TSqlTimeStamp& ts = r.zeitpunkt[i];
        Two(out, ts.date.day);
        out.push_back('.');
        Two(out, ts.date.month);
        out.push_back('.');
        Int(out, ts.date.year);
        // A timestamp at midnight is written as the date alone: record 0 gives "05.03.2020",
        // record 1 "05.03.2020 00:00:07".
        if (ts.time.hour || ts.time.minute || ts.time.second) {
            out.push_back(' ');
            Two(out, ts.time.hour);
            out.push_back(':');
            Two(out, ts.time.minute);
            out.push_back(':');
            Two(out, ts.time.second);
        }
        out.push_back(';');
        for (int k = 0; k < kValues; ++k) {
            Real(out, r.messwert[k][i]);
            out.push_back(';');
        }
        Real(out, r.temperatur[i]);
        out.push_back(';');
        Int(out, r.status[i]);
        out.push_back(';');
        if (r.kommentar[i]) {
            comment.clear();
            // Converts to one byte per character: code points below 0x100 keep their value, so "ö"
            // becomes the single byte F6, and others turn into a question mark.
            for (QChar c : *r.kommentar[i])
                comment.push_back(c.unicode() < 0x100 ? static_cast<char>(c.unicode()) : '?');
            // Only a separator in the text brings on quoting, and quotes inside are then doubled:
            // Sensor "T2" becomes Sensor ""T2"" within the outer pair.
            if (comment.find(';') == std::string::npos) {
                out.append(comment);
            } else {
                out.push_back('"');
                for (char c : comment) {
                    if (c == '"') out.push_back('"');
                    out.push_back(c);
                }
                out.push_back('"');
            }
        }
        // The last field is followed by a separator too, as in the header, so a record without a
        // comment ends in two semicolons.
        out.append(";\r\n");
    }
    return out;
}

// ------------------------------------------------------------------ measuring

long StatusKb(const char* key) {
    // A matching line reads like "VmRSS:   1234 kB"; atol skips the blanks after the key and stops
    // at the unit. The answer is -1 when no line starts with the key.
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

void ResetPeak() {
    // On Linux, writing 5 here sets the peak (VmHWM) back to the current resident size. Without
    // it, an earlier peak from building the records could be charged to the export.
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void SetWindowFormats() {
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = QChar();
    FormatSettings().DateSeparator = u'.';
    FormatSettings().ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
}

// The exporter as the window sets it up writes the open dataset to file. Answers the last progress shown.
uint32_t ExportDataset(TMemDataSet& ds, const QString& file) {
    TDataSource source(&ds);
    TDBGrid grid;
    grid.SetDataSource(&source);
    TDBGridCSVExport exporter;
    SetUpMeasurementExporter(exporter, grid);
    exporter.FileName = file;
    uint32_t shown = 0; // like the window: act on every 1000th report
    exporter.OnProgress = [&](TCustomDBGridExport&, uint32_t, uint32_t, uint32_t position, const QString&,
                              bool&) {
        if (position % 1000 == 0) shown = position;
    };
    exporter.ExportGrid();
    return shown;
}

void WriteFloor(const Records& records, const char* file) {
    const std::string bytes = Floor(records);
    std::FILE* f = std::fopen(file, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The instructions mode's pieces, each a process of its own: "--part build|export|floor N" makes the records
// and the dataset, then the exporter or the floor writes them (build: neither).
int RunPart(const char* part, int n) {
    SetWindowFormats();
    const Records records = MakeRecords(n);
    TMemDataSet ds;
    Fill(ds, records);
    ds.Open();
    if (std::strcmp(part, "export") == 0) ExportDataset(ds, QStringLiteral("export.csv"));
    if (std::strcmp(part, "floor") == 0) WriteFloor(records, "floor.csv");
    return 0;
}

// The export and its floor on 200,000 records counted by cachegrind, each less the making of the records.
int CountedMain() {
    const QString self = bench::SelfPath();
    const QString folder = QDir::currentPath();
    const auto count = [&](const char* part) {
        return bench::CountInstructions(
            self,
            {QStringLiteral("--part"), QString::fromLatin1(part), QString::number(bench::kInstructionRows)},
            folder);
    };
    const bench::Count build = count("build"), exported = count("export"), floor = count("floor");
    const double made = double(build.instructions);
    const double floorInstructions = double(floor.instructions) - made;
    std::printf("%-32s: %.1f M instructions (the records and the dataset, left out below)",
                "making the records", made / 1e6);
    std::printf("\n");
    bench::PrintCount("to_chars floor", floorInstructions, floor, floorInstructions, "");
    bench::PrintCount("export", double(exported.instructions) - made, exported, floorInstructions,
                      "(timed target <= 1.5)");
    QFile::remove(QStringLiteral("export.csv"));
    QFile::remove(QStringLiteral("floor.csv"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "--part") == 0) return RunPart(argv[2], std::atoi(argv[3]));
        if (bench::InstructionsMode(argc, argv)) return CountedMain();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_export: %s\n", e.what());
        return 1;
    }
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    SetWindowFormats();

    const Records records = MakeRecords(n);
    TMemDataSet ds;
    Fill(ds, records);
    ds.Open();
    // Export: peak resident memory above what the dataset already holds.
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    auto start = std::chrono::steady_clock::now();
    const uint32_t shown = ExportDataset(ds, QStringLiteral("export.csv"));
    const double exportSeconds = Seconds(start);
    const long extraKb = StatusKb("VmHWM:") - before;

    start = std::chrono::steady_clock::now();
    WriteFloor(records, "floor.csv");
    const double floorSeconds = Seconds(start);

    QFile a(QStringLiteral("export.csv")), b(QStringLiteral("floor.csv"));
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const qint64 size = a.size();
    bool same = a.size() == b.size();
    while (same && !a.atEnd())
        same = a.read(1 << 20) == b.read(1 << 20);
    a.remove();
    b.remove();

    const double ratio = exportSeconds / floorSeconds;
    const double extraMb = extraKb / 1024.0;
    std::printf("records:          %d (progress shown up to %u)\n", n, shown);
    std::printf("export:           %.0f records/s (%.3f s)\n", n / exportSeconds, exportSeconds);
    std::printf("floor:            %.0f records/s (%.3f s)\n", n / floorSeconds, floorSeconds);
    std::printf("ratio export/floor: %.2f (target <= 1.5)\n", ratio);
    std::printf("output size:      %lld bytes, identical to the floor's: %s\n", static_cast<long long>(size),
                same ? "yes" : "NO");
    std::printf("peak memory above the dataset: %.1f MB (target <= 64 MB)\n", extraMb);
    const bool ok = same && ratio <= 1.5 && extraMb <= 64;
    std::printf("%s\n", ok ? "targets met" : "TARGETS MISSED");
    return ok ? 0 : 1;
}
