/*
 * Combines two kernel readings into one figure: the system-wide estimate from /proc/meminfo,
 * capped by what the soft address-space limit leaves beyond the pages already mapped. Both are
 * read afresh on each call.
 */
#include "SystemMemory.h"

#include <QFile>
#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace qrt {

namespace {

constexpr uint64_t kKilobyte = 1024;

// The bytes the process has mapped (its address space), from /proc/self/statm; 0 when unknown.
uint64_t MappedBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QByteArray pages = statm.readAll().split(' ').value(0);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure; the floor of 1 keeps the cast to unsigned from making that a
    // huge factor.
    return pages.toULongLong() * static_cast<uint64_t>(std::max(pageSize, 1L));
}

} // namespace

uint64_t MemAvailableOf(const QByteArray& meminfo) {
    static const QByteArray kKey = QByteArrayLiteral("MemAvailable:");
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith(kKey)) continue;
        // "MemAvailable:   23972168 kB"
        const QList<QByteArray> words = line.mid(kKey.size()).simplified().split(' ');
        bool number = false;
        const uint64_t kilobytes = words.value(0).toULongLong(&number);
        // 23972168 kB becomes 23972168 * 1024 = 24547500032 bytes.
        return number ? kilobytes * kKilobyte : 0;
    }
    return 0;
}

uint64_t AvailableMemory() {
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    uint64_t available = meminfo.open(QIODevice::ReadOnly) ? MemAvailableOf(meminfo.readAll()) : 0;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const uint64_t mapped = MappedBytes();
        // Unsigned subtraction would wrap to a huge value if more were mapped than the limit
        // allows.
        const uint64_t left = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
        // A 0 from meminfo means unknown, so the limit's remainder stands alone; std::min would
        // keep the 0.
        available = available == 0 ? left : std::min(available, left);
    }
    return available;
}

} // namespace qrt
