// The materials client against the fake back end: the record's fallbacks, the list query, the
// multipart upload and the video link bodies, and the Base64 download with its refusals.
#include "features/course_materials/data/datasources/course_materials_remote_datasource.h"

#include "core/network/network_test_fixture.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

const QString kCourse = QStringLiteral("c1a2b3c4-d5e6-4f70-8192-a3b4c5d6e7f8");
const QString kSchool = QStringLiteral("7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9");

JsonObject object(const char* text) { return boost::json::parse(text).as_object(); }

class CourseMaterialsRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
    }

    static QMap<QString, QString> textParts(const RecordedRequest& r) {
        QMap<QString, QString> out;
        for (const auto& part : r.files)
            if (part.filename.isEmpty()) out.insert(part.name, QString::fromUtf8(part.content));
        return out;
    }

    FakeApiServer server;
    CourseMaterialsRemoteDataSource source;
    const QString materialsPath = QStringLiteral("/courses/") + kCourse + QStringLiteral("/materials");
};

TEST(CourseMaterialModelTest, FromJson_FallbacksOfTheRecord_AsTheListShowsThem) {
    struct Case {
        const char* json;
        CourseMaterialMediaType media;
        QString title;
        qint64 id;  // -1: derived from the uuid
        QString routeId;
    };
    const QString uuid = QStringLiteral("0b7a6f4e-2c1d-4e5f-9a8b-7c6d5e4f3a21");
    const Case cases[] = {
        {R"({"id": 4})", CourseMaterialMediaType::pdf, QStringLiteral("Ressource"), 4, QStringLiteral("4")},
        {R"({"id": "7", "media_type": "video", "title": 2024})", CourseMaterialMediaType::pdf,
         QStringLiteral("2024"), 7, QStringLiteral("7")},
        {R"({"id": 3.9, "media_type": "YouTube"})", CourseMaterialMediaType::pdf, QStringLiteral("Ressource"), 3,
         QStringLiteral("3")},
        {R"({"id": 5, "media_type": "youtube", "title": "Vidéo"})", CourseMaterialMediaType::youtube,
         QStringLiteral("Vidéo"), 5, QStringLiteral("5")},
        {R"({"id": " 0b7a6f4e-2c1d-4e5f-9a8b-7c6d5e4f3a21 "})", CourseMaterialMediaType::pdf,
         QStringLiteral("Ressource"), -1, uuid},
        {R"({"title": "Sans identifiant"})", CourseMaterialMediaType::pdf, QStringLiteral("Sans identifiant"), 0,
         QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const CourseMaterialModel m = CourseMaterialModel::fromJson(object(c.json));
        EXPECT_EQ(m.mediaType, c.media);
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.id, c.id < 0 ? JsonParse::derivedId(uuid) : c.id);
        if (c.id < 0) {
            EXPECT_GT(m.id, 0);
            EXPECT_EQ(m.uuid, uuid);
        }
        EXPECT_EQ(m.routeId(), c.routeId);
    }
}

TEST(CourseMaterialModelTest, CategoryFromApi_IsExactAndCaseSensitive) {
    EXPECT_EQ(CourseMaterialCategories::fromApi(QStringLiteral("exercise")), CourseMaterialCategory::exercise);
    EXPECT_EQ(CourseMaterialCategories::fromApi(QStringLiteral("Plan")), std::nullopt);
    EXPECT_EQ(CourseMaterialCategories::fromApi(std::nullopt), std::nullopt);
    EXPECT_EQ(CourseMaterialMediaTypes::fromApi(QStringLiteral("pdf ")), std::nullopt);
}

