/*
 * Runs the load procedure against a real project file on disk, with injected factories that supply
 * fake builders in place of the real document builder. A load opens the project, creates a
 * context, asks the factory for the root builder and then runs the builders, children before the
 * ones waiting for them. The tests observe that path from outside: through the calls recorded by
 * the progress object, the captured log lines, the document's signals and the build counts of the
 * fakes. Log and progress accumulate over a test, so tests that load several times clear the log
 * before looking at its last line.
 */
#include "ProjectFixture.h"
#include "RecordingProgress.h"
#include "TestBuilders.h"

#include "Loading/Builders/Registry.h"
#include "Loading/Context.h"
#include "Loading/ErrorCodes.h"
#include "Loading/Loading.h"
#include "Loading/internal/LoadProcedure.h"

#include "Model/Document.h"
#include "Model/Dom/Patient.h"
#include "ProjectSchema/Patient.h"
#include "Utilities/SystemErrors.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Loading::Builders::Builder;
using LoadingTest::FakeBuilder;

namespace {

using Factory = Loading::internal::DocumentBuilderFactory;

// Gives each test its own project, document, progress recorder and log capture. The suite is also
// the base of the parameterised failure tests below, so a change to its set-up reaches those as
// well.
class LoadProcedure : public testing::Test
{
protected:
    void SetUp() override
    {
        project.commit();
        // The path is read at the moment of the signal, not afterwards, which lets a test tell
        // whether it was set before or after the signal. Connected without a receiver object, the
        // lambda runs directly in the emitting thread.
        QObject::connect(&document, &Model::Document::opening, [this] {
            documentEvents.push_back("opening, path '" + document.getPath().toStdString() + "'");
        });
        QObject::connect(&document, &Model::Document::opened, [this] {
            documentEvents.push_back("opened, path '" + document.getPath().toStdString() + "'");
        });
    }

    // Shorthand for loading the fixture's own project. Tests that need another path, document or
    // progress object call the internal function themselves.
    bool load(const Factory& factory) { return Loading::internal::load(project.path(), document, progress, factory); }

    // The lines of the load procedure itself.
    std::vector<std::string> loadingLines() const
    {
        std::vector<std::string> lines;
        for (const auto& message : log.messages()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It drops lines of other components, such as those that begin with
            // "BuildersRegistry: ", and keeps first and last line meaningful to the tests.
            if (message.rfind("Loading: ", 0) == 0)
                lines.push_back(message);
        }
        return lines;
    }

    LoadingTest::ProjectFixture project;
    Model::Document document;
    // Held by shared pointer because the load takes it that way; the fixture's reference keeps the
    // recorded calls readable after the load has returned.
    std::shared_ptr<LoadingTest::RecordingProgress> progress = std::make_shared<LoadingTest::RecordingProgress>();
    std::vector<std::string> documentEvents;
    TestSupport::LogCapture4cplus log;
};

// A document builder waiting for children with the given work sizes.
Factory rootWithChildren(std::vector<int> workSizes, std::vector<std::shared_ptr<FakeBuilder>>* children = nullptr,
                         std::weak_ptr<Builder>* root = nullptr)
{
    // Captures by value because the factory runs after this function has returned and its
    // parameters are gone. The two pointers are copied as pointers, so what they point to must
    // outlive the load.
    return [=](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        auto documentBuilder = FakeBuilder::create(context, 0);
        for (int workSize : workSizes) {
            auto child = FakeBuilder::create(context, workSize);
            documentBuilder->addBuilder(child, nullptr, nullptr);
            // Keeps the children alive beyond the load, so that a test can read their build counts
            // afterwards.
            if (children)
                children->push_back(child);
        }
        // Handed out as a weak pointer: a shared one would itself keep the builder alive and hide
        // whether the load released it.
        if (root)
            *root = documentBuilder;
        return std::shared_ptr<Builder>(documentBuilder);
    };
}

// The announced total is the sum of the work sizes plus one unit for each builder. Here that is 0
// + 5 + 100 = 105 for the work and 3 for the root and its two children, which gives 108.
TEST_F(LoadProcedure, AnnouncesOneUnitPerBuilderBeyondTheWorkSizes)
{
    std::weak_ptr<Builder> root;
    // The document builder counts no work of its own: work sizes 0, 5 and 100.
    ASSERT_TRUE(load(rootWithChildren({5, 100}, nullptr, &root)));

    // Compares the whole list of calls, so an additional, missing or reordered call fails the
    // test. The total has to be announced before the value is set to 0.
    EXPECT_EQ(progress->calls(), (std::vector<std::string>{"setValue(-1)", "setDescription(Reading the planning...)",
                                                           "setTotal(108)", "setValue(0)"}));
    EXPECT_EQ(progress->reportedUnits(), 3) << "one step per builder; these builders report nothing themselves";
    EXPECT_TRUE(root.expired()) << "the registry let the builders go";
    const auto lines = loadingLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "Loading: loading project '" + project.path().toStdString() + "' started.");
    EXPECT_EQ(lines.back(), "Loading: loading finished.");
    EXPECT_TRUE(log.contains("Loading: pending work size is 108"));
}

