/*
 * Checks how a widget finds its holder: the one provided on its nearest ancestor wins over the
 * root one, which a factory makes at the first lookup and later lookups share.
 */
#include "core/state/cubit.h"
#include "core/state/scope.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {
class NameCubit : public Cubit<QString> {
public:
    explicit NameCubit(QString n) : Cubit<QString>(std::move(n)) {}
};
}  // namespace

TEST(Scope, Of_NearestProviderShadowsRoot) {
    int created = 0;
    // The factory counts into a local by reference, so it must not run once this test has
    // returned.
    Scope::provideRoot<NameCubit>([&] {
        ++created;
        return new NameCubit(QStringLiteral("root"));
    });
    QWidget top;
    auto* middle = new QWidget(&top);
    auto* leaf = new QWidget(middle);
    auto* sibling = new QWidget(&top);

    EXPECT_EQ(created, 0) << "root holders are created at their first lookup";
    EXPECT_EQ(Scope::of<NameCubit>(leaf)->state(), QStringLiteral("root"));
    EXPECT_EQ(created, 1);

    auto* local = new NameCubit(QStringLiteral("local"));
    local->setParent(middle);
    Scope::provide(middle, local);
    EXPECT_EQ(Scope::of<NameCubit>(leaf), local);
    // `sibling` hangs from `top` directly, so what `middle` provides is not on its way up.
    EXPECT_EQ(Scope::of<NameCubit>(sibling)->state(), QStringLiteral("root"));
    Scope::of<NameCubit>(sibling);
    EXPECT_EQ(created, 1) << "the root holder is created once";
}

TEST(Scope, Of_NothingProvided_Null) {
    QWidget w;
    EXPECT_EQ(Scope::of<NameCubit>(&w), nullptr);
}
