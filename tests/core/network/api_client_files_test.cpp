// Downloads (getBytes, postBytes) and the multipart upload.
#include "network_test_fixture.h"

namespace {
// Starts with the `%PDF` mark that the download check looks for. Tests compare the whole array, so
// a lost final line break would show.
const QByteArray kPdf = "%PDF-1.7\n1 0 obj <<>> endobj\n%%EOF\n";

// The content type has its own argument; `headers` is for the others, such as Content-Disposition.
FakeResponse answer(int status, QByteArray body, QString contentType, QMap<QString, QString> headers = {}) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.headers = std::move(headers);
    return r;
}

// Each test gets its own server, and SetUp points the client at it before the body runs, so the
// tests can use bare paths such as `/file`.
class FilesTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    void serve(const QString& method, FakeResponse response) {
        // The handler holds its own copy of the response, because it runs after serve() has
        // returned, and it gives the same answer to each request.
        server.on(method, QStringLiteral("/file"), [response](const RecordedRequest&) { return response; });
    }
    FakeApiServer server;
};

struct BytesCase {
    // GoogleTest finds this friend by argument lookup and prints the case name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    int status;
    QByteArray body;
    const char* contentType;
    // Passed as the last argument of getBytes(). It also selects the default Accept header, as the
    // header tests below show.
    bool requirePdfMagic;
    const char* error;  // nullptr: the bytes come back unchanged
};

// FilesTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GetBytesTest : public FilesTest, public ::testing::WithParamInterface<BytesCase> {};
}  // namespace

TEST_P(GetBytesTest, GetBytes_Answer_BytesOrFrenchError) {
    const BytesCase& c = GetParam();
    serve(QStringLiteral("GET"), answer(c.status, c.body, QString::fromUtf8(c.contentType)));

    if (!c.error) {
        EXPECT_EQ(TestSupport::await(ApiClient().getBytes(QStringLiteral("/file"), {}, {}, c.requirePdfMagic)), c.body);
        return;
    }
    const ApiException error = failureOf(ApiClient().getBytes(QStringLiteral("/file"), {}, {}, c.requirePdfMagic));
    EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
    // The failure carries its text only, even for a 404 or 500 answer, so a caller of getBytes()
    // cannot branch on the status.
    EXPECT_EQ(error.statusCode(), std::nullopt);
    EXPECT_TRUE(error.errors().isEmpty());
}

