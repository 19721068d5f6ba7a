// Stored rich text (Delta JSON from the server, or anything else): read into a document without
// crashing, and what the document writes back reads again to the same Delta.
#include "fuzz_support.h"

#include "core/utils/quill_delta.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // fonts for the document's layout
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;  // statements are short; longer inputs only slow the search
    const QString stored = FuzzSupport::text(data, size);
    (void)QuillDelta::parseOps(stored);
    (void)QuillDelta::plainText(stored);

    QTextDocument document;
    QuillDelta::toDocument(stored, &document);
    const QString written = QuillDelta::fromDocument(&document);
    QTextDocument again;
    FuzzSupport::check(QuillDelta::toDocument(written, &again), "a written Delta reads as Delta", written);
    FuzzSupport::check(QuillDelta::fromDocument(&again) == written, "a written Delta reads back the same", written);
    return 0;
}
