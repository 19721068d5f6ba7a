// What the session does to services that other subsystems own (push messages, notifications,
// real-time channel, background timetable job). Each subsystem fills its slot at start-up; an
// empty slot does nothing. The calls below never fail their caller: a slot's failure is logged.
#pragma once

#include "core/network/ended_session.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>

class SessionHooks {
public:
    static SessionHooks& instance();

    // PushNotificationService.registerWithBackend
    std::function<QCoro::Task<>()> registerPushWithBackend;
    // PushNotificationService.deactivateOnLogout, given the session that ended when the stored
    // one is already gone (a sign-out tells the server after the session ended here)
    std::function<QCoro::Task<>(std::optional<EndedSession>)> deactivatePushOnLogout;
    // NotificationsController.refreshUnreadCount
    std::function<QCoro::Task<>()> refreshUnreadCount;
    // NotificationRealtimeService.start, given the user id
    std::function<QCoro::Task<>(QString userId)> startNotificationRealtime;
    // TimetableGenerationController.clear
    std::function<void()> clearTimetableGeneration;
    // ReverbService.subscribeUserChannel, given the user id: subscribes once to the user's private
    // channel, whose "school.registration.status" events then arrive through SessionEvents. Unlike
    // the slots above it is called directly and may throw: its caller logs its own line.
    std::function<QCoro::Task<>(QString userId)> subscribeUserChannel;
    // The first reads of the home page that need only the session token (the user's schools and
    // the sections of the one the flow will take, the current school year), started right after
    // a sign-in so that they travel beside the profile; the home then finds their answers.
    std::function<void()> warmUpHomeReads;

    static QCoro::Task<> registerPush();
    static QCoro::Task<> deactivatePush(std::optional<EndedSession> ended = std::nullopt);
    static QCoro::Task<> refreshUnread();
    static QCoro::Task<> startRealtime(QString userId);
    static void clearTimetableJob();
    static void warmUpHome();

    // Empties every slot (tests).
    void reset();
};