// The path is still empty when the opening signal arrives and is filled in by the time of the
// opened signal. Comparing the whole vector also rules out a repeated signal.
TEST_F(LoadProcedure, MarksTheDocumentOpeningThenSetsThePathThenOpensIt)
{
    ASSERT_TRUE(load(rootWithChildren({1})));
    EXPECT_EQ(documentEvents,
              (std::vector<std::string>{"opening, path ''", "opened, path '" + project.path().toStdString() + "'"}));
    EXPECT_TRUE(document.isOpened());
}

TEST_F(LoadProcedure, BuildsChildrenBeforeTheBuilderWaitingForThem)
{
    std::vector<std::shared_ptr<FakeBuilder>> children;
    // Atomic because builds may run on different threads, and the increments of the children must
    // not be lost.
    std::atomic<int> childrenBuilt{0};
    // Starts at -1 so that a root that never ran can be told from one that ran before any child
    // had been built, which would leave 0.
    std::atomic<int> rootSawChildren{-1};
    Factory factory = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        auto root = FakeBuilder::create(context);
        // The counters captured by reference live in the test body, which outlasts the load that
        // runs this function.
        root->onBuild = [&] {
            rootSawChildren = childrenBuilt.load();
            return true;
        };
        for (int index = 0; index < 12; ++index) {
            auto child = FakeBuilder::create(context, index);
            // Uses nothing but the counter, so nothing else is captured. A use of the loop index
            // or of the child in here would leave a dangling reference, since the build runs after
            // the iteration has ended.
            child->onBuild = [&] {
                ++childrenBuilt;
                return true;
            };
            root->addBuilder(child, nullptr, nullptr);
        }
        return std::shared_ptr<Builder>(root);
    };
    ASSERT_TRUE(load(factory));
    // All 12 children must have been counted when the root took its reading; 11 would mean that
    // the root started while a child was still outstanding.
    EXPECT_EQ(rootSawChildren.load(), 12);
}

// A QObject belongs to the thread that created it, and the item here is created inside a build.
// The load has to hand it to the document's thread, or its queued signals and events would be
// handled in the wrong one.
TEST_F(LoadProcedure, MovesBuiltObjectsToTheDocumentsThread)
{
    std::shared_ptr<Model::Item> built;
    Factory factory = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        auto builder = FakeBuilder::create(context);
        // Captures the builder as a raw pointer because the function is stored in that same
        // builder: a shared pointer would form a cycle and the builder would never be destroyed.
        // The build is called on the builder, so the pointer is valid then.
        builder->onBuild = [&built, raw = builder.get()] {
            built = std::make_shared<Model::Dom::Patient>(std::make_shared<vantorel::Patient>());
            // The result of adding the object becomes the result of the build, so a refused object
            // fails the load and with it the first assertion below.
            return raw->addObject(built);
        };
        return std::shared_ptr<Builder>(builder);
    };
    ASSERT_TRUE(load(factory));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->thread(), document.thread());
}

