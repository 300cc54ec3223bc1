// Qt's collator over ICU: the locale's own rules, which need no locale installed in the C
// library.
#include "pictures/FolderOrder.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>

namespace pictures {

namespace {

// The system's locale for collation (LC_COLLATE where set, as a file manager takes it). The C
// locale names no language, and Qt collates it by code points alone, numbers and case
// included ("f_10" before "f_2", "B" before "a"): there names are collated by English rules,
// which are Unicode's common ones.
QLocale collationLocale() {
    const QLocale system = QLocale::system().collation();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : system;
}

}  // namespace

std::vector<std::size_t> fileManagerOrder(const std::vector<std::string>& names) {
    QCollator collator(collationLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per name, made once, rather than two conversions for every comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        keys.push_back(collator.sortKey(QString::fromStdString(name)));
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int byKey = keys[a].compare(keys[b]); byKey != 0) {
            return byKey < 0;
        }
        return names[a] < names[b];
    });
    return order;
}

}  // namespace pictures
