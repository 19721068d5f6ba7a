/*
 * Reaches the camera module through one process-wide slot, which get() fills from the library's
 * file name and entry point and setBuiltIn() fills directly, while open() goes by an explicit path
 * and leaves the slot alone.
 */
#include "core/media/qr_camera_module.h"

#include "core/utils/module_library.h"
#include "core/utils/static_text.h"

namespace {
ModuleLibrary::Slot<QrCameraModule>& slot() {
    static ModuleLibrary::Slot<QrCameraModule> instance;
    return instance;
}
constexpr StaticText kUnavailable = u"Lecture des QR codes indisponible";
}  // namespace

QrCameraModule& QrCameraModule::instance() {
    return slot().get(QString::fromLatin1(kFileName), kEntryPoint, kUnavailable);
}

QrCameraModule& QrCameraModule::open(const QString& path) {
    return ModuleLibrary::open<QrCameraModule>(path, kEntryPoint, kUnavailable);
}

void QrCameraModule::setBuiltIn(QrCameraModule* module) { slot().set(module); }
