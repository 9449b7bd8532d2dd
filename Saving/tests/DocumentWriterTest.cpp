/*
 * Checks what a save does for the document as a whole: which writers it sets up, when it refuses
 * to start and what it adds to the case. Each test builds a PlanningFixture, opens a save context
 * on its project and hands the document, the path and the context to DocumentWriter::create, which
 * gives nothing back after a cancellation or without a planning. The outcome is read from the
 * writer list, the log, the document's history and the context's fragment index. The two death
 * tests cover conditions that end the process.
 */
#include "PlanningFixture.h"

#include "Saving/Writers/DocumentWriter.h"

#include "Model/Dom/Implant.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/Deserializer.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "testsupport/LogCapture4cplus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace SavingTest;
using Saving::Writers::DocumentWriter;
using History = std::vector<vantorel::ModificationHistory::ProductInfo>;

// An implant of a class of its own: only exact classes have writers.
class SpecialImplant : public Model::Dom::Implant
{
    Q_OBJECT

public:
    using Model::Dom::Implant::Implant;
};

// The default edition is the one in thisProduct(), so an entry made here differs from the current
// product only in what the arguments change.
vantorel::ModificationHistory::ProductInfo product(const vantorel::Version& version, const std::string& language,
                                                   vantorel::ProductType type = vantorel::ProductType::EditionHotel)
{
    vantorel::ModificationHistory::ProductInfo info;
    info.ProductType = type;
    info.Version = version;
    info.Language = language;
    return info;
}

// Reads the case from the fragment stored through the save context, so the result shows what was
// written and not what the document holds in memory.
vantorel::Case readCase(const Saving::Context& context)
{
    std::istringstream document(readNewFragment(context, "Case"));
    vantorel::io::Deserializer reader(document, "Case", vantorel::GetProjectSchemaVersion());
    vantorel::Case read;
    Process(reader, read);
    return read;
}

TEST(DocumentWriter, CreatesAWriterForThePlanningAndEveryObjectOfAWriterClass)
{
    PlanningFixture planning;
    // A copy of the implant's data under its own id keeps the added item apart from the fixture's
    // implant.
    auto data = std::make_shared<vantorel::Implant>(planning.implant->getData());
    data->Id = idNumber(98);
    planning.document.getIndex().add(std::make_shared<SpecialImplant>(data));

    const auto writer = DocumentWriter::create(planning.document, planning.project.path(), planning.project.open());
    ASSERT_TRUE(writer);
    EXPECT_EQ(6u, writer->getWriters().size())
        << "planning, patient, space, implant, graft and scan; no special implant";
}

TEST(DocumentWriter, CancellationWhileCreatingWritersFailsTheCreation)
{
    PlanningFixture planning;
    auto progress = std::make_shared<ScriptedProgress>();
    progress->setCanceled(true);
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(DocumentWriter::create(planning.document, planning.project.path(), planning.project.open(progress)));
    EXPECT_TRUE(log.contains("DocumentWriter: initialization canceled."));
}

TEST(DocumentWriter, ADocumentWithoutPlanningHasNothingToSave)
{
    PlanningFixture planning;
    planning.document.setPlanning(nullptr);
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(DocumentWriter::create(planning.document, planning.project.path(), planning.project.open()));
    EXPECT_TRUE(log.contains("DocumentWriter: document has no planning"));
}

TEST(DocumentWriter, AddsThisProgramToTheHistoryUnlessItWroteLast)
{
    const auto current = thisProduct();
    struct Case
    {
        const char* what;
        History stored;
        bool appends;
    };
    // Only the last record decides. Where a record must be appended, the history is empty or ends
    // with one that differs in version, language or edition. The last case does hold the current
    // product, but in first place, so its two records must become three.
    const Case cases[] = {
        {"this program wrote last", {product(vantorel::Version(1, 0, 0, 0), "English"), current}, false},
        {"no history", {}, true},
        {"another version", {product(vantorel::Version(2, 1, 0, 9), "English")}, true},
        {"another language", {product(vantorel::Version(2, 2, 0, 115), "German")}, true},
        {"another edition",
         {product(vantorel::Version(2, 2, 0, 115), "English", vantorel::ProductType::EditionGolf)},
         true},
        {"this program before another", {current, product(vantorel::Version(3, 0, 0, 0), "English")}, true},
    };
    for (const Case& c : cases) {
        // Writing can change the document's history, so every case starts from a new fixture.
        PlanningFixture planning(c.stored);
        const auto context = planning.project.open();
        ASSERT_TRUE(DocumentWriter::create(planning.document, planning.project.path(), context)->write()) << c.what;

        const History& history = planning.document.getCaseData().ModificationHistory.HistoryItems;
        ASSERT_EQ(c.stored.size() + (c.appends ? 1 : 0), history.size()) << c.what;
        EXPECT_EQ(current, history.back()) << c.what;
        // Equal content gets an equal fragment id, so the id of the case changes exactly when a
        // record was appended.
        const bool rewritten =
            context->fragmentIndex->GetFragmentIdByName("Case") != planning.storedIndex().GetFragmentIdByName("Case");
        EXPECT_EQ(c.appends, rewritten) << c.what;
        EXPECT_EQ(history.size(), readCase(*context).ModificationHistory.HistoryItems.size()) << c.what;
        EXPECT_EQ(planning.storedIndex().GetFragmentIdByName("CompatibilityInformation"),
                  context->fragmentIndex->GetFragmentIdByName("CompatibilityInformation"))
            << "always rewritten, to the same content";
    }
}

using DocumentWriterDeathTest = testing::Test;

TEST_F(DocumentWriterDeathTest, AnEmptyTargetPathAborts)
{
    EXPECT_DEATH(
        {
            PlanningFixture planning;
            DocumentWriter::create(planning.document, QString(), planning.project.open());
        },
        "DocumentWriter: target path is empty");
}

TEST_F(DocumentWriterDeathTest, AnInvalidApplicationVersionAborts)
{
    // The block runs in a child process, so the changed application version does not reach other
    // tests. The text has two parts, while the version that thisProduct() records has four.
    EXPECT_DEATH(
        {
            PlanningFixture planning;
            QCoreApplication::setApplicationVersion(QStringLiteral("2.2"));
            DocumentWriter::create(planning.document, planning.project.path(), planning.project.open())->write();
        },
        "DocumentWriter: invalid application version");
}

} // namespace

#include "DocumentWriterTest.moc"
