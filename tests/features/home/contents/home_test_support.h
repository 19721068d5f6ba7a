// What the home content tests share: a fake back end made the cloud with a signed-in session, the
// light theme applied, the home hooks emptied, JSON helpers and a sample school.
#pragma once

#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "features/home/home_contents_feature.h"
#include "shell/home_content_hooks.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QLayout>
#include <QString>
#include <QWidget>

namespace HomeSample {

inline const QString kDegreeSchoolUuid = QStringLiteral("3f2b8c1e-5d4a-4e7b-9c1a-2b3c4d5e6f70");
inline const QString kSchoolYearUuid = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
inline const QString kTeacherUuid = QStringLiteral("0b7f6c2a-1d3e-4f5a-8b9c-0d1e2f3a4b5c");
inline const QString kStudentUuid = QStringLiteral("7d6c5b4a-3e2f-4a1b-9c8d-7e6f5a4b3c2d");

inline QByteArray envelope(const QByteArray& data) { return R"({"success":true,"message":"OK","data":)" + data + '}'; }
inline QByteArray refusal(const QByteArray& message) { return R"({"success":false,"message":")" + message + R"("})"; }

inline JsonObject obj(const QByteArray& text) {
    const auto parsed = JsonText::parse(text);
    if (!parsed || !parsed->is_object()) {
        ADD_FAILURE() << "bad JSON literal: " << text.toStdString();
        return {};
    }
    return parsed->get_object();
}

inline QByteArray schoolYear() {
    return envelope(R"({"id":3,"uuid":")" + kSchoolYearUuid.toUtf8() +
                    R"(","title":"2025-2026","start_date":"2025-09-01","end_date":"2026-06-30"})");
}

// A day of the week, in French, with its first letter capital ("Mardi").
inline QString dayTitle(const QDate& date) {
    static const char* const kNames[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    return QString::fromLatin1(kNames[date.dayOfWeek() - 1]);
}

// Shows `page` as a window `width` by `height` and lets its layouts settle.
inline void showAt(QWidget* page, int width, int height = 900) {
    page->resize(width, height);
    page->show();
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        if (page->layout()) page->layout()->activate();
    }
}

// The layout faults of `page`.
inline QStringList layoutProblems(QWidget* page) { return LayoutCheck::problems(page); }

}  // namespace HomeSample

class HomeContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
        AppTheme::apply(ThemeMode::light);
        HomeContentHooks::instance().reset();
        HomeContentsFeature::registerSchoolYearLoader();
        server.onJson(QStringLiteral("GET"), QStringLiteral("/school-years/current"), HomeSample::schoolYear());
    }
    void TearDown() override {
        HomeContentHooks::instance().reset();
        ApiContextIds::setCurrentSchoolYearLoader({});
    }

    // Makes `uuid` the working degree school of the app (a plain id when it is not a UUID).
    static void selectDegreeSchool(const QString& uuid, qint64 id = 7) {
        // Registering the root again would replace the holder the pages already follow.
        if (!Scope::of<DegreeSchoolCubit>(nullptr))
            Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        auto* cubit = Scope::of<DegreeSchoolCubit>(nullptr);
        DegreeSchoolModel ds;
        ds.id = id;
        if (!uuid.isEmpty()) ds.uuid = uuid;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(cubit->selectDegreeSchool(ds));
    }

    // The cached signed-in user the teacher scope reads.
    static void cacheUser(const QByteArray& json) { TokenStorage::saveUserData(HomeSample::obj(json)); }

    int count(const char* path) const { return server.count(QStringLiteral("GET"), QString::fromLatin1(path)); }

    FakeApiServer server;
};
