#pragma once

#include "domain/bundesland.h"
#include "domain/curriculum.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The curriculum plans of a state, read from the bundled assets once per run: every call for a state gets the
// same future, also when it has failed (a state without a plan file keeps failing without reading again).
class CurriculumRepository {
public:
    // Reads an asset by its key ("assets/lehrplan/bayern.json"); throws when there is none.
    using AssetReader = std::function<QString(const QString& key)>;

    explicit CurriculumRepository(AssetReader read = readBundledAsset);

    QFuture<QList<CurriculumPlan>> plansFor(Bundesland state);

    // "assets/lehrplan/" + the state's enum name + ".json"
    static QString assetFor(Bundesland state);
    // The asset from the program's resources, read anew on every call.
    static QString readBundledAsset(const QString& key);

private:
    AssetReader read_;
    std::mutex mutex_;
    std::map<Bundesland::Value, QFuture<QList<CurriculumPlan>>> plans_;
};

extern const state::Provider<std::shared_ptr<CurriculumRepository>> curriculumRepositoryProvider;
// The plans of a state; kept for the whole run.
extern const state::ProviderFamily<AsyncValue<QList<CurriculumPlan>>, Bundesland> curriculumPlansProvider;
