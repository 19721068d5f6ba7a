// The replay of queued score writes carried over from older local databases, registered with
// the sync layer at start-up (the app itself never queues scores).
#pragma once

class EvaluationScoresSyncHandlers {
public:
    EvaluationScoresSyncHandlers() = delete;

    // "period_evaluation_scores.create|update|delete" and the same for "exam_evaluation_scores".
    static void registerAll();
};
