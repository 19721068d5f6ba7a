// The detail of an organised option: a header with a back button and the option's name, then the
// body that the maximum-points grid registers for an option. Until a body is registered, or when
// the organised option carries no option record, a card reads "Option indisponible".
//
// Children: "optionDetailBack", "optionDetailTitle", "optionDetailUnavailable".
#pragma once

#include "features/schools/data/models/option_degree_school_model.h"

#include <QWidget>

#include <functional>
#include <optional>

class OptionDetailContent : public QWidget {
    Q_OBJECT
public:
    using BodyFactory = std::function<QWidget*(const OptionModel& option, QWidget* parent)>;

    OptionDetailContent(OptionDegreeSchoolModel organised, std::function<void()> onBack, QWidget* parent = nullptr);

    // The body shown under the header for an option (the maximum-points view registers itself).
    static void setBodyFactory(BodyFactory factory);
    // "Title / ABBR" of the option's trimmed title and abbreviation, "Option" when both are empty.
    static QString optionDisplayName(const std::optional<OptionModel>& option);

private:
    OptionDegreeSchoolModel m_organised;
};
