#include "core/utils/resource_bytes.h"

#include <QFile>
#include <QResource>

QByteArray ResourceBytes::read(const QString& path, QString* error) {
    if (path.startsWith(u':')) {
        // The data is part of the loaded library and stays where it is for the whole run.
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0) {
            return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return {};
    }
    return file.readAll();
}