TEST_F(CourseMaterialsRemoteTest, GetMaterials_RecordedAnswer_SkipsNonObjectsAndKeepsOrder) {
    server.routeFixture(QStringLiteral("GET"), materialsPath, QStringLiteral("course_materials/materials_content.json"));

    const auto grouped = TestSupport::await(source.getMaterials(CourseMaterialCategory::content, kCourse, kSchool));

    ASSERT_EQ(grouped.global.size(), 2);
    EXPECT_EQ(grouped.global[0].fileName, QStringLiteral("chapitre1.pdf"));
    EXPECT_EQ(grouped.global[1].mediaType, CourseMaterialMediaType::youtube);
    ASSERT_EQ(grouped.school.size(), 1);
    EXPECT_EQ(grouped.school[0].fileName, std::nullopt);
    const auto r = server.last();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->query.value(QStringLiteral("category")), QStringLiteral("content"));
    EXPECT_EQ(r->query.value(QStringLiteral("degree_school_id")), kSchool);
}

TEST_F(CourseMaterialsRemoteTest, GetMaterials_NoSchoolAndNoSchoolKey_OnlyCategorySentAndEmptySchoolList) {
    server.onJson(QStringLiteral("GET"), materialsPath, R"({"success": true, "data": {"global": [{"id": 1}]}})");

    const auto grouped = TestSupport::await(source.getMaterials(CourseMaterialCategory::plan, kCourse, std::nullopt));

    EXPECT_EQ(grouped.global.size(), 1);
    EXPECT_TRUE(grouped.school.isEmpty());
    const auto r = server.last();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->query.keys(), QStringList{QStringLiteral("category")});
    EXPECT_EQ(r->query.value(QStringLiteral("category")), QStringLiteral("plan"));
}

TEST_F(CourseMaterialsRemoteTest, UploadPdf_Multipart_FilePartAndTextFields) {
    server.onJson(QStringLiteral("POST"), materialsPath, R"({"success": true, "data": {"id": 40, "title": "cours.pdf"}})",
                  201);
    const QByteArray bytes("%PDF-1.4 contenu");

    const auto created = TestSupport::await(source.uploadPdf(bytes, CourseMaterialCategory::exercise, kCourse,
                                                             QStringLiteral(" ") + kSchool, QStringLiteral("cours.pdf"),
                                                             QStringLiteral("  cours.pdf ")));

    EXPECT_EQ(created.id, 40);
    const auto r = server.last();
    ASSERT_TRUE(r);
    const RecordedFilePart* file = nullptr;
    for (const auto& part : r->files)
        if (part.name == QStringLiteral("file")) file = &part;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->filename, QStringLiteral("cours.pdf"));
    EXPECT_EQ(file->contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(file->content, bytes);
    const QMap<QString, QString> expected{{QStringLiteral("category"), QStringLiteral("exercise")},
                                          {QStringLiteral("media_type"), QStringLiteral("pdf")},
                                          {QStringLiteral("is_published"), QStringLiteral("1")},
                                          {QStringLiteral("title"), QStringLiteral("cours.pdf")},
                                          {QStringLiteral("degree_school_id"), kSchool}};
    EXPECT_EQ(textParts(*r), expected);
}

TEST_F(CourseMaterialsRemoteTest, UploadPdf_BlankTitleAndNoSchool_NeitherFieldSent) {
    server.onJson(QStringLiteral("POST"), materialsPath, R"({"success": true, "data": {"id": 41}})");

    TestSupport::await(source.uploadPdf("%PDF", CourseMaterialCategory::plan, kCourse, std::nullopt,
                                        QStringLiteral("a.pdf"), QStringLiteral("   ")));

    const auto parts = textParts(*server.last());
    EXPECT_FALSE(parts.contains(QStringLiteral("title")));
    EXPECT_FALSE(parts.contains(QStringLiteral("degree_school_id")));
    EXPECT_EQ(parts.value(QStringLiteral("category")), QStringLiteral("plan"));
}

