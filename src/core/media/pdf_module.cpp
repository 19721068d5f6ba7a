/*
 * Keeps one shared slot from which instance() takes the PDF module and which setBuiltIn() fills;
 * open() goes past the slot and loads from the path it is given.
 */
#include "core/media/pdf_module.h"

#include "core/utils/module_library.h"
#include "core/utils/static_text.h"

namespace {
ModuleLibrary::Slot<PdfModule>& slot() {
    static ModuleLibrary::Slot<PdfModule> instance;
    return instance;
}
constexpr StaticText kUnavailable = u"Outils PDF indisponibles";
}  // namespace

PdfModule& PdfModule::instance() { return slot().get(QString::fromLatin1(kFileName), kEntryPoint, kUnavailable); }

PdfModule& PdfModule::open(const QString& path) {
    return ModuleLibrary::open<PdfModule>(path, kEntryPoint, kUnavailable);
}

void PdfModule::setBuiltIn(PdfModule* module) { slot().set(module); }
