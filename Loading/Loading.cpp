#include "Loading/Loading.h"

#include "Loading/Builders/Builder.h"
#include "Loading/Builders/DocumentBuilder.h"
#include "Loading/Builders/Registry.h"
#include "Loading/Context.h"
#include "Loading/ErrorCodes.h"
#include "Loading/internal/JournalRecovery.h"
#include "Loading/internal/LoadProcedure.h"
#include "Loading/internal/ProjectOpening.h"
#include "Loading/internal/RecoveryAdvice.h"
#include "Utilities/ThreadSanitizer.h"

#include "Core/IProgress.h"
#include "Core/Progress.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Item.h"
#include "Utilities/RunnableFunction.h"
#include "Utilities/ScopeGuard.h"
#include "VekUtility/OpenedFile.h"
#include "vek/revisions/SQLite3DerivedKeys.h"

#include <QDir>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

namespace Loading {

namespace {

const char* const kClassName = "Loading";

qint64 saturatingAdd(qint64 left, qint64 right)
{
    return left > std::numeric_limits<qint64>::max() - right ? std::numeric_limits<qint64>::max() : left + right;
}

// One build task per builder: each catches everything, since nothing above a pool task could.
class BuildTasks
{
public:
    BuildTasks(Model::Document& document, std::shared_ptr<Context> context)
        : m_document(document), m_context(std::move(context))
    {
        m_pool.setMaxThreadCount(QThread::idealThreadCount());
        m_start = [this](std::shared_ptr<Builders::Builder> builder) {
            m_pool.start(new Utilities::RunnableFunction([this, builder] { run(builder); }), 0);
        };
    }

    // Starts the ready builders and waits until every task has ended; true when none stopped or failed.
    bool runToEnd()
    {
        m_context->registry->processPendingBuilders(m_start);
        const bool finished = m_pool.waitForDone(-1);
        Utilities::takeHandOver(this);
        return finished && m_success.load();
    }

private:
    void run(const std::shared_ptr<Builders::Builder>& builder)
    {
        struct TaskEnd
        {
            ~TaskEnd() { Utilities::markHandOver(tasks); }
            BuildTasks* tasks;
        } end{this};
        try {
            m_context->progress->step();
            if (m_context->progress->isCanceled()) {
                stop();
                return;
            }
            if (!builder->build()) {
                stop();
                return;
            }
            QThread* documentThread = m_document.thread();
            for (const std::shared_ptr<Model::Item>& item : builder->getObjects())
                item->moveToThread(documentThread);
            m_context->registry->resolve(builder, m_start);
        } catch (const std::exception& error) {
            fail(error.what());
        } catch (...) {
            fail("unknown exception");
        }
    }

    void stop()
    {
        m_success.store(false);
        m_pool.clear();
        if (m_context->progress->isCanceled())
            LOGGER_WARN(kClassName, "loading canceled.");
        else
            LOGGER_WARN(kClassName, "loading failed in builder.");
    }

    void fail(const char* what) noexcept
    {
        try {
            m_context->progress->setErrorCode(ErrorCodes::InternalError);
            m_success.store(false);
            m_pool.clear();
            LOGGER_ERROR(kClassName, "exception thrown: " << what);
        } catch (...) {
            m_success.store(false);
        }
    }

