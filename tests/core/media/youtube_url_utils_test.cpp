/*
 * Checks how a video id is taken out of a link and how a preview address is built from it. One
 * parameterised test compares the extracted id with the expected one, and two tables feed it, one
 * of links that give an id and one of links that must give none. The preview tests then show that
 * a link without a video has no preview either.
 */
#include "core/media/youtube_url_utils.h"

#include <gtest/gtest.h>

namespace {

// One row of the tables; an empty `id` means that the link must be refused.
struct LinkCase {
    const char* link;
    std::optional<QString> id;
};

// Lets GoogleTest print the link when a row fails. It has to stay in the namespace of LinkCase to
// be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const LinkCase& c) { return os << c.link; }

class ExtractYoutubeVideoIdTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExtractYoutubeVideoIdTest, ExtractYoutubeVideoId_Link_GivesExpectedId) {
    // given a link, when its id is extracted, then it is the expected one (or none)
    const LinkCase& c = GetParam();
    // Compares optionals, so an id where none is expected fails just like a wrong one.
    EXPECT_EQ(extractYoutubeVideoId(QString::fromUtf8(c.link)), c.id);
}

// Has the shape that is accepted: 11 characters, each a letter, a digit, "-" or "_".
const std::optional<QString> id(QStringLiteral("dQw4w9WgXcQ"));
const std::optional<QString> none;

// The id may come from the path or from `v`, wherever `v` stands in the query, and further
// parameters are ignored. Scheme and host match in any case, and surrounding blanks and line ends
// are dropped. The "embed//x/live/" row shows that a marker deeper in the path still leads to the
// id.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ExtractYoutubeVideoIdTest,
    ::testing::Values(LinkCase{"https://youtu.be/dQw4w9WgXcQ", id}, LinkCase{"https://youtu.be/dQw4w9WgXcQ?t=42", id},
                      LinkCase{"https://www.youtube.com/watch?v=dQw4w9WgXcQ", id},
                      LinkCase{"http://youtube.com/watch?v=dQw4w9WgXcQ&list=PLx", id},
                      LinkCase{"https://m.youtube.com/watch?feature=share&v=dQw4w9WgXcQ", id},
                      LinkCase{"https://music.youtube.com/watch?v=dQw4w9WgXcQ", id},
                      LinkCase{"https://www.youtube.com/embed/dQw4w9WgXcQ", id},
                      LinkCase{"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?start=10", id},
                      LinkCase{"https://youtube-nocookie.com/embed/dQw4w9WgXcQ", id},
                      LinkCase{"https://www.youtube.com/shorts/ab_CD-12345", QStringLiteral("ab_CD-12345")},
                      LinkCase{"https://www.youtube.com/v/dQw4w9WgXcQ", id},
                      LinkCase{"https://www.youtube.com/live/dQw4w9WgXcQ?si=abc", id},
                      LinkCase{"https://www.youtube.com/embed//x/live/dQw4w9WgXcQ", id},
                      LinkCase{"  https://www.youtube.com/watch?v=dQw4w9WgXcQ \n", id},
                      LinkCase{"HTTPS://WWW.YOUTUBE.COM/watch?v=dQw4w9WgXcQ", id}));

// The host must match as a whole: "youtube.com" at the start of a longer name, or "youtu.be" at
// the end of one, is not enough. Length alone does not make an id either: "dQw4w9WgX%22Q" decodes
// to 9 + 1 + 1 = 11 characters, but one of them is a quotation mark. The 5 and 12 character ids
// fail on length, and "%C3%A9" is a single accented letter outside the allowed set.
INSTANTIATE_TEST_SUITE_P(Refused, ExtractYoutubeVideoIdTest,
                         ::testing::Values(LinkCase{"", none}, LinkCase{"   ", none}, LinkCase{"pas un lien", none},
                                           // other hosts, even with a "v" parameter or a look-alike name
                                           LinkCase{"https://evil.example/watch?v=dQw4w9WgXcQ", none},
                                           LinkCase{"https://youtube.com.evil.example/watch?v=dQw4w9WgXcQ", none},
                                           LinkCase{"https://notyoutu.be/dQw4w9WgXcQ", none},
                                           LinkCase{"https://youtu.be.evil.example/dQw4w9WgXcQ", none},
                                           LinkCase{"https://evil.example/embed/dQw4w9WgXcQ", none},
                                           // other schemes, or none
                                           LinkCase{"ftp://youtube.com/watch?v=dQw4w9WgXcQ", none},
                                           LinkCase{"javascript:alert(1)//www.youtube.com/watch?v=dQw4w9WgXcQ", none},
                                           LinkCase{"www.youtube.com/watch?v=dQw4w9WgXcQ", none},
                                           // no id
                                           LinkCase{"https://youtu.be/", none},
                                           LinkCase{"https://www.youtube.com/watch", none},
                                           LinkCase{"https://www.youtube.com/watch?v=", none},
                                           LinkCase{"https://www.youtube.com/embed/", none},
                                           LinkCase{"https://www.youtube.com/channel/UCabcdefghij", none},
                                           // ids of the wrong shape
                                           LinkCase{"https://www.youtube.com/watch?v=short", none},
                                           LinkCase{"https://www.youtube.com/watch?v=dQw4w9WgXcQx", none},
                                           LinkCase{"https://www.youtube.com/watch?v=dQw4w9WgX%22Q", none},
                                           LinkCase{"https://www.youtube.com/watch?v=dQw4w9W%20XcQ", none},
                                           LinkCase{"https://www.youtube.com/embed/dQw4w9WgXc%2F", none},
                                           LinkCase{"https://youtu.be/dQw4w9WgX%C3%A9", none}));

// The id is extracted from the short link and placed in the preview address, so the form of the
// original link does not show in the result.
TEST(YoutubeThumbnailUrl, Link_GivesPreviewAddressOrNone) {
    // given links with and without a video, when their preview is asked, then only videos have one
    EXPECT_EQ(youtubeThumbnailUrl(QStringLiteral("https://youtu.be/dQw4w9WgXcQ")),
              QStringLiteral("https://img.youtube.com/vi/dQw4w9WgXcQ/hqdefault.jpg"));
    // A missing link is valid input and gives no address, as a blank one does.
    EXPECT_EQ(youtubeThumbnailUrl(std::nullopt), std::nullopt);
    EXPECT_EQ(youtubeThumbnailUrl(QStringLiteral("  ")), std::nullopt);
    // Carries a well-formed id on a foreign host: the preview obeys the same host rule as the
    // extraction.
    EXPECT_EQ(youtubeThumbnailUrl(QStringLiteral("https://evil.example/watch?v=dQw4w9WgXcQ")), std::nullopt);
}

}  // namespace
