/*
 * Finds the order a typed test number names, in three steps: equal after stripping, equal after
 * case folding, then an error with suggestions. A single exact match wins even if others differ
 * from it only in case; several matches at the step that decides are refused, never picked from.
 * ClosestTestNumbers supplies the suggestions by running EditDistance over the orders with a bound
 * drawn from the typed length.
 */
#include "OrderMatch.h"

#include "TerminalText.h"
#include "platform/rtl/StringHelpers.h"

#include <QCoreApplication>
#include <algorithm>

namespace qrt {

namespace {

// The file's texts: written in German, given in the chosen language by the translation catalogue.
struct TTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderMatch)
};

constexpr qsizetype kMostSuggestions = 3;
constexpr int kLargestDistance = 3;

// A test number as the comparisons without regard to case read it.
QString Folded(const QString& testNumber) {
    return StripControls(testNumber).toCaseFolded();
}

// The edit distance of a and b with swaps of neighbours (optimal string alignment); above bound (early
// out) it answers bound + 1.
int EditDistance(const QString& a, const QString& b, int bound) {
    // Each insertion or deletion changes the length by one, so a length difference above the bound
    // already settles it.
    if (std::abs(a.size() - b.size()) > bound) return bound + 1;
    const qsizetype n = b.size();
    // Three rows of the table suffice: a swap reaches back two rows, the other edits one.
    std::vector<int> before(size_t(n + 1)), previous(size_t(n + 1)), current(size_t(n + 1));
    for (qsizetype j = 0; j <= n; ++j)
        previous[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        int rowBest = current[0];
        for (qsizetype j = 1; j <= n; ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min(
                {previous[size_t(j)] + 1, current[size_t(j - 1)] + 1, previous[size_t(j - 1)] + change});
            // A swap costs one edit on top of the cell two rows and two columns back: v1007
            // against v1070 gives 0 + 1 = 1, where two changes would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, before[size_t(j - 2)] + 1);
            current[size_t(j)] = d;
            rowBest = std::min(rowBest, d);
        }
        // No later cell can come back within the bound: with this row's best above it, the row
        // before has at least bound, and a swap from there adds one.
        if (rowBest > bound) return bound + 1;
        // Moves the rows on by one; current then holds the oldest row, which the next pass
        // overwrites in full. After the loop the last row is in previous.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[size_t(n)];
}

QString Shown(const TListedOrder& order) {
    return TerminalText(StripControls(order.testNumber));
}

[[noreturn]] void RefuseSeveral(const QString& wanted, const std::vector<const TListedOrder*>& matches) {
    QStringList named;
    for (const TListedOrder* order : matches)
        named << TTexts::tr("%1 (Auftragsschlüssel %2)").arg(Shown(*order), TerminalText(order->key));
    throw EOrderChoiceError(TTexts::tr("Die Versuchsnummer \"%1\" passt ohne Rücksicht auf Groß- und "
                                       "Kleinschreibung zu mehreren Aufträgen: %2; schreiben Sie sie genau "
                                       "oder wählen Sie einen mit --key")
                                .arg(TerminalText(wanted), named.join(QStringLiteral(", "))));
}

} // namespace

// The result refers into orders, so the list must outlive it and stay unchanged while it is used.
const TListedOrder& OrderOfTestNumber(const std::vector<TListedOrder>& orders, const QString& wanted) {
    std::vector<const TListedOrder*> exact;
    std::vector<const TListedOrder*> folded;
    const QString stripped = StripControls(wanted);
    const QString foldedWanted = Folded(wanted);
    for (const TListedOrder& order : orders) {
        // An order goes into one list only, so an exact match is not counted again as a folded
        // one.
        if (StripControls(order.testNumber) == stripped)
            exact.push_back(&order);
        else if (Folded(order.testNumber) == foldedWanted)
            folded.push_back(&order);
    }
    if (exact.size() > 1) {
        QStringList keys;
        for (const TListedOrder* order : exact)
            keys << TerminalText(order->key);
        throw EOrderChoiceError(TTexts::tr("Die Versuchsnummer \"%1\" bezeichnet mehrere Aufträge "
                                           "(Auftragsschlüssel %2); wählen Sie einen mit --key")
                                    .arg(TerminalText(wanted), keys.join(QStringLiteral(", "))));
    }
    if (exact.size() == 1) return *exact.front();
    if (folded.size() > 1) RefuseSeveral(wanted, folded);
    if (folded.size() == 1) return *folded.front();
    const QStringList closest = ClosestTestNumbers(orders, wanted);
    if (closest.isEmpty())
        throw EOrderChoiceError(TTexts::tr("Unbekannte Versuchsnummer \"%1\"").arg(TerminalText(wanted)));
    throw EOrderChoiceError(TTexts::tr("Unbekannte Versuchsnummer \"%1\". Meinten Sie %2?")
                                .arg(TerminalText(wanted), closest.join(QStringLiteral(", "))));
}

QStringList ClosestTestNumbers(const std::vector<TListedOrder>& orders, const QString& wanted) {
    const QString target = Folded(wanted);
    // Integer division: 5 characters allow 1 edit, 6 allow 2, and 9 or more allow 3; below 3
    // characters the lower limit still gives 1.
    const int bound = std::clamp(int(target.size() / 3), 1, kLargestDistance);
    struct TNear {
        int distance;
        size_t position;
    };
    std::vector<TNear> near;
    for (size_t i = 0; i < orders.size(); ++i) {
        const int distance = EditDistance(Folded(orders[i].testNumber), target, bound);
        if (distance <= bound) near.push_back({distance, i});
    }
    // The positions were added in ascending order, and the stable sort keeps that order among
    // equal distances.
    std::stable_sort(near.begin(), near.end(),
                     [](const TNear& a, const TNear& b) { return a.distance < b.distance; });
    QStringList closest;
    for (const TNear& n : near) {
        const QString shown = Shown(orders[n.position]);
        // Compared as shown, so orders sharing a test number take up one suggestion.
        if (!closest.contains(shown)) closest << shown;
        if (closest.size() == kMostSuggestions) break;
    }
    return closest;
}

} // namespace qrt