    Model::Document& m_document;
    std::shared_ptr<Context> m_context;
    std::atomic<bool> m_success{true};
    Builders::Builder::Callback m_start;
    // Last: destroyed first, waiting for every task before anything they use goes.
    QThreadPool m_pool;
};

// Every failed opening says why (the messages of builders name no cause of their own), and names the copies that
// earlier builds kept beside the planning after its own cause: they may be all that is left of it.
void tellCause(const QString& path, const internal::FolderLook& look, Core::IProgress& progress,
               const QString& addition = QString())
{
    if (progress.isCanceled())
        return;
    QString cause = progress.getErrorMessage();
    // A refusal always says why itself; every other failure names at least the planning that was not read.
    if (cause.isEmpty() && progress.getErrorCode() != ErrorCodes::Refused)
        cause = QObject::tr("The planning %1 cannot be read.").arg(QDir::toNativeSeparators(path));
    if (!addition.isEmpty())
        cause += (cause.isEmpty() ? QString() : QStringLiteral(" ")) + addition;
    const QString named = look.describeKeptCopies();
    if (!named.isEmpty()) {
        LOGGER_WARN(kClassName, "copies kept by an earlier opening lie beside " << path << ": " << named);
        cause += QLatin1Char(' ') + named;
    }
    progress.setErrorMessage(cause);
}

int countPendingBuilders(Builders::Registry& registry)
{
    int count = 0;
    registry.iteratePendingBuilders([&count](std::shared_ptr<Builders::Builder>) { ++count; });
    return count;
}

// What the opening found in the file, for the document, and what it holds until the document is built.
struct OpenedFile
{
    std::shared_ptr<vek::SQLite3DerivedKeys> keys;
    std::shared_ptr<const vek::OpenedFile> sourceFile;
    QString headRevision;
    internal::Opening opening;
};

// From the opening of the store to the end of the build; false after a logged failure. Exceptions of the
// document builder, the registry and the pool pass to the caller after the registry guard has run.
bool openAndBuild(const QString& path, Model::Document& document, const std::shared_ptr<Core::IProgress>& progress,
                  const internal::DocumentBuilderFactory& createDocumentBuilder,
                  const internal::OpeningOptions& options, OpenedFile& o_opened)
{
    auto context = std::make_shared<Context>();
    context->progress = progress;
    // Known before the opening ends, also where it refuses: a build of the planning alone keys its copy with them.
    internal::OpeningOptions keyed = options;
    if (!keyed.keys)
        keyed.keys = std::make_shared<vek::SQLite3DerivedKeys>();
    o_opened.keys = keyed.keys;
    try {
        internal::openProject(path, *context, keyed, o_opened.opening);
    } catch (const std::exception& error) {
        LOGGER_WARN(kClassName, "cannot create loading context: " << error.what());
        return false;
    }
    o_opened.sourceFile = context->sourceFile;
    o_opened.headRevision = QString::fromStdString(context->projectLog->GetHead().GetId().ToString());
    Utilities::ScopeGuard registryGuard([registry = context->registry] { registry->clear(); });

    const std::shared_ptr<Builders::Builder> documentBuilder = createDocumentBuilder(document, path, context);
    if (!documentBuilder) {
        LOGGER_WARN(kClassName, "cannot create DocumentBuilder.");
        return false;
    }
    if (!context->registry->validatePendingBuilders()) {
        LOGGER_WARN(kClassName, "pending builder has crucial missing dependencies.");
        return false;
    }

    qint64 workSize = 0;
    context->registry->iteratePendingBuilders([&workSize](std::shared_ptr<Builders::Builder> builder) {
        workSize = saturatingAdd(workSize, saturatingAdd(std::max(0, builder->calculateWorkSize()), 1));
    });
    LOGGER_INFO(kClassName, "pending work size is " << workSize);
    progress->setTotal(workSize);
    progress->setValue(0);

    bool success = BuildTasks(document, context).runToEnd();
    if (success && !progress->isCanceled()) {
        // Builders waiting for each other never start; opening what was built without them would be a lie.
        const int neverReady = countPendingBuilders(*context->registry);
        if (neverReady > 0) {
            LOGGER_WARN(kClassName, "builders never became ready: " << neverReady << ".");
            success = false;
        }
    }
    if (!success || progress->isCanceled()) {
        LOGGER_WARN(kClassName, "loading stopped.");
        return false;
    }

    context->registry->clear();
    registryGuard.disarm();
    if (o_opened.opening.recovery)
        o_opened.opening.recovery->step(internal::RecoveryStep::Built);
    return true;
}

// The progress of a document built only to learn whether the planning opens: its own figures and cause, stopped
// with the opening's.
class ProbeProgress : public Core::Progress
{
public:
    explicit ProbeProgress(const Core::IProgress& opening) : Core::Progress(true), m_opening(opening) {}

