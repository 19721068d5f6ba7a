/*
 * Cuts a compiler's path down to the part that starts at its last "src" folder, or else its last
 * "tests" folder.
 */
#include "core/utils/source_origin.h"

namespace SourceOrigin {

QString path(const char* file) {
    const QString given = QString::fromUtf8(file ? file : "").replace(u'\\', u'/');
    for (const QLatin1String root : {QLatin1String("/src/"), QLatin1String("/tests/")})
        if (const qsizetype at = given.lastIndexOf(root); at >= 0) return given.mid(at + 1);
    // A path without either folder comes back whole, with forward slashes; null gives an empty
    // text.
    return given;
}

}  // namespace SourceOrigin