TEST_F(CourseMaterialsRemoteTest, AddYoutubeLink_Body_AlwaysContentWithBooleanPublished) {
    server.onJson(QStringLiteral("POST"), materialsPath, R"({"success": true, "data": {"id": 50, "media_type": "youtube"}})");

    TestSupport::await(source.addYoutubeLink(kCourse, kSchool, QStringLiteral(" https://youtu.be/dQw4w9WgXcQ "),
                                             QStringLiteral("Cours filmé ")));
    TestSupport::await(
        source.addYoutubeLink(kCourse, std::nullopt, QStringLiteral("https://youtu.be/x"), QStringLiteral("   ")));

    const auto posts = server.requests(QStringLiteral("POST"), materialsPath);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(boost::json::parse(posts[0].body.toStdString()),
              boost::json::parse(R"({"category": "content", "media_type": "youtube",
                  "external_url": "https://youtu.be/dQw4w9WgXcQ", "is_published": true,
                  "title": "Cours filmé", "degree_school_id": "7e6d5c4b-3a29-4817-a6b5-c4d3e2f1a0b9"})"));
    EXPECT_EQ(boost::json::parse(posts[1].body.toStdString()),
              boost::json::parse(R"({"category": "content", "media_type": "youtube",
                  "external_url": "https://youtu.be/x", "is_published": true})"));
}

TEST_F(CourseMaterialsRemoteTest, Refusals_ServerMessageElseFixedText) {
    server.onJson(QStringLiteral("GET"), materialsPath, R"({"success": false})");
    server.onJson(QStringLiteral("POST"), materialsPath, R"({"success": false, "message": "Fichier trop volumineux"})");
    server.onJson(QStringLiteral("DELETE"), materialsPath + QStringLiteral("/9"), R"({"success": "true"})");

    EXPECT_EQ(failureOf(source.getMaterials(CourseMaterialCategory::plan, kCourse, std::nullopt)).message(),
              QStringLiteral("Erreur lors du chargement des matériels pédagogiques"));
    EXPECT_EQ(failureOf(source.uploadPdf("%PDF", CourseMaterialCategory::plan, kCourse, std::nullopt,
                                         QStringLiteral("a.pdf"), QStringLiteral("a.pdf"))).message(),
              QStringLiteral("Fichier trop volumineux"));
    EXPECT_EQ(failureOf(source.deleteMaterial(kCourse, QStringLiteral("9"))).message(),
              QStringLiteral("Erreur lors de la suppression"));
}

TEST_F(CourseMaterialsRemoteTest, DownloadPdf_Base64Answers_BytesOrFrenchRefusal) {
    const QByteArray pdf("%PDF-1.4\n1 0 obj\n");
    struct Case {
        QByteArray body;
        QString failure;  // empty: the PDF bytes come back
    };
    const Case cases[] = {
        {R"({"success": true, "data": {"content_base64": ")" + pdf.toBase64() + R"("}})", {}},
        {R"({"success": true, "data": {"content_base64": ""}})", QStringLiteral("Le contenu PDF est vide.")},
        {R"({"success": true, "data": {}})", QStringLiteral("Le contenu PDF est vide.")},
        {R"({"success": true, "data": {"content_base64": "pas du base64 !"}})", QStringLiteral("Le PDF reçu est invalide.")},
        {R"({"success": true, "data": {"content_base64": "===="}})", QStringLiteral("Le PDF reçu est invalide.")},
        {R"({"success": true, "data": "x"})", QStringLiteral("Impossible de charger le PDF")},
        {R"({"success": false, "message": "Ressource introuvable"})", QStringLiteral("Ressource introuvable")},
    };
    const QString path = materialsPath + QStringLiteral("/2d9c8b6a-4e3f-4071-9cad-9e8f7a6b5c43/download");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        server.onJson(QStringLiteral("GET"), path, c.body);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(TestSupport::await(source.downloadPdf(kCourse, QStringLiteral("2d9c8b6a-4e3f-4071-9cad-9e8f7a6b5c43"))),
                      pdf);
            EXPECT_EQ(server.last()->query.value(QStringLiteral("base64")), QStringLiteral("1"));
        } else {
            EXPECT_EQ(failureOf(source.downloadPdf(kCourse, QStringLiteral("2d9c8b6a-4e3f-4071-9cad-9e8f7a6b5c43"))).message(),
                      c.failure);
        }
    }
}

}  // namespace