    bool isCanceled() const override { return Core::Progress::isCanceled() || m_opening.isCanceled(); }

private:
    const Core::IProgress& m_opening;
};

// Whether the planning that the recovery copied opens without its journal: its document built from a copy of the
// planning alone, as an opening builds it, keyed with the opening's page keys; nothing where that copy cannot be made
// or the opening was cancelled.
std::optional<bool> opensWithoutJournal(const internal::JournalRecovery& recovery,
                                        const internal::DocumentBuilderFactory& createDocumentBuilder,
                                        std::shared_ptr<vek::SQLite3DerivedKeys> keys, const Core::IProgress& progress)
{
    const QString alone = recovery.copyPlanningAlone();
    if (alone.isEmpty())
        return std::nullopt;
    Model::Document probe;
    const auto probeProgress = std::make_shared<ProbeProgress>(progress);
    OpenedFile opened;
    internal::OpeningOptions options;
    options.keys = std::move(keys);
    bool built = false;
    try {
        built = openAndBuild(alone, probe, probeProgress, createDocumentBuilder, options, opened);
    } catch (const std::exception& error) {
        LOGGER_INFO(kClassName, "the planning alone does not build: " << error.what());
    }
    probe.setClosed();
    if (progress.isCanceled())
        return std::nullopt;
    LOGGER_INFO(kClassName, "without its journal the planning " << (built ? "opens" : "does not open"));
    return built;
}

} // namespace

namespace internal {

bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
          const DocumentBuilderFactory& createDocumentBuilder, const OpeningOptions& options)
{
    if (!progress) {
        LOGGER_WARN(kClassName, "cannot load project '" << path << "' without a progress object.");
        return false;
    }
    LOGGER_INFO(kClassName, "loading project '" << path << "' started.");
    progress->setValue(-1);
    progress->setDescription(QObject::tr("Reading the planning..."));
    document.setOpening();
    Utilities::ScopeGuard documentGuard([&document] { document.setOpened(false); });

    OpenedFile opened;
    bool built = false;
    try {
        built = openAndBuild(path, document, progress, createDocumentBuilder, options, opened);
    } catch (const std::exception& error) {
        LOGGER_ERROR(kClassName, "exception thrown: " << error.what());
        progress->setErrorCode(ErrorCodes::InternalError);
    } catch (...) {
        LOGGER_ERROR(kClassName, "exception thrown: unknown exception");
        progress->setErrorCode(ErrorCodes::InternalError);
    }
    QString note;
    QString buildFailure;
    if (built && opened.opening.recovery && !progress->isCanceled()) {
        QString error;
        built = opened.opening.recovery->replacePlanning(error, note);
        if (!built) {
            progress->setErrorCode(ErrorCodes::Refused);
            progress->setErrorMessage(error);
        }
    } else if (!built && opened.opening.recovery && !progress->isCanceled()) {
        // Refused by the recovery, or the journal rolled into a planning that opens and the build failed: then the
        // build's own code and cause say what failed, and the journal is not blamed. Either way, it is advised away
        // only where the planning opens without it.
        const RecoveryRefusal refusal = opened.opening.refusal.value_or(RecoveryRefusal::BuildFailed);
        const bool advisesMovingAway =
            refusal == RecoveryRefusal::NotThePlanningsJournal || refusal == RecoveryRefusal::BuildFailed;
        const std::optional<bool> opensAlone =
            advisesMovingAway
                ? opensWithoutJournal(*opened.opening.recovery, createDocumentBuilder, opened.keys, *progress)
                : std::nullopt;
        const QString cause = opened.opening.recovery->refuse(refusal, opensAlone);
        if (refusal == RecoveryRefusal::BuildFailed)
            buildFailure = cause;
        else
            progress->setErrorMessage(cause);
    }
    // The copies and the planning's lock go.
    opened.opening.recovery.reset();
    if (!built || progress->isCanceled()) {
        tellCause(path, opened.opening.look, *progress, buildFailure);
        return false;
    }
    if (!note.isEmpty())
        progress->setErrorMessage(note);

    documentGuard.disarm();
    document.setPath(path);
    document.setStoredRevision(opened.headRevision);
    document.setStoreKeys(opened.keys);
    document.setSourceFile(opened.sourceFile);
    document.setOpened(true);
    LOGGER_INFO(kClassName, "loading finished.");
    return true;
}

std::shared_ptr<Builders::Builder> createDocumentBuilder(Model::Document& document, const QString& path,
                                                         std::shared_ptr<Context> context)
{
    return Builders::DocumentBuilder::create(document, path, std::move(context));
}

} // namespace internal

bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress)
{
    return internal::load(path, document, std::move(progress), &internal::createDocumentBuilder);
}

} // namespace Loading
