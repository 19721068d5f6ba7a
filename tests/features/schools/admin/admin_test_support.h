// The frame of the super administrator's page tests: the app talks to the fake back end with a
// session token, and a page under test is shown in a desktop-sized window.
#pragma once

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

class AdminPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-admin")));
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
        new QVBoxLayout(window.get());
    }
    void TearDown() override { window.reset(); }

    void host(QWidget* page, int width = 1280) {
        window->layout()->addWidget(page);
        window->resize(width, 900);
        window->show();
    }

    FakeApiServer server;
    std::unique_ptr<QWidget> window;
};

inline JsonObject parseObject(const QByteArray& body) {
    const auto parsed = JsonText::parse(body);
    return parsed && parsed->is_object() ? parsed->as_object() : JsonObject{};
}