TEST_F(LoadProcedure, CancellationWhileBuildersRunStopsTheLoad)
{
    std::vector<std::shared_ptr<FakeBuilder>> children;
    // Set before the load starts, so the cancellation arises from within the load itself and needs
    // no second thread or timing.
    progress->cancelAfter(1);
    EXPECT_FALSE(load(rootWithChildren(std::vector<int>(20, 1), &children)));

    int built = 0;
    for (const auto& child : children)
        built += child->builds.load();
    EXPECT_EQ(built, 0) << "every task that ran saw the cancellation first";
    const auto lines = loadingLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Loading: loading stopped.");
    // The cancellation line comes directly before the final stop line. Together with the next
    // check, this keeps a load that the user canceled distinct in the log from one in which a
    // builder failed.
    EXPECT_EQ(lines[lines.size() - 2], "Loading: loading canceled.");
    EXPECT_EQ(log.find("Loading: loading failed in builder.").size(), 0u);
    EXPECT_EQ(progress->getErrorCode(), 0);
    EXPECT_FALSE(document.isOpened());
    // The opening signal has already gone out by the time the load is canceled, and no opened
    // signal follows it. Listeners must therefore not take the first for a promise of the second.
    EXPECT_EQ(documentEvents, (std::vector<std::string>{"opening, path ''"}));
}

// How a failing build task ends the load.
struct FailureCase
{
    // Serves both as the printed form of the case and as the suffix of the test name, so it has to
    // be unique and made of characters that GoogleTest accepts in names, without spaces or
    // hyphens.
    const char* name;
    std::function<bool()> build;
    // The last lines of the load procedure's log, in order; lines before them are not compared.
    std::vector<std::string> expectedLines;
    // Stays 0 for a build that just returns false, since no error code is set then; a build that
    // throws gives the internal error code.
    int expectedErrorCode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as a dump of its bytes.
void PrintTo(const FailureCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class FailingBuilder : public LoadProcedure, public testing::WithParamInterface<FailureCase>
{
};

// The root has three children: one that fails, one without dependencies and one that depends on
// the failing one. The load has to end although the last child and the root can never become
// ready.
TEST_P(FailingBuilder, StopsTheLoad)
{
    const FailureCase& scenario = GetParam();
    std::shared_ptr<FakeBuilder> failing, independent, waiting;
    Factory factory = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        auto root = FakeBuilder::create(context);
        failing = FakeBuilder::create(context, 10, "11111111-1111-4111-8111-111111111111");
        failing->onBuild = scenario.build;
        independent = FakeBuilder::create(context, 5);
        waiting = FakeBuilder::create(context);
        // Ties the waiting builder to the failing one by the identifier given to the latter above;
        // the two strings must stay equal, or the dependency would be missing and the load would
        // fail before any build.
        context->registry->requestDependency(waiting, "11111111-1111-4111-8111-111111111111", nullptr, nullptr);
        for (const auto& child : {failing, independent, waiting})
            root->addBuilder(child, nullptr, nullptr);
        return std::shared_ptr<Builder>(root);
    };
    EXPECT_FALSE(load(factory));

    const auto lines = loadingLines();
    // Guards the iterator arithmetic that follows: with fewer lines than expected it would step
    // before the beginning of the vector, which is undefined behaviour.
    ASSERT_GE(lines.size(), scenario.expectedLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - long(scenario.expectedLines.size()), lines.end()),
              scenario.expectedLines);
    EXPECT_EQ(progress->getErrorCode(), scenario.expectedErrorCode);
    // The same message is expected in all three cases, including the one whose error code is 0, so
    // a caller cannot rely on the code alone to notice a failure.
    EXPECT_EQ(progress->getErrorMessage(), QStringLiteral("The planning %1 cannot be read.").arg(project.path()))
        << "every failure has a cause for the user";
    EXPECT_EQ(waiting->builds.load(), 0) << "a builder waiting for the failed one never starts";
    EXPECT_FALSE(document.isOpened());
}

