#include "keychain_secure_store.h"

#include "secure_store_unavailable.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString serviceName = QStringLiteral("RUV CHAT");

struct DeleteLater {
    // The job resumes us from inside its own queued signal delivery, so it must not be
    // deleted right there.
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename JobType> std::unique_ptr<JobType, DeleteLater> makeJob(const QString &key) {
    std::unique_ptr<JobType, DeleteLater> job(new JobType(serviceName));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and completes when it has finished. The wait is set up before the start so
// that an early finish cannot be missed.
QCoro::Task<> run(QKeychain::Job *job) {
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await finished;
}

[[noreturn]] void fail(const QKeychain::Job &job, const QString &action) {
    const QString message = QStringLiteral("Falha no armazenamento seguro ao %1 \"%2\": %3 (%4).")
                                .arg(action, job.key(), job.errorString())
                                .arg(int(job.error()));
    // These two are what the library answers when it reaches no vault over D-Bus: no session
    // bus, or no Secret Service on it.
    if (job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::OtherError)
        throw SecureStoreUnavailable(message);
    throw StorageError(message);
}

} // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    const auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job, QStringLiteral("ler"));
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    const auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        fail(*job, QStringLiteral("gravar"));
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    const auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, QStringLiteral("apagar"));
}
