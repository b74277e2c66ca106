/*
 * Finds the curriculum plans of a state by reading a bundled JSON asset on a pool thread and
 * decoding it there. One lock covers both the lookup in the map and the start of the read, so two
 * first calls at the same time cannot both read. The providers at the end share one repository and
 * turn its future into a value that views can watch.
 */
#include "data/repositories/curriculum_repository.h"

#include "data/repositories/live_stream.h"

#include <QFile>
#include <QPromise>
#include <QThreadPool>

#include <stdexcept>

using namespace Qt::StringLiterals;

CurriculumRepository::CurriculumRepository(AssetReader read) : read_(std::move(read)) {}

QString CurriculumRepository::assetFor(Bundesland state) { return u"assets/lehrplan/"_s + state.name() + u".json"_s; }

QString CurriculumRepository::readBundledAsset(const QString& key) {
    QFile file(u":/"_s + key);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Kein Lehrplan vorhanden: " + key.toStdString());
    return QString::fromUtf8(file.readAll());
}

QFuture<QList<CurriculumPlan>> CurriculumRepository::plansFor(Bundesland state) {
    std::lock_guard lock(mutex_);
    if (const auto it = plans_.find(state); it != plans_.end()) return it->second;

    // Read and decoded off the UI thread; the future is cached before it completes, so callers share one read.
    auto promise = std::make_shared<QPromise<QList<CurriculumPlan>>>();
    QFuture<QList<CurriculumPlan>> future = promise->future();
    promise->start();
    // The task holds its own copies of the promise, the reader and the key instead of `this`, so
    // it can still finish after the repository is gone.
    QThreadPool::globalInstance()->start([promise, read = read_, key = assetFor(state)] {
        try {
            promise->addResult(curriculumPlansFromJson(read(key)));
        } catch (...) {
            // A missing asset or undecodable JSON reaches the callers through the future; nothing
            // may be thrown out of a pool thread.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    plans_.emplace(state, future);
    return future;
}

const state::Provider<std::shared_ptr<CurriculumRepository>> curriculumRepositoryProvider{
    u"curriculumRepositoryProvider"_s, [](state::Ref&) { return std::make_shared<CurriculumRepository>(); }};

const state::ProviderFamily<AsyncValue<QList<CurriculumPlan>>, Bundesland> curriculumPlansProvider{
    u"curriculumPlansProvider"_s, [](state::Ref& ref, const Bundesland& state) {
        return repo::futureValue(ref, ref.watch(curriculumRepositoryProvider)->plansFor(state));
    }};
