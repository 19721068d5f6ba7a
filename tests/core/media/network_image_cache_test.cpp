// The persistent picture cache against the fake server: one download per picture, then memory,
// then disk in a later run; a failed or non-picture answer is neither stored nor asked again at once.
#include "core/media/network_image_cache.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>

namespace {

// Width and height differ, so a size check on the decoded picture also catches swapped dimensions.
QByteArray pngBytes() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The cache is one instance shared by the whole process; what belongs to a single test is the
// server and the directory set in SetUp().
class NetworkImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache.setDirectory(TestSupport::tempDir() + QStringLiteral("/images"));
        // Neither branch sets a status, so the .html answer is refused for its content and not for
        // an HTTP error code.
        server.on(QStringLiteral("GET"), QStringLiteral("/thumbs/*"), [](const RecordedRequest& r) {
            FakeResponse response;
            if (r.relativePath.endsWith(QStringLiteral(".png"))) {
                response.body = pngBytes();
                response.contentType = QStringLiteral("image/png");
            } else {
                response.body = "<html>Not found</html>";
                response.contentType = QStringLiteral("text/html");
            }
            return response;
        });
    }

    QUrl url(const char* name) const { return QUrl(server.baseUrl() + QStringLiteral("/thumbs/") + QLatin1String(name)); }

    FakeApiServer server;
    NetworkImageCache& cache = NetworkImageCache::instance();
};

TEST_F(NetworkImageCacheTest, Image_FetchedOnce_ThenFromMemoryAndFromDiskInALaterRun) {
    const QUrl picture = url("a.png");
    // The spy is in place before the first request, so the signal cannot be missed.
    QSignalSpy loaded(&cache, &NetworkImageCache::imageLoaded);

    // A null image here means "not available yet": the call starts the download, and imageLoaded
    // tells when to ask again.
    EXPECT_TRUE(cache.image(picture).isNull());
    EXPECT_TRUE(cache.image(picture).isNull());  // already on its way: not asked twice
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded.count() == 1; }));

    EXPECT_EQ(cache.image(picture).size(), QSize(8, 4));
    EXPECT_TRUE(cache.isStored(picture));
    cache.clearMemory();
    EXPECT_EQ(cache.image(picture).size(), QSize(8, 4));  // straight from disk, no wait
    // Four image() calls, two before the answer, one from memory and one from disk, add up to a
    // single request.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/thumbs/a.png")), 1);
}

TEST_F(NetworkImageCacheTest, Image_AnswerIsNotAPicture_FailsAndIsNotAskedAgainAtOnce) {
    const QUrl page = url("b.html");
    QSignalSpy failed(&cache, &NetworkImageCache::imageFailed);

    EXPECT_TRUE(cache.image(page).isNull());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return failed.count() == 1; }));

    EXPECT_TRUE(cache.image(page).isNull());
    // Not pending right after the second call means that call started no new request, so the count
    // below can be read without waiting.
    EXPECT_FALSE(cache.isPending(page));
    EXPECT_FALSE(cache.isStored(page));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/thumbs/b.html")), 1);
}

TEST_F(NetworkImageCacheTest, Image_NotAnHttpUrl_NeverFetched) {
    // The counter belongs to the shared instance and may include downloads of earlier tests, so
    // only its change is checked.
    const int before = cache.downloads();
    EXPECT_TRUE(cache.image(QUrl(QStringLiteral("file:///etc/hostname"))).isNull());
    EXPECT_TRUE(cache.image(QUrl()).isNull());
    EXPECT_EQ(cache.downloads(), before);
}

}  // namespace
