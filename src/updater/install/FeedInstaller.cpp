/*
 * Ties the feed check, the package download and the bundle installation into one installer. An
 * installation downloads asynchronously first, then verifies and installs as one job on the
 * blocking thread pool. That job works on copies and a shared cancel flag, not on the installer
 * object. The factory functions at the end gather the settings and pass on the first failure.
 */
#include "src/updater/install/FeedInstaller.h"

#include "base/BuildConfig.h"
#include "src/platform/BundlePath.h"
#include "src/updater/install/BundleInstall.h"
#include "src/updater/install/FeedCheck.h"
#include "src/updater/install/PackageDownload.h"
#include "src/updater/install/PackageSignature.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSysInfo>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace parlora::updater {
namespace {

class FeedInstaller final : public QObject, public UpdateInstaller
{
public:
    FeedInstaller(std::unique_ptr<FeedCheck> feed, QList<QSslCertificate> authorities, TransferLimits limits,
        InstallSteps steps, QString publicKey, QThreadPool &blocking)
        : m_feed(std::move(feed))
        , m_download(std::move(authorities), limits)
        , m_steps(std::move(steps))
        , m_publicKey(std::move(publicKey))
        , m_blocking(blocking)
    {
        // Replaces any `cancelled` the caller supplied. The lambda holds its own reference to the
        // flag, so copies of the steps can read it after the installer is gone.
        m_steps.cancelled = [cancelled = m_cancelled] { return cancelled->load(); };
    }

    // Takes effect where installBundle() polls the flag: after staging, after unpacking and during
    // the administrator step. Nothing resets it, so later installations by this installer stop as
    // well.
    void cancel() override { m_cancelled->store(true); }

    void check(Callback<std::optional<UpdateRecord>, QString> done) override { m_feed->check(std::move(done)); }

    // `done` is invoked from the pool's thread once the package has arrived, but from the
    // download's callback when the download fails.
    void install(const UpdateRecord &record, Callback<Done, QString> done) override
    {
        m_download.download(record,
            whenAlive(this, [this, record, done = std::move(done)](Result<QByteArray, QString> package) mutable {
                if (!package) {
                    done(err(std::move(package).error()));
                    return;
                }
                // Hashing and unpacking a package, and waiting on a password prompt, block.
                m_blocking.start([package = std::move(package).value(), record, steps = m_steps,
                                     publicKey = m_publicKey, done = std::move(done)] {
                    // Must precede installBundle(), which takes the package as verified. Both work
                    // on the same bytes in memory, so what is installed is what was checked.
                    if (auto verified = verifyPackage(package, record, publicKey); !verified) {
                        done(err(verified.error()));
                        return;
                    }
                    done(installBundle(record.bundlePath, package, steps));
                });
            }));
    }

private:
    std::unique_ptr<FeedCheck> m_feed;
    PackageDownload m_download;
    // Shared with the blocking work, which may outlive this installer.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    InstallSteps m_steps;
    QString m_publicKey;
    // Held by reference: the pool must outlive the installer.
    QThreadPool &m_blocking;
};

} // namespace

Result<UpdaterConfig, QString> builtInUpdaterConfig()
{
    // The build's constants are put in JSON form so that readUpdaterConfig() can reject them like
    // any other section.
    return readUpdaterConfig({ { QStringLiteral("endpoints"), QJsonArray { QString::fromUtf8(build::updateEndpoint) } },
        { QStringLiteral("pubkey"), QString::fromUtf8(build::updatePublicKey) },
        { QStringLiteral("requireSignedVersion"), build::updateRequireSignedVersion } });
}

Result<std::unique_ptr<UpdateInstaller>, QString> makeFeedInstaller(FeedInstallerSettings settings)
{
    // Copied first, because the configuration is moved into the feed check next.
    const QString publicKey = settings.config.pubkey;
    // Authorities and limits are copied here, not moved: the download below needs them too.
    auto feed = FeedCheck::make(
        std::move(settings.config), std::move(settings.program), settings.extraAuthorities, settings.limits);
    if (!feed)
        return err(std::move(feed).error());
    return std::unique_ptr<UpdateInstaller>(
        std::make_unique<FeedInstaller>(std::move(feed).value(), std::move(settings.extraAuthorities), settings.limits,
            std::move(settings.steps), publicKey, settings.blocking));
}

Result<std::unique_ptr<UpdateInstaller>, QString> makeBuiltInInstaller(
    const QString &executablePath, QThreadPool &blocking)
{
    auto config = builtInUpdaterConfig();
    if (!config)
        return err(std::move(config).error());
    auto bundle = platform::bundlePathOf(executablePath, QString::fromUtf8(build::bundleMarker));
    if (!bundle)
        return err(std::move(bundle).error());
    // On macOS kernelType() is "darwin"; filledIn() in the feed check can put such texts into the
    // endpoint URL.
    RunningProgram program { *SemVer::parse(QString::fromUtf8(build::version)), QSysInfo::kernelType(),
        QSysInfo::currentCpuArchitecture(), QStringLiteral("app"), std::move(bundle).value() };
    // Limits and steps keep their defaults, so this installer does the real swap and may ask for
    // administrator rights.
    return makeFeedInstaller({ std::move(config).value(), std::move(program),
        QSslCertificate::fromData(build::updateTestAuthority, QSsl::Pem), blocking });
}

} // namespace parlora::updater
