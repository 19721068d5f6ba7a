#include "account_pages_fixture.h"

#include "support/layout_check.h"

#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/forgot_password_page.h"
#include "features/auth/presentation/pages/sign_in_matricule_page.h"
#include "features/auth/presentation/pages/sign_up_page.h"

#include <QDate>
#include <QLabel>

#include <functional>

namespace {

// Holds a function and not a page, because the list below is built before main, when no
// QApplication exists yet and no widget may be created.
struct LayoutCase {
    const char* name;
    // Opens the page in the state to look at.
    std::function<QWidget*(AccountPagesTest&)> open;
};
// Found by googletest through the argument's type, so a failing case is printed by its name and
// not as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

struct Widths {
    int width;
    int height;
};

class AccountPagesLayoutTest : public AccountPagesTest,
                               public ::testing::WithParamInterface<std::tuple<LayoutCase, Widths>> {};

// A password page moved to its code step.
template <typename Page>
QWidget* atCodeStep(AccountPagesTest& t, Page* page, const char* path) {
    // The answer has to be in place before the button is clicked, or the page would never reach
    // its code step.
    t.server.onJson(QStringLiteral("POST"), QString::fromLatin1(path), R"({"success":true})");
    t.open(page);
    QTest::mouseClick(t.find<CustomButton>(page, "sendCodeButton"), Qt::LeftButton);
    // An EXPECT, since a function that returns a page cannot use ASSERT. On a failure the page is
    // still returned and measured in its first step.
    EXPECT_TRUE(TestSupport::waitUntil([page] { return page->isCodeSent(); }));
    return page;
}

const QList<LayoutCase> kPages{
    {"sign_in", [](AccountPagesTest& t) -> QWidget* { return t.open(new SignInPage); }},
    {"matricule", [](AccountPagesTest& t) -> QWidget* { return t.open(new SignInMatriculePage); }},
    {"forgot_email",
     [](AccountPagesTest& t) -> QWidget* {
         return t.open(new ForgotPasswordPage(QStringLiteral("awa@ecole.example")));
     }},
    {"forgot_code",
     [](AccountPagesTest& t) -> QWidget* {
         // The two password pages ask for their code on different paths, so the path is passed in
         // with the page.
         return atCodeStep(t, new ForgotPasswordPage(QStringLiteral("awa@ecole.example")), "/forgot-password");
     }},
    {"change_request",
     [](AccountPagesTest& t) -> QWidget* {
         return t.open(new ChangePasswordPage(QStringLiteral("awa@ecole.example")));
     }},
    {"change_code",
     [](AccountPagesTest& t) -> QWidget* {
         return atCodeStep(t, new ChangePasswordPage(QStringLiteral("amani.kabongo@ecole.example")),
                           "/auth/change-password/send-code");
     }},
};

}  // namespace

TEST_P(AccountPagesLayoutTest, Page_AtEachWidth_NoTextCutAndNothingOverlaps) {
    const auto& [page, size] = GetParam();
    // The page is made only now, with the fixture set up and its navigator ready.
    QWidget* shown = page.open(*this);
    ASSERT_TRUE(shown);
    // Field messages take room too: show them all.
    for (auto* field : shown->findChildren<CustomTextField*>())
        if (field->isVisible()) field->setExternalError(QStringLiteral("Message du serveur pour ce champ."));

    // The window is measured, not the page alone, so the page is laid out inside its navigator as
    // in use.
    const QStringList problems = LayoutCheck::problemsAtWidth(&window, size.width, size.height);

    EXPECT_EQ(problems, QStringList()) << problems.join(u'\n').toStdString();
}

// Six pages by three sizes make 18 tests. The width alone tells the sizes apart in the names, as
// in sign_in_390, so a further size needs a width of its own or two tests would share a name.
INSTANTIATE_TEST_SUITE_P(Widths, AccountPagesLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kPages),
                                            ::testing::Values(Widths{390, 844}, Widths{800, 1024}, Widths{1280, 800})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param).width);
                         });

// One rights line on every account screen: the build's company name, never a shorter one.
TEST_F(AccountPagesTest, CopyrightLine_TheSameOnTheSignInMatriculeAndSignUpPages) {
    // The year is read when the test runs, so the expected text does not go stale.
    const QString expected = QStringLiteral("© %1 Veltra SCHOOL. Tous droits réservés.").arg(QDate::currentDate().year());
    // Functions again, so each page is built and pushed only when its turn comes.
    const QList<std::function<QWidget*()>> pages{[this] { return open(new SignInPage); },
                                                 [this] { return open(new SignInMatriculePage); },
                                                 [this] { return open(new SignUpPage); }};
    for (const auto& openPage : pages) {
        QWidget* page = openPage();
        // Searched inside the page just opened: the pages before it were never popped, and a
        // search from the window could find their line instead.
        auto* line = page->findChild<QLabel*>(QStringLiteral("copyrightText"));
        ASSERT_TRUE(line) << page->objectName().toStdString();
        EXPECT_EQ(line->text(), expected) << page->objectName().toStdString();
    }
}
