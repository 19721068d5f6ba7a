// The announcement record: ids, strict and tolerant fields, recipient labels and the summary line.
#include "features/communication/data/models/announcement_model.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kUuid = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// Neither this helper nor label() checks the parse result, so their texts must be valid JSON.
AnnouncementModel announcement(const QByteArray& text) { return AnnouncementModel::fromJson(*JsonText::parse(text)); }

QString label(const char* entry) {
    return AnnouncementModel::formatRecipientLabel(JsonText::parse(QByteArray(entry))->as_object());
}

// An announcement whose recipients are the given entries.
AnnouncementModel withRecipients(const QByteArray& entries, const QByteArray& extra = {}) {
    // The extra text is pasted in right after the closing bracket, so it must bring its own
    // leading comma.
    return announcement(R"({"id":1,"recipients":[)" + entries + "]" + extra + "}");
}

}  // namespace

TEST(AnnouncementModel, Ids_FromIdElseUuid) {
    // With no id, the numeric one is derived from the uuid, so the same uuid gives the same
    // number.
    EXPECT_EQ(announcement(R"({"uuid":")" + kUuid.toUtf8() + R"("})").id, JsonParse::derivedId(kUuid));
    const AnnouncementModel none = announcement("{}");
    // With neither id nor uuid the record is still accepted, with id 0 and no uuid.
    EXPECT_EQ(none.id, 0);
    EXPECT_FALSE(none.uuid);
    // A uuid field that holds no real uuid is ignored, and the one found in id takes its place. It
    // then supplies the numeric id and the route id as well.
    const AnnouncementModel fromId = announcement(R"({"uuid":"nope","id":")" + kUuid.toUtf8() + R"("})");
    EXPECT_EQ(fromId.uuid, kUuid);
    EXPECT_EQ(fromId.id, JsonParse::derivedId(kUuid));
    EXPECT_EQ(fromId.apiRouteId(), kUuid);
    // Without a uuid, the route falls back to the number written as text, while apiUuid() stays
    // empty.
    EXPECT_EQ(announcement(R"({"id":7})").apiRouteId(), QStringLiteral("7"));
    EXPECT_FALSE(announcement(R"({"id":7})").apiUuid());
}