// The lambdas that only throw state their bool result explicitly; otherwise it would be deduced as
// void and they would not convert to the function type of the field. The thrown 42 is no
// std::exception and carries no text, hence the "unknown exception" in its expected line.
INSTANTIATE_TEST_SUITE_P(
    LoadProcedure, FailingBuilder,
    testing::Values(FailureCase{"BuildReturnsFalse",
                                [] { return false; },
                                {"Loading: loading failed in builder.", "Loading: loading stopped."},
                                0},
                    FailureCase{"BuildThrows",
                                []() -> bool { throw std::runtime_error("stored mesh is damaged"); },
                                {"Loading: exception thrown: stored mesh is damaged", "Loading: loading stopped."},
                                Loading::ErrorCodes::InternalError},
                    FailureCase{"BuildThrowsSomethingElse",
                                []() -> bool { throw 42; },
                                {"Loading: exception thrown: unknown exception", "Loading: loading stopped."},
                                Loading::ErrorCodes::InternalError}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(LoadProcedure, ExceptionLineIsLoggedAsAnError)
{
    Factory factory = [](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        auto builder = FakeBuilder::create(context);
        builder->onBuild = []() -> bool { throw std::runtime_error("x"); };
        return std::shared_ptr<Builder>(builder);
    };
    EXPECT_FALSE(load(factory));
    const auto lines = log.find("Loading: exception thrown: x");
    ASSERT_EQ(lines.size(), 1u);
    // The values are the log4cplus levels: 40000 is ERROR and 30000 is WARN. The cause is logged
    // as an error, while the closing line that the load stopped is a warning.
    EXPECT_EQ(lines.front().level, 40000);
    EXPECT_EQ(log.find("Loading: loading stopped.").front().level, 30000);
}

TEST_F(LoadProcedure, BuildersWaitingForEachOtherFailTheLoad)
{
    std::weak_ptr<Builder> root;
    Factory factory = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        auto documentBuilder = FakeBuilder::create(context);
        auto first = FakeBuilder::create(context, 0, "aaaaaaaa-0000-4000-8000-000000000001");
        auto second = FakeBuilder::create(context, 0, "aaaaaaaa-0000-4000-8000-000000000002");
        // Each of the two names the other's identifier, so both dependencies can be resolved and
        // yet neither builder can go first. This is what separates the case from a missing
        // dependency, which is caught earlier.
        context->registry->requestDependency(first, "aaaaaaaa-0000-4000-8000-000000000002", nullptr, nullptr);
        context->registry->requestDependency(second, "aaaaaaaa-0000-4000-8000-000000000001", nullptr, nullptr);
        documentBuilder->addBuilder(first, nullptr, nullptr);
        documentBuilder->addBuilder(second, nullptr, nullptr);
        root = documentBuilder;
        return std::shared_ptr<Builder>(documentBuilder);
    };
    EXPECT_FALSE(load(factory));
    const auto lines = loadingLines();
    ASSERT_GE(lines.size(), 2u);
    // The 3 counts the two builders in the cycle and the root, which waits for both. The load has
    // to notice that nothing is left to run instead of waiting forever.
    EXPECT_EQ(lines[lines.size() - 2], "Loading: builders never became ready: 3.");
    EXPECT_EQ(lines.back(), "Loading: loading stopped.");
    EXPECT_FALSE(document.isOpened());
    EXPECT_TRUE(root.expired()) << "the registry guard let the builders go";
}

TEST_F(LoadProcedure, CrucialMissingDependencyFailsBeforeAnyBuilderRuns)
{
    std::shared_ptr<FakeBuilder> builder;
    Factory factory = [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) {
        builder = FakeBuilder::create(context);
        // No builder in this test carries the requested identifier, so the dependency cannot be
        // met by any order of building.
        context->registry->requestDependency(builder, "bbbbbbbb-0000-4000-8000-000000000001", nullptr, nullptr);
        return std::shared_ptr<Builder>(builder);
    };
    EXPECT_FALSE(load(factory));
    EXPECT_TRUE(log.contains("BuildersRegistry: validation failed: "));
    EXPECT_EQ(loadingLines().back(), "Loading: pending builder has crucial missing dependencies.");
    EXPECT_EQ(builder->builds.load(), 0);
    // A failure that left no cause of its own still tells the user one.
    EXPECT_EQ(progress->calls(), (std::vector<std::string>{"setValue(-1)", "setDescription(Reading the planning...)",
                                                           "setErrorMessage(The planning " +
                                                               project.path().toStdString() + " cannot be read.)"}));
}

TEST_F(LoadProcedure, EarlyFailuresLeaveTheDocumentNotOpened)
{
    // A factory may fail in two ways, by returning null or by throwing, and each has its own log
    // line. Both loads use the same document, which must still not be opened after the second.
    EXPECT_FALSE(load([](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
        return std::shared_ptr<Builder>();
    }));
    EXPECT_EQ(loadingLines().back(), "Loading: cannot create DocumentBuilder.");
    EXPECT_FALSE(document.isOpened());

    // Without this, a second load that logged nothing would be judged by the last line of the
    // first.
    log.clear();
    EXPECT_FALSE(load(
        [](Model::Document&, const QString&, std::shared_ptr<Loading::Context> context) -> std::shared_ptr<Builder> {
            // The builder is created and dropped at once, so the exception arrives after the
            // context has already been used.
            FakeBuilder::create(context);
            throw std::runtime_error("document builder broke");
        }));
    EXPECT_EQ(loadingLines().back(), "Loading: exception thrown: document builder broke");
    EXPECT_EQ(progress->getErrorCode(), Loading::ErrorCodes::InternalError);
    EXPECT_FALSE(document.isOpened());
}

// Prepares one file system entry for each kind of obstacle and then loads them in turn. Every case
// checks two texts, the technical cause in the log and the sentence for the user, along with the
// error code.
TEST_F(LoadProcedure, AFileThatCannotBeOpenedAsAProjectIsLoggedWithItsCauseAndTellsTheUserWhy)
{
    const auto file = [&](const char* name) { return project.folder().file(name).string(); };
    std::filesystem::create_directory(file("folder.vantorel"));
    std::ofstream(file("empty.vantorel")).flush();
    // A load that simply opened the FIFO for reading would block until a writer came, so this case
    // would hang rather than fail if the file type were not examined first.
    ASSERT_EQ(0, ::mkfifo(file("fifo.vantorel").c_str(), 0600));
    {
        vek::EncryptionKey otherKey{};
        otherKey[0] = 1;
        // The store is a temporary that is destroyed at the end of the statement; what remains is
        // the file it created under a key of its own.
        vek::SQLite3FragmentStore(file("other-key.vantorel"), project.folder().path().string() + "/", otherKey,
                                  vek::SQLite3FragmentStore::OpenMode::CreateNew);
    }
    {
        // Bytes of no format at all, larger than the store's first pages.
        std::mt19937 random(300);
        // The generator has a fixed seed, so the 307200 bytes are the same in every run and a
        // failure can be repeated.
        std::string bytes(300 * 1024, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::ofstream(file("random.vantorel"), std::ios::binary) << bytes;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = file("socket.vantorel");
    // The address structure holds a short fixed array. Requiring the path to be strictly shorter
    // leaves room for the terminating zero that the copy below writes too.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the file system. Opening that entry as a file
    // fails with ENXIO, the error that the expected texts of this case are built from.
    ASSERT_EQ(0, ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address));

    // Longer than any name the file system keeps.
    const std::string longName = file((std::string(300, 'n') + ".vantorel").c_str());

    // Plannings with something beside them that the store does not open them with, as another user of a shared
    // folder may put it there.
    for (const char* name : {"linked.vantorel", "logged.vantorel"})
        std::filesystem::copy_file(project.path().toStdString(), file(name));
    // The link sits where SQLite would keep the shared memory file of the planning next to it. The
    // planning itself is an intact copy, so the refusal can come from the side file alone.
    std::filesystem::create_symlink(file("empty.vantorel"), file("linked.vantorel-shm"));
    std::ofstream(file("logged.vantorel-wal")) << "a log of another program";

    const struct
    {
        std::string path;
        // Only the beginning of the logged cause, compared as a prefix. Some entries stop at an
        // opening bracket or after a file name, which leaves the detail behind it unchecked.
        std::string cause;
        // What the user is told.
        std::string userCause;
        // The code that the shell chooses its headline by: the file cannot be opened now, or its content is unreadable.
        int code = Loading::Refused;
    } cases[] = {
        {file("missing.vantorel"), "the project file '" + file("missing.vantorel") + "' does not exist",
         "The file " + file("missing.vantorel") + " does not exist."},
        {"", "the project file name is empty", "No file was named."},
        {file("folder.vantorel"), "the project file '" + file("folder.vantorel") + "' is a directory",
         file("folder.vantorel") + " is a folder, not a planning file."},
        {file("fifo.vantorel"), "the project file '" + file("fifo.vantorel") + "' is no regular file",
         file("fifo.vantorel") + " is not a regular file."},
        {socketPath, "the project file '" + socketPath + "' cannot be read: No such device or address",
         "The file " + socketPath + " cannot be read: " + Utilities::describeSystemError(ENXIO).toStdString() + "."},
        {longName, "the project file '" + longName + "' cannot be read: File name too long",
         "The file " + longName + " cannot be read: " + Utilities::describeSystemError(ENAMETOOLONG).toStdString() +
             "."},
        {file("empty.vantorel"), "the project file '" + file("empty.vantorel") + "' is empty",
         "The file " + file("empty.vantorel") + " is empty.", Loading::InvalidData},
        {file("other-key.vantorel"),
         "'" + file("other-key.vantorel") + "' is not a project file or was locked with another key (",
         "The file " + file("other-key.vantorel") + " is not a planning file, or it was encrypted with another key.",
         Loading::InvalidData},
        {file("random.vantorel"),
         "'" + file("random.vantorel") + "' is not a project file or was locked with another key (",
         "The file " + file("random.vantorel") + " is not a planning file, or it was encrypted with another key.",
         Loading::InvalidData},
        {file("linked.vantorel"),
         "Failed to open database. Refused the side file '" + file("linked.vantorel-shm") +
             "' of the database: it is a link.",
         file("linked.vantorel-shm") + " beside the planning is a link, which could lead the planning's data into "
                                       "another file."},
        {file("logged.vantorel"), "Failed to open database. Refused the side file '" + file("logged.vantorel-wal"),
         file("logged.vantorel-wal") + " beside the planning is not a file that this program can use."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        log.clear();
        bool factoryCalled = false;
        // A new recorder for each case, so that an error code or message left by the case before
        // cannot satisfy the checks.
        const auto caseProgress = std::make_shared<LoadingTest::RecordingProgress>();
        EXPECT_FALSE(Loading::internal::load(QString::fromStdString(testCase.path), document, caseProgress,
                                             [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
                                                 factoryCalled = true;
                                                 return std::shared_ptr<Builder>();
                                             }));
        // A file that cannot be opened must be refused before the factory is asked, so no builder
        // ever sees a context without a project.
        EXPECT_FALSE(factoryCalled);
        const auto lines = loadingLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("Loading: cannot create loading context: " + testCase.cause, 0), 0u)
            << lines.back();
        EXPECT_EQ(caseProgress->getErrorCode(), testCase.code);
        EXPECT_EQ(caseProgress->getErrorMessage().toStdString(), testCase.userCause);
    }
    ::close(socket);
}

TEST_F(LoadProcedure, FileThatIsNoProjectFailsBeforeAnyBuilderExists)
{
    const QString path = QString::fromStdString(project.folder().file("garbage.vantorel").string());
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes, so the load finds the full 4096 of them on disk.
    garbage.close();

    bool factoryCalled = false;
    EXPECT_FALSE(Loading::internal::load(path, document, progress,
                                         [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
                                             factoryCalled = true;
                                             return std::shared_ptr<Builder>();
                                         }));
    EXPECT_FALSE(factoryCalled);
    const auto lines = loadingLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Loading: cannot create loading context: '" + path.toStdString() +
                                     "' is not a project file or was locked with another key (",
                                 0),
              0u)
        << lines.back();
    EXPECT_FALSE(document.isOpened());
}

