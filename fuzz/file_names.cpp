// Saved file names: whatever a student's name or a server's answer holds, the result is one plain,
// non-empty name that stays in its folder.
#include "fuzz_support.h"

#include "core/utils/file_names.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = FuzzSupport::text(data, size);
    const QString out = FileNames::sanitize(name);
    FuzzSupport::check(!out.isEmpty(), "a name is left", name);
    FuzzSupport::check(out != QLatin1String(".") && out != QLatin1String(".."), "not a folder reference", name);
    FuzzSupport::check(!out.contains(u'/') && !out.contains(u'\\'), "no path separator", name);
    FuzzSupport::check(!out.contains(QLatin1String("..")), "no parent reference", name);
    for (const QChar c : out) FuzzSupport::check(c.unicode() >= 0x20 && c.unicode() != 0x7F, "no control character", name);
    FuzzSupport::check(out.trimmed() == out, "no blank at either end", name);
    FuzzSupport::check(out.toUtf8().size() <= 255, "at most 255 bytes on disk", name);
    // What Windows reads as a device is the part before the first dot.
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|conin\\$|conout\\$|(com|lpt)[0-9¹²³])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    FuzzSupport::check(!device.match(out.section(u'.', 0, 0).trimmed()).hasMatch(), "no device name", name);
    // Once safe, a name stays as it is.
    FuzzSupport::check(FileNames::sanitize(out) == out, "sanitizing twice changes nothing", name);
    for (int n : {1, 99}) FuzzSupport::check(FileNames::numbered(out, n).toUtf8().size() <= 255, "numbered within 255 bytes", name);
    return 0;
}
