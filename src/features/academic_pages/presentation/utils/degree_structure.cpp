/*
 * Starts both requests for a degree, then gathers their answers into one value.
 */
#include "features/academic_pages/presentation/utils/degree_structure.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/data/datasources/options_remote_datasource.h"

QCoro::Task<DegreeStructure> DegreeStructure::load(QString degreeId, std::optional<QString> levelRelations) {
    const LevelsRemoteDataSource levelsRemote;
    const OptionsRemoteDataSource optionsRemote;
    // A QCoro task begins running when it is called, so both requests are under way before the
    // first co_await below.
    QCoro::Task<QList<LevelModel>> levelsTask = levelsRemote.getLevelsByDegree(degreeId, levelRelations);
    QCoro::Task<QList<OptionModel>> optionsTask = optionsRemote.getOptionsByDegree(degreeId);
    DegreeStructure structure;
    structure.levels = co_await std::move(levelsTask);
    structure.options = co_await std::move(optionsTask);
    co_return structure;
}