// An empty body is reported first, whatever the status: 500 with no bytes gives the empty-file
// text. A JSON body gives its `message` or `error`, or a general text when it has neither, even
// with status 200. Plain text is shown as it stands, while HTML is replaced by a fixed sentence.
// Three bytes are too few to hold the `%PDF` mark and come back unchanged even when a PDF is
// required.
INSTANTIATE_TEST_SUITE_P(
    Answers, GetBytesTest,
    ::testing::Values(
        BytesCase{"pdf", 200, kPdf, "application/pdf", true, nullptr},
        BytesCase{"three_bytes", 200, "abc", "application/pdf", true, nullptr},
        BytesCase{"picture", 200, "\x89PNG\r\n\x1a\n....", "image/png", false, nullptr},
        BytesCase{"empty_ok", 200, "", "application/pdf", true, "Le fichier reçu est vide."},
        BytesCase{"empty_error", 500, "", "application/pdf", true, "Le fichier reçu est vide."},
        BytesCase{"json_error_200", 200, R"({"message":"Bulletin pas encore publié."})", "application/json", true,
                  "Bulletin pas encore publié."},
        BytesCase{"json_error_404", 404, R"({"error":"Élève inconnu."})", "application/json", true, "Élève inconnu."},
        BytesCase{"json_without_message", 200, R"({"success":false})", "application/json", true,
                  "Impossible de télécharger le fichier."},
        BytesCase{"html_200", 200, "<html><body>Connexion requise</body></html>", "text/html", true,
                  "Le serveur n'a pas renvoyé un PDF valide pour cette requête."},
        BytesCase{"text_instead_of_pdf", 200, "Quota dépassé", "text/plain", true, "Quota dépassé"},
        BytesCase{"picture_404", 404, "\x89PNG....", "image/png", false, "Erreur 404 lors du téléchargement."},
        BytesCase{"picture_404_text", 404, "Image introuvable", "text/plain", false, "Image introuvable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, GetBytes_Headers_PdfAcceptWithCallerHeadersOver) {
    serve(QStringLiteral("GET"), answer(200, kPdf, QStringLiteral("application/pdf")));
    const ApiClient api;

    TestSupport::await(api.getBytes(QStringLiteral("/file"), {{"term", 2}}, {{"X-Locale", "fr"}}));
    // Copied now, because last() will describe the second request once that one is sent.
    const RecordedRequest pdf = *server.last();
    TestSupport::await(api.getBytes(QStringLiteral("/file"), {}, {{"Accept", "image/webp"}}, false));

    EXPECT_EQ(pdf.header(QStringLiteral("Accept")), QStringLiteral("application/pdf, application/octet-stream, */*"));
    EXPECT_EQ(pdf.header(QStringLiteral("Content-Type")), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(pdf.header(QStringLiteral("X-Locale")), QStringLiteral("fr"));
    // The number 2 given as a query value travels as text.
    EXPECT_EQ(pdf.query.value(QStringLiteral("term")), QStringLiteral("2"));
    // A caller's Accept replaces the default list and is not added to it.
    EXPECT_EQ(server.last()->header(QStringLiteral("Accept")), QStringLiteral("image/webp"));
}

TEST_F(FilesTest, GetBytes_Accept_PicturesWhenNoPdfIsRequired) {
    serve(QStringLiteral("GET"), answer(200, "\x89PNG", QStringLiteral("image/png")));
    TestSupport::await(ApiClient().getBytes(QStringLiteral("/file"), {}, {}, false));
    // With no PDF required the default list puts picture types first and leaves application/pdf
    // out.
    EXPECT_EQ(server.last()->header(QStringLiteral("Accept")),
              QStringLiteral("image/png, image/jpeg, image/webp, image/*, application/octet-stream, */*"));
}

TEST_F(FilesTest, PostBytes_PdfWithHeaders_TypeAndNameRead) {
    serve(QStringLiteral("POST"), answer(200, kPdf, QStringLiteral(" application/pdf ; charset=binary"),
                                         {{QStringLiteral("Content-Disposition"),
                                           QStringLiteral("attachment; filename=\"bulletins 6e A.pdf\"")}}));

    const BinaryDownload download =
        TestSupport::await(ApiClient().postBytes(QStringLiteral("/file"), Json(JsonObject{{"class_id", "c-1"}})));

    EXPECT_EQ(download.bytes, kPdf);
    // The header had outer spaces and a charset parameter; only the bare type is kept, so callers
    // can compare it directly.
    EXPECT_EQ(download.contentType, QStringLiteral("application/pdf"));
    // Read from between the quotes, so the spaces inside the name survive.
    EXPECT_EQ(download.fileName, QStringLiteral("bulletins 6e A.pdf"));
    EXPECT_TRUE(download.isPdf());
    EXPECT_EQ(server.last()->header(QStringLiteral("Accept")),
              QStringLiteral("application/pdf, application/zip, application/octet-stream, */*"));
    // The body is compact JSON, with no spaces, and is compared byte for byte.
    EXPECT_EQ(server.last()->body, QByteArray(R"({"class_id":"c-1"})"));
}

TEST_F(FilesTest, PostBytes_ZipWithoutHeaders_AcceptedWithoutTypeOrName) {
    // The length is 4 signature bytes plus the 7 of `zipdata`. Neither a content type nor a file
    // name is given, so the download has to be accepted without them.
    FakeResponse zip = answer(200, QByteArray("PK\x03\x04zipdata", 11), QString());
    serve(QStringLiteral("POST"), zip);

    const BinaryDownload download =
        TestSupport::await(ApiClient().postBytes(QStringLiteral("/file"), Json(JsonObject{})));

    EXPECT_TRUE(download.bytes.startsWith("PK"));
    // A missing name is nullopt and not an empty string, so a caller can tell when to choose one
    // itself.
    EXPECT_EQ(download.fileName, std::nullopt);
    EXPECT_FALSE(download.isPdf());
}

// Has no content type, unlike BytesCase, because the test labels each of these bodies as JSON.
struct PostBytesErrorCase {
    friend void PrintTo(const PostBytesErrorCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    int status;
    QByteArray body;
    const char* message;
};

class PostBytesErrorTest : public FilesTest, public ::testing::WithParamInterface<PostBytesErrorCase> {};

TEST_P(PostBytesErrorTest, PostBytes_NotAFile_FrenchError) {
    const PostBytesErrorCase& c = GetParam();
    // The HTML body is labelled JSON too, so its refusal cannot depend on a text/html header.
    serve(QStringLiteral("POST"), answer(c.status, c.body, QStringLiteral("application/json")));
    EXPECT_EQ(failureOf(ApiClient().postBytes(QStringLiteral("/file"), Json(JsonObject{}))).message(),
              QString::fromUtf8(c.message));
}

// Here the status is looked at before the size, the reverse of getBytes(): 500 with no bytes gives
// the server error text, and only a successful empty answer gives the empty-file one. With 403 the
// server's own message is shown.
INSTANTIATE_TEST_SUITE_P(
    Answers, PostBytesErrorTest,
    ::testing::Values(PostBytesErrorCase{"empty", 200, "", "Le fichier reçu est vide."},
                      PostBytesErrorCase{"json_message", 200, R"({"message":"Aucun élève dans la classe."})",
                                         "Aucun élève dans la classe."},
                      PostBytesErrorCase{"html", 200, "<html>erreur</html>",
                                         "Le serveur n'a pas renvoyé un fichier valide pour cette requête."},
                      // failures of the status go through the usual status texts
                      PostBytesErrorCase{"server_error", 500, "", "Erreur serveur"},
                      PostBytesErrorCase{"forbidden_message", 403, R"({"message":"Réservé au comptable."})",
                                         "Réservé au comptable."}),
    [](const auto& info) { return std::string(info.param.name); });

struct DispositionCase {
    friend void PrintTo(const DispositionCase& c, std::ostream* out) { *out << c.header; }
    const char* header;
    // nullopt means that the header gives no name at all.
    std::optional<const char*> fileName;
};

class DispositionTest : public ::testing::TestWithParam<DispositionCase> {};

TEST_P(DispositionTest, FileNameFromContentDisposition_Header_Name) {
    const DispositionCase& c = GetParam();
    const auto name = ApiClient::fileNameFromContentDisposition(QString::fromUtf8(c.header));
    if (c.fileName)
        EXPECT_EQ(name, QString::fromUtf8(*c.fileName)) << c.header;
    else
        EXPECT_EQ(name, std::nullopt) << c.header;
}

// The `filename*` form wins wherever it stands and in any letter case, and its escapes are decoded
// as UTF-8: `%C3%A9t%C3%A9` becomes `été`. `%E9t%E9` is not valid UTF-8 and is returned undecoded.
// For the plain form, outer quotes and spaces are removed, an unquoted value ends at the
// semicolon, and a missing closing quote is tolerated.
INSTANTIATE_TEST_SUITE_P(
    Headers, DispositionTest,
    ::testing::Values(
        DispositionCase{"", std::nullopt}, DispositionCase{"attachment", std::nullopt},
        DispositionCase{"attachment; filename*=UTF-8''re%C3%A7u%20n%C2%B01.pdf; filename=\"recu.pdf\"", "reçu n°1.pdf"},
        DispositionCase{"attachment; filename=\"recu.pdf\"; FILENAME*=utf-8''%C3%A9t%C3%A9.pdf", "été.pdf"},
        DispositionCase{"attachment; filename*=UTF-8''%E9t%E9.pdf", "%E9t%E9.pdf"},
        DispositionCase{"inline;filename = \" emploi du temps.pdf \"", "emploi du temps.pdf"},
        DispositionCase{"attachment; filename=rapport.xlsx; size=10", "rapport.xlsx"},
        DispositionCase{"attachment; filename=\"sans fin.pdf", "sans fin.pdf"}));

TEST_F(FilesTest, UploadBytes_FileAndFields_SentAsMultipartForm) {
    // given
    server.onJson(QStringLiteral("POST"), QStringLiteral("/students/*/photo"),
                  R"({"success":true,"data":{"url":"x"}})");
    // The explicit length is needed because of the zero byte after `binary`: without it the array
    // would end after 14 of the 19 bytes, and the test would no longer show that binary content
    // passes whole.
    const QByteArray photo("\x89PNG\r\n\x1a\nbinary\0data", 19);

    // when a picture is sent with fields of every kind
    const ApiResponse response = TestSupport::await(ApiClient().uploadBytes(
        QStringLiteral("/students/s-1/photo"), photo, QStringLiteral("image/png"), QStringLiteral("photo élève.png"),
        JsonObject{{"primary", true}, {"archived", false}, {"note", nullptr}, {"rank", 3}, {"label", "Profil"}},
        QStringLiteral("photo")));

    // then
    EXPECT_TRUE(response.data.at("success").as_bool());
    const RecordedRequest request = *server.last();
    EXPECT_TRUE(
        request.header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/form-data; boundary=")));
    EXPECT_EQ(request.header(QStringLiteral("Accept")), QStringLiteral("application/json"));
    // Keyed by name, so the test does not depend on the order of the parts. The server records the
    // plain fields in the same list as the picture.
    QMap<QString, RecordedFilePart> parts;
    for (const auto& part : request.files) parts.insert(part.name, part);
    ASSERT_TRUE(parts.contains(QStringLiteral("photo")));
    EXPECT_EQ(parts[QStringLiteral("photo")].content, photo);
    EXPECT_EQ(parts[QStringLiteral("photo")].filename, QStringLiteral("photo élève.png"));
    EXPECT_EQ(parts[QStringLiteral("photo")].contentType, QStringLiteral("image/png"));
    // Booleans are sent as 1 and 0, not as the words true and false.
    EXPECT_EQ(parts[QStringLiteral("primary")].content, QByteArray("1"));
    EXPECT_EQ(parts[QStringLiteral("archived")].content, QByteArray("0"));
    // Needed beside the next check: looking up a missing key in a QMap gives an empty part, whose
    // content would also compare equal. A null field must be sent as an empty part and not left
    // out.
    EXPECT_TRUE(parts.contains(QStringLiteral("note")));
    EXPECT_EQ(parts[QStringLiteral("note")].content, QByteArray());
    EXPECT_EQ(parts[QStringLiteral("rank")].content, QByteArray("3"));
    EXPECT_EQ(parts[QStringLiteral("label")].content, QByteArray("Profil"));
}

// The file name closes its own quotes, breaks the line and then spells out a header for a field
// called `admin`. Written into the form unchanged, it would be read as more than a name.
TEST_F(FilesTest, UploadBytes_NameWithQuotesAndLineBreaks_CannotForgeParts) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/imports"), R"({"success":true})");

    TestSupport::await(
        ApiClient().uploadBytes(QStringLiteral("/imports"), "a;b\n", QStringLiteral("text/csv"),
                                QStringLiteral("x.csv\"\r\nContent-Disposition: form-data; name=\"admin")));

    const auto files = server.last()->files;
    // Stops the test here if the count differs, since the lines below index the first part.
    ASSERT_EQ(files.size(), 1);
    // No field name was passed, so this is the default one, and not the `admin` spelled out in the
    // file name.
    EXPECT_EQ(files[0].name, QStringLiteral("file"));
    EXPECT_FALSE(files[0].filename.contains(u'\n'));
    // The cleaning applies to the name only: the line break inside the content has to arrive.
    EXPECT_EQ(files[0].content, QByteArray("a;b\n"));
}
