// The module data/geolocation.so: the system's position source (Qt Positioning) behind the host's
// geolocation plugin, opened at the first question about the position. It depends on Qt only.
#include "platform/plugins.h"

#include <qcoro/qcorosignal.h>

#include <QGeoPositionInfoSource>

#include <chrono>
#include <memory>

namespace {

class PositionSource : public GeolocationPlugin {
public:
    // The back ends (plugins, a bus service) are looked for here, at the first question.
    PositionSource() : m_source(QGeoPositionInfoSource::createDefaultSource(nullptr)) {}

    bool isServiceEnabled() const override { return m_source != nullptr; }

    GeoPermission checkPermission() const override {
        return m_source ? GeoPermission::whileInUse : GeoPermission::unableToDetermine;
    }

    QCoro::Task<GeoPermission> requestPermission() override { co_return checkPermission(); }

    QCoro::Task<std::optional<GeoPosition>> currentPosition(int timeoutMs) override {
        if (!m_source) co_return std::nullopt;
        QGeoPositionInfoSource* source = m_source.get();
        source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
        source->requestUpdate(timeoutMs);
        const auto info = co_await qCoro(source, &QGeoPositionInfoSource::positionUpdated,
                                         std::chrono::milliseconds(timeoutMs + 500));
        if (!info || !info->isValid()) co_return std::nullopt;
        GeoPosition pos;
        pos.latitude = info->coordinate().latitude();
        pos.longitude = info->coordinate().longitude();
        if (info->coordinate().type() == QGeoCoordinate::Coordinate3D) pos.altitude = info->coordinate().altitude();
        if (info->hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
            pos.accuracyMeters = info->attribute(QGeoPositionInfo::HorizontalAccuracy);
        co_return pos;
    }

private:
    std::unique_ptr<QGeoPositionInfoSource> m_source;
};

}  // namespace

// A new plugin, owned by the caller (the host deletes it before the application object).
extern "C" Q_DECL_EXPORT GeolocationPlugin* veltra_geolocation() { return new PositionSource; }