// The store opens a planning at a path of at most 504 bytes, the 512 of the database library less its journal's
// "-journal": a planning at such a path, in nested folders, opens; one a byte longer is refused, the user told that its
// path is too long to open (not that it holds invalid data), before any builder exists.
TEST_F(LoadProcedure, APlanningAtAPathLongerThanTheStoreOpensIsRefusedForItsLength)
{
    EXPECT_EQ(vek::SQLite3FragmentStore::MaximumPathLength(), 504u);
    // The project copied to a path of that length, folders of 200 bytes leading to it.
    const auto copiedAt = [&](std::size_t length) {
        // The canonical path has its links resolved, so the length counted here is that of the
        // real location. Naming the subfolder after the length keeps the copies for 504 and 505
        // apart.
        std::string at = std::filesystem::canonical(project.folder().path()).string() + "/" + std::to_string(length);
        std::filesystem::create_directory(at);
        // Each round adds 201 bytes, a slash and a name of 200. The loop leaves between 50 and 250
        // bytes once it has run, so the file name stays within the 255 bytes that common file
        // systems allow. The subtraction is unsigned, so the starting folder must be shorter than
        // the wanted length.
        while (length - at.size() > 250) {
            at += "/" + std::string(200, 'd');
            std::filesystem::create_directory(at);
        }
        // Fills up to the exact length, with 1 for the slash and 9 for ".vantorel". With a
        // starting folder of 34 bytes and a length of 504, two rounds lead to 436 bytes; 58
        // letters then give 436 + 1 + 58 + 9 = 504.
        const std::string path = at + "/" + std::string(length - at.size() - 1 - 9, 'p') + ".vantorel";
        std::filesystem::copy_file(project.path().toStdString(), path);
        return path;
    };
    const std::string longest = copiedAt(504);
    ASSERT_EQ(longest.size(), 504u);
    EXPECT_TRUE(Loading::internal::load(QString::fromStdString(longest), document, progress, rootWithChildren({1})));
    EXPECT_TRUE(document.isOpened());

    const std::string tooLong = copiedAt(505);
    ASSERT_EQ(tooLong.size(), 505u);
    // A fresh document and recorder are needed, since the fixture's document was opened by the
    // load above and could no longer show that the refused one stays closed.
    Model::Document another;
    const auto refused = std::make_shared<LoadingTest::RecordingProgress>();
    bool factoryCalled = false;
    log.clear();
    EXPECT_FALSE(Loading::internal::load(QString::fromStdString(tooLong), another, refused,
                                         [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
                                             factoryCalled = true;
                                             return std::shared_ptr<Builder>();
                                         }));
    EXPECT_FALSE(factoryCalled);
    EXPECT_FALSE(another.isOpened());
    EXPECT_EQ(refused->getErrorCode(), Loading::Refused);
    EXPECT_EQ(refused->getErrorMessage().toStdString(),
              "The path of the file " + tooLong +
                  " is too long to open: it may be at most 504 bytes long. Move the planning to a folder with a "
                  "shorter path, or give it a shorter name.");
    const auto lines = loadingLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Loading: cannot create loading context: Failed to open database: its path is longer "
                                 "than 504 bytes.",
                                 0),
              0u)
        << lines.back();
}

// A missing progress object makes the load return false before it emits the opening signal or
// calls the factory, so the document shows no trace of the attempt.
TEST_F(LoadProcedure, NoProgressObjectLeavesTheDocumentAlone)
{
    bool factoryCalled = false;
    EXPECT_FALSE(Loading::internal::load(project.path(), document, nullptr,
                                         [&](Model::Document&, const QString&, std::shared_ptr<Loading::Context>) {
                                             factoryCalled = true;
                                             return std::shared_ptr<Builder>();
                                         }));
    EXPECT_FALSE(factoryCalled);
    EXPECT_TRUE(documentEvents.empty());
}

} // namespace
