// What the HTTP client tests share: a fake back end made the cloud, a captured console, and the
// ApiException a request ends with.
#pragma once

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/log.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

class NetworkTest : public ::testing::Test {
protected:
    void TearDown() override { Log::setSink({}); }

    static void useCloud(const QString& baseUrl) {
        auto& service = ApiBaseUrlService::instance();
        service.resetForTests(baseUrl, QStringLiteral("veltraschool.example"));
        service.init();
    }

    void captureLog() {
        Log::setSink([this](Log::Level level, const QString& line) { m_log.append({level, line}); });
    }
    QStringList logLines() const {
        QStringList out;
        for (const auto& entry : m_log) out << entry.second;
        return out;
    }
    int loggedCount(const QString& fragment) const {
        int n = 0;
        for (const auto& entry : m_log) n += entry.second.contains(fragment) ? 1 : 0;
        return n;
    }

    QList<std::pair<Log::Level, QString>> m_log;
};

// The ApiException a task ends with; the test fails when the task succeeds or throws another type.
template <typename T>
ApiException failureOf(QCoro::Task<T>&& task) {
    try {
        TestSupport::await(std::move(task));
    } catch (const ApiException& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not an ApiException: " << e.what();
        return ApiException(QString::fromUtf8(e.what()));
    }
    ADD_FAILURE() << "the request succeeded";
    return ApiException(QStringLiteral("(aucune erreur)"));
}
