#include "features/classes/presentation/state/section_cubit.h"

#include "support/test_support.h"

#include "core/utils/json.h"
#include "core/utils/preferences.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

DegreeModel section(qint64 id, std::optional<QString> uuid, const QString& title) {
    DegreeModel d;
    d.id = id;
    d.uuid = std::move(uuid);
    d.title = title;
    return d;
}

// The section flow's restore rule over the stored keys: uuid, else id, else the only section.
std::optional<DegreeModel> restore(const SectionCubit& cubit, const QList<DegreeModel>& sections) {
    if (const auto uuid = cubit.getSelectedSectionUuid(); uuid && !uuid->isEmpty())
        for (const auto& s : sections)
            if (s.uuid == uuid) return s;
    if (const auto id = cubit.getSelectedSectionId())
        for (const auto& s : sections)
            if (s.id == *id) return s;
    if (sections.size() == 1) return sections.front();
    return std::nullopt;
}

}  // namespace

TEST(SectionCubit, SelectWithoutUuid_AfterOneWithUuid_LeavesOnlyTheNewId) {
    // Given: a section with a uuid was selected.
    SectionCubit cubit;
    QSignalSpy published(&cubit, &StateHolder::changed);
    const DegreeModel primaire =
        section(3, QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("Primaire"));
    const DegreeModel secondaire = section(4, std::nullopt, QStringLiteral("Secondaire"));
    TestSupport::await(cubit.selectSection(primaire));
    EXPECT_EQ(cubit.getSelectedSectionUuid(), primaire.uuid);

    // When: one without a uuid is selected.
    TestSupport::await(cubit.selectSection(secondaire));

    // Then: its id alone is stored, and a restore in a new run finds it by id.
    EXPECT_EQ(published.count(), 2);
    EXPECT_EQ(cubit.state(), secondaire);
    EXPECT_EQ(cubit.getSelectedSectionId(), 4);
    EXPECT_FALSE(cubit.getSelectedSectionUuid());
    SectionCubit nextRun;
    EXPECT_FALSE(nextRun.state());
    EXPECT_EQ(restore(nextRun, {primaire, secondaire}), secondaire);
}

TEST(SectionCubit, EmptyUuid_RemovesTheStoredOne) {
    SectionCubit cubit;
    TestSupport::await(
        cubit.selectSection(section(3, QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("A"))));
    TestSupport::await(cubit.selectSection(section(3, QString(), QStringLiteral("A"))));
    EXPECT_FALSE(cubit.getSelectedSectionUuid());
}

TEST(SectionCubit, Clear_RemovesBothKeysAndPublishesNone) {
    SectionCubit cubit;
    TestSupport::await(
        cubit.selectSection(section(3, QStringLiteral("11111111-1111-4111-8111-111111111111"), QStringLiteral("A"))));
    TestSupport::await(cubit.clearSection());
    EXPECT_FALSE(cubit.state());
    EXPECT_FALSE(cubit.getSelectedSectionId());
    EXPECT_FALSE(cubit.getSelectedSectionUuid());
}

TEST(SectionCubit, DerivedId_StoredWhole) {
    SectionCubit cubit;
    const qint64 large = (qint64(1) << 52) + 7;  // ids derived from UUIDs use 53 bits
    TestSupport::await(cubit.selectSection(section(large, std::nullopt, QStringLiteral("A"))));
    EXPECT_EQ(cubit.getSelectedSectionId(), large);
}
