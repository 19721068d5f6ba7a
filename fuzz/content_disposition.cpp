// Names that cross HTTP headers: the file name read from a download's Content-Disposition, and the
// field and file names written into an upload's multipart headers.
#include "fuzz_support.h"

#include "core/network/http_header_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzSupport::text(data, size);

    const std::optional<QString> name = HttpHeaderText::fileNameFromContentDisposition(text);
    if (name) FuzzSupport::check(!name->isNull(), "a found name is a text", text);

    // What goes between the quotes of name="…" and filename="…": it can neither end the quoted
    // text nor start a header line of its own.
    const QByteArray safe = HttpHeaderText::headerSafe(text);
    FuzzSupport::check(!safe.contains('"'), "no quote in a multipart name", text);
    FuzzSupport::check(!safe.contains('\r') && !safe.contains('\n'), "no line break in a multipart name", text);
    return 0;
}
