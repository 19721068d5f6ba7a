// The load states the student's and the teacher's home share: the spinner, the error card whose
// "Réessayer" starts the load again, and the body the page builds, each replacing the last.
#include "home_test_support.h"

#include "features/home/presentation/widgets/home_load_state_area.h"

#include "core/widgets/loading_indicator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

TEST(HomeLoadStateArea, LoadingErrorRetryAndContent_EachReplacesTheLast) {
    QWidget window;
    auto* area = new HomeLoadStateArea(QStringLiteral("someHomeLoading"), &window);
    (new QVBoxLayout(&window))->addWidget(area);
    int retries = 0;
    int fills = 0;
    const HomeLoadStateArea::Fill fill = [&fills](QWidget* body, QVBoxLayout* column) {
        ++fills;
        auto* label = new QLabel(QStringLiteral("Contenu"), body);
        label->setObjectName(QStringLiteral("someContent"));
        column->addWidget(label);
    };
    HomeSample::showAt(&window, 800);

    // Loading: the spinner in its named box, nothing built.
    area->present(
        true, std::nullopt, [&retries] { ++retries; }, fill);
    EXPECT_EQ(area->body()->objectName(), QStringLiteral("someHomeLoading"));
    EXPECT_NE(area->findChild<LoadingIndicator*>(), nullptr);
    EXPECT_EQ(fills, 0);

    // Failed: the message and "Réessayer", which calls the retry; the spinner is gone.
    area->present(
        false, QStringLiteral("Connexion impossible"), [&retries] { ++retries; }, fill);
    EXPECT_EQ(area->findChild<LoadingIndicator*>(), nullptr);
    EXPECT_NE(area->findChild<QWidget*>(QStringLiteral("homeErrorCard")), nullptr);
    EXPECT_EQ(area->findChild<QLabel*>(QStringLiteral("homeErrorText"))->text(),
              QStringLiteral("Connexion impossible"));
    auto* retry = area->findChild<QPushButton*>(QStringLiteral("homeRetryButton"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Réessayer"));
    QApplication::processEvents();
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(fills, 0);

    // Loaded: the page's body alone.
    area->present(
        false, std::nullopt, [&retries] { ++retries; }, fill);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(area->findChild<QWidget*>(QStringLiteral("homeErrorCard")), nullptr);
    ASSERT_NE(area->findChild<QLabel*>(QStringLiteral("someContent")), nullptr);
    EXPECT_TRUE(area->findChild<QLabel*>(QStringLiteral("someContent"))->isVisibleTo(&window));
}