TEST(AnnouncementModel, Fields_ReadAndWrittenInOrder) {
    const AnnouncementModel a = announcement(R"({"id":3,"title":"Réunion","content":"[{\"insert\":\"x\"}]",
        "parent_id":"2","degree_school_id":4,"sender_type":"App\\Models\\User","sender_id":null,
        "created_at":"2025-03-04T09:15:00Z","sender":{"name":"Dir"},"parent":{"id":2,"title":"Avant"},
        "replies_count":2.7,"replies":{"id":9},"recipients":[{"recipient_type":"App\\Models\\User"}]})");
    EXPECT_EQ(a.title, QStringLiteral("Réunion"));
    // Ids accept numbers sent as strings: "2" becomes 2.
    EXPECT_EQ(a.parentId, 2);
    EXPECT_FALSE(a.senderId);
    // A fractional count is cut, not rounded: 2.7 gives 2.
    EXPECT_EQ(a.repliesCount, 2);
    EXPECT_FALSE(a.replies);  // an object is not a list
    ASSERT_TRUE(a.parent);
    EXPECT_EQ(a.parent->title, QStringLiteral("Avant"));
    const JsonObject json = a.toJson();
    QStringList keys;
    // The key is a view with its own length and no guaranteed terminator, so the size has to be
    // passed on.
    for (const auto& item : json) keys << QString::fromUtf8(item.key().data(), qsizetype(item.key().size()));
    // The list comparison fixes the order of the keys as well as their presence. A field without a
    // value, such as updated_at here, is still written.
    EXPECT_EQ(keys, (QStringList{"id", "uuid", "title", "content", "parent_id", "degree_school_id", "sender_type",
                                 "sender_id", "created_at", "updated_at", "degree_school", "sender", "parent",
                                 "replies_count", "recipients_count", "replies", "recipients"}));
    // The parent is written through as a nested announcement, not reduced to its id.
    EXPECT_EQ(json.at("parent").as_object().at("title"), Json("Avant"));
    EXPECT_TRUE(json.at("replies").is_null());
    EXPECT_EQ(json.at("recipients").as_array().size(), 1u);
}

TEST(AnnouncementModel, MistypedStrictFields_Fail) {
    // A wrong type here fails the whole record. Counts are stricter than ids: "2" is refused for
    // replies_count though parent_id accepts it. For replies, a list with a non-object element
    // fails, while a value that is no list at all is tolerated, as the last check shows.
    for (const char* bad :
         {R"({"title":5})", R"({"content":{}})", R"({"degree_school":"x"})", R"({"sender":[1]})", R"({"parent":3})",
          R"({"replies_count":"2"})", R"({"recipients_count":true})", R"({"replies":[1]})", R"({"recipients":["x"]})"})
        EXPECT_THROW(announcement(bad), std::invalid_argument) << bad;
    EXPECT_NO_THROW(announcement(R"({"title":null,"sender":null,"replies":"x"})"));
}

TEST(AnnouncementModel, RecipientLabel_PerKind) {
    // A label is a kind word followed by a name, and the kind word stands alone when no usable
    // name is found; blank names count as missing. A class is composed in the order level, option,
    // title: "6e", "Sc", "A" gives "6e Sc A". The kind comes from recipient.type or from
    // recipient_type, so the unknown type "robot" still reads as "Personnel". An unknown kind
    // gives an empty label.
    const QList<std::pair<const char*, QString>> cases{
        {R"({"recipient_type":"App\\Models\\Student","recipient":{"name":" Amani "}})", "Élève Amani"},
        {R"({"recipient_type":"App\\Models\\Student","recipient":{"registration_number":123}})", "Élève 123"},
        {R"({"recipient_type":"App\\Models\\Student","recipient":{}})", "Élève"},
        {R"({"recipient":{"type":"class_room","title":"A","level":{"title":"6e"},"option":{"abbreviation":"Sc"}}})",
         "6e Sc A"},
        {R"({"recipient_type":"App\\Models\\ClassRoom","recipient":{}})", "Classe"},
        {R"({"recipient_type":"App\\Models\\Option"})", "Section"},
        {R"({"recipient":{"type":"option","title":" ","abbreviation":""}})", "Section"},
        {R"({"recipient":{"type":"option","abbreviation":"Péda"}})", "Section Péda"},
        {R"({"recipient_type":"App\\Models\\DegreeSchool","recipient":{"title":"Primaire"}})", "Programme Primaire"},
        {R"({"recipient_type":"App\\Models\\User","recipient":{"name":"Kasongo"}})", "Personnel Kasongo"},
        {R"({"recipient_type":"App\\Models\\User","recipient":{"type":"robot"}})", "Personnel"},
        {R"({"recipient_type":"App\\Models\\Parent"})", ""},
    };
    for (const auto& [entry, expected] : cases) EXPECT_EQ(label(entry), expected) << entry;
}

TEST(AnnouncementModel, Summary_ByNumberAndKindOfLabels) {
    const QByteArray a = R"({"recipient_type":"App\\Models\\Student","recipient":{"name":"A"}})";
    const QByteArray b = R"({"recipient_type":"App\\Models\\Student","recipient":{"name":"B"}})";
    const QByteArray c = R"({"recipient_type":"App\\Models\\Student","recipient":{"name":"C"}})";
    const QByteArray room = R"({"recipient_type":"App\\Models\\ClassRoom","recipient":{}})";
    const QByteArray user = R"({"recipient_type":"App\\Models\\User","recipient":{"name":"X"}})";
    // Has no label of its own, so it can be counted but not named.
    const QByteArray odd = R"({"recipient_type":"Other"})";
    // Yields the bare word "Élève"; mixed with named students it prevents the grouped "Élèves : …"
    // form.
    const QByteArray bare = R"({"recipient_type":"App\\Models\\Student","recipient":{}})";
    // Distinct labels decide the wording. Three named students are grouped: A and B are shown and
    // 3 − 2 = 1 remains. Two labels are joined with "et". Mixed kinds show the first two labels
    // and count the rest. Two identical classes collapse into one "Classe". With no label at all,
    // recipients_count wins over the list's length (5, not 2), then the length is used (3), and
    // with neither above zero the text is "Destinataires non précisés".
    const QList<std::pair<AnnouncementModel, QString>> cases{
        {announcement(R"({"recipients_count":12})"), "12 destinataire(s)"},
        {announcement(R"({"recipients_count":0})"), "Destinataires non précisés"},
        {announcement("{}"), "Destinataires non précisés"},
        {withRecipients(""), "Destinataires non précisés"},
        {withRecipients(odd + "," + odd, R"(,"recipients_count":5)"), "5 destinataire(s)"},
        {withRecipients(odd + "," + odd + "," + odd), "3 destinataire(s)"},
        {withRecipients(a + "," + b + "," + c), "Élèves : A, B et 1 autres"},
        {withRecipients(a + "," + b), "Élève A et Élève B"},
        {withRecipients(room + "," + a + "," + user), "Classe, Élève A et 1 autre(s)"},
        {withRecipients(bare + "," + a + "," + b), "Élève, Élève A et 1 autre(s)"},
        {withRecipients(room + "," + room), "Classe"},
    };
    for (const auto& [model, expected] : cases)
        EXPECT_EQ(model.recipientsSummary(), expected) << expected.toStdString();
    EXPECT_EQ(withRecipients(odd, R"(,"recipients_count":5)").recipientsFullList(), "5 destinataire(s)");
    // A repeated label is dropped and the first one keeps its place, so class, student, class
    // reads "Classe, Élève A".
    EXPECT_EQ(withRecipients(room + "," + a + "," + room).recipientsFullList(), "Classe, Élève A");
}

TEST(AnnouncementModel, FormattedDate_ParsedElseRawTrimmed) {
    EXPECT_EQ(announcement(R"({"created_at":"2025-03-04T09:15:00"})").formattedDate(), "04/03/2025");
    // A date that can't be parsed is shown trimmed instead of causing a failure, unlike the
    // mistyped fields above.
    EXPECT_EQ(announcement(R"({"created_at":" bientôt "})").formattedDate(), "bientôt");
    EXPECT_EQ(announcement(R"({"created_at":" bientôt "})").formattedDateTime(), "bientôt");
    EXPECT_EQ(announcement("{}").formattedDate(), "");
}
