// The chat with the course tutor: the user's conversations about one course (history) and the
// open conversation. A question shows at once as the user's bubble, followed by "Prof IA
// réfléchit…" until the server returns the stored question and its answer.
//
//     auto* tab = new CourseProfAiTab(course, degreeSchoolApiId, parent);  // starts loading
//     tab->setInputs(otherCourse, otherSchool);  // starts again only when one of them changed
//
// `degreeSchoolId` (none allowed) is sent with every question. The tab carries no right of its
// own and resolves the course's UUID itself. From 900 px of window width the history stands
// left of the chat; narrower, it covers the chat while opened with "Historique".
#pragma once

#include "features/ai_tutor/data/models/ai_conversation_model.h"
#include "features/courses/data/models/course_model.h"

#include "core/utils/course_api_id.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class CircularSpinner;
class ElidingLabel;

class CourseProfAiTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 900;
    static constexpr int kHistoryWidth = 280;
    static constexpr int kFailureSnackMs = 5000;

    CourseProfAiTab(CourseModel course, std::optional<QString> degreeSchoolId, QWidget* parent = nullptr);

    void setInputs(const CourseModel& course, const std::optional<QString>& degreeSchoolId);

    const QList<AiConversationModel>& conversations() const { return m_conversations; }
    const std::optional<AiConversationModel>& selected() const { return m_selected; }
    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_sending; }
    const std::optional<QString>& error() const { return m_error; }

    QCoro::Task<> bootstrap();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isWide() const;
    void refresh();
    void rebuildHistory();
    void rebuildMessages();
    void scrollToBottom();
    void putFirst(const AiConversationModel& conversation);
    QCoro::Task<> selectConversation(AiConversationModel conversation);
    QCoro::Task<> startNewConversation();
    QCoro::Task<> send();
    QCoro::Task<> deleteConversation(AiConversationModel conversation);

    CourseModel m_course;
    std::optional<QString> m_degreeSchoolId;
    CourseApiId::Cache m_courseIdCache = std::make_shared<QHash<qint64, QString>>();
    std::optional<QString> m_courseApiId;
    QList<AiConversationModel> m_conversations;
    std::optional<AiConversationModel> m_selected;
    bool m_loading = true;
    bool m_sending = false;
    bool m_showHistory = false;
    std::optional<QString> m_error;
    int m_bootstrapCounter = 0;
    int m_selectCounter = 0;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_errorText = nullptr;
    QWidget* m_historyPanel = nullptr;
    QWidget* m_divider = nullptr;
    QWidget* m_chatPanel = nullptr;
    QPushButton* m_historyClose = nullptr;
    QVBoxLayout* m_historyList = nullptr;
    QToolButton* m_historyButton = nullptr;
    ElidingLabel* m_chatTitle = nullptr;
    QScrollArea* m_messagesScroll = nullptr;
    QWidget* m_messagesContent = nullptr;
    QVBoxLayout* m_messagesLayout = nullptr;
    QPlainTextEdit* m_input = nullptr;
    QToolButton* m_sendButton = nullptr;
    CircularSpinner* m_sendSpinner = nullptr;
};
