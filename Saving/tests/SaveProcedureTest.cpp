/*
 * Tests one whole run of saveImpl: from an open document through the writers to a new head
 * revision in the project file. The fixture holds a stored planning and a scripted progress; a
 * test changes the document, saves, and compares the file's head and fragment index with those
 * from before. Because ids follow from content, equal ids show that a fragment was reused and
 * different ones that it was written anew. The tests of refused, failing and canceled saves expect
 * false, and those that can compare heads find the old one still in place.
 */
#include "PlanningFixture.h"

#include "Saving/Saver.h"

#include "Model/DocumentCache.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Patient.h"
#include "ProjectSchema/Deserializer.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/ProjectSchemaVersion.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "testsupport/LogCapture4cplus.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace SavingTest;

// Opens a new context on each call, so the answer comes from the file as it is now and not from
// the state an earlier context has loaded. Tests that compare heads have to call it before the
// save too.
vek::ProjectRevision headOf(const ProjectFixture& project)
{
    return project.open()->projectLog->GetHead();
}

// Text that is not a JSON object gives an empty object here, so a property that was not stored
// shows up as missing keys in the checks and not as an error.
QJsonObject storedCache(const ProjectFixture& project)
{
    const std::string text =
        project.open()->fragmentStore->GetProperty(Model::DocumentCache::getPropertyName().toStdString(), "");
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

class SaveProcedure : public testing::Test
{
protected:
    bool save() { return Saving::saveImpl(planning.project.path(), planning.document, progress); }

    PlanningFixture planning;
    std::shared_ptr<ScriptedProgress> progress = std::make_shared<ScriptedProgress>();
};

TEST_F(SaveProcedure, AnUnchangedDocumentGetsANewRevisionOfTheSameFragments)
{
    const vek::ProjectRevision before = headOf(planning.project);
    ASSERT_TRUE(save());

    const vek::ProjectRevision after = headOf(planning.project);
    EXPECT_NE(before.GetId(), after.GetId());
    ASSERT_TRUE(after.GetParentId());
    EXPECT_EQ(before.GetId(), *after.GetParentId());
    EXPECT_EQ(planning.storedIndex(), after.GetIndex());
    // reported() adds up what went through advance(), while getValue() is the progress's own
    // count. Comparing both with the total rules out a save that reaches the end without reporting
    // all its work.
    EXPECT_EQ(progress->getTotal(), progress->reported()) << "every announced unit is used up";
    EXPECT_EQ(progress->getTotal(), progress->getValue());
}

TEST_F(SaveProcedure, AMovedImplantIsWrittenAndEverythingElseReused)
{
    const auto moved = vek::Matrix<double>::Translate(0.0, 2.5, -1.0);
    planning.implant->setTransform(moved);
    ASSERT_TRUE(save());

    const vek::FragmentIndex after = headOf(planning.project).GetIndex();
    const std::string implantName = planning.implant->getId().GetValue();
    for (const auto& entry : planning.storedIndex()) {
        if (entry.first == implantName)
            EXPECT_NE(entry.second, after.GetFragmentIdByName(entry.first));
        else
            EXPECT_EQ(entry.second, after.GetFragmentIdByName(entry.first)) << entry.first;
    }
    // The loop looks up stored names only and would miss an added one; equal sizes rule that out.
    EXPECT_EQ(std::distance(planning.storedIndex().begin(), planning.storedIndex().end()),
              std::distance(after.begin(), after.end()));

    const auto context = planning.project.open();
    std::istringstream document(readFragment(*context, after.GetFragmentIdByName(implantName)));
    vantorel::io::Deserializer reader(document, "Implant", vantorel::GetProjectSchemaVersion());
    vantorel::Implant read;
    Process(reader, read);
    // An exact comparison works because 2.5 and -1.0 have exact binary forms.
    EXPECT_EQ(moved, read.Transform);
}

TEST_F(SaveProcedure, ObjectsNoLongerInTheDocumentKeepTheirEntries)
{
    ASSERT_TRUE(planning.document.getIndex().remove(planning.implant));
    ASSERT_TRUE(save());
    const vek::FragmentIndex after = headOf(planning.project).GetIndex();
    // The mesh is read from the removed implant, which the fixture still holds, so its ids remain
    // available after the removal.
    const vantorel::Mesh& mesh = planning.implant->getData().Mesh;
    for (const vantorel::Uuid& id : {planning.implant->getId(), mesh.VerticesId, mesh.TrianglesId})
        EXPECT_EQ(planning.storedIndex().GetFragmentIdByName(id.GetValue()), after.GetFragmentIdByName(id.GetValue()));
    // The planning's own fragment has to change although the implant's entries stay.
    EXPECT_NE(planning.storedIndex().GetFragmentIdByName(idNumber(3).GetValue()),
              after.GetFragmentIdByName(idNumber(3).GetValue()))
        << "the planning no longer references the implant";
}

TEST_F(SaveProcedure, APlanningAloneIsTwoUnitsOfWork)
{
    for (const auto& item : planning.document.getIndex().getItems())
        planning.document.getIndex().remove(item);
    ASSERT_TRUE(save());
    // With the items taken out of the index, the total is the planning's own share of the work.
    EXPECT_EQ(2, progress->getTotal());
}

TEST_F(SaveProcedure, AFailingWriterStopsTheSaveBeforeTheCommit)
{
    auto spoiled = makeTetrahedron();
    // The extra point has index 4, which no triangle uses, so the tetrahedron's surface is intact
    // and the NaN coordinate alone makes the vertices fail to write.
    spoiled->AddPoint(vek::Point<float, 3>(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
    // The implant has to accept the mesh; if it refused, the save would write the old one and
    // succeed.
    ASSERT_TRUE(planning.implant->setMeshes({spoiled}, false, {}, true));
    const vek::ProjectRevision before = headOf(planning.project);
    TestSupport::LogCapture4cplus log;

    EXPECT_FALSE(save());
    EXPECT_TRUE(log.contains("SurfaceWriter: failed to write mesh vertices to stream."));
    EXPECT_TRUE(log.contains("Saving: saving failed in writer."));
    EXPECT_TRUE(log.contains("Saving: saving stopped."));
    EXPECT_EQ(before.GetId(), headOf(planning.project).GetId());
}

TEST_F(SaveProcedure, CancellationDuringTheWritersStopsTheSave)
{
    // The check runs after each advance, and one advance may cover several units: going from 2 to
    // 4 would slip past a test for exactly 3. The condition has to be set before the save begins
    // to report.
    progress->cancelWhen([](qint64 value) { return value >= 3; });
    const vek::ProjectRevision before = headOf(planning.project);
    TestSupport::LogCapture4cplus log;

    EXPECT_FALSE(save());
    EXPECT_TRUE(log.contains("Saving: saving canceled."));
    EXPECT_TRUE(log.contains("Saving: saving stopped."));
    EXPECT_EQ(before.GetId(), headOf(planning.project).GetId());
}

TEST_F(SaveProcedure, AFileWithoutHeadCannotBeSavedInto)
{
    // Nothing is committed to this project, so its file exists but has no head revision, and the
    // save already ends when its context is created.
    ProjectFixture empty("empty.vantorel");
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(Saving::saveImpl(empty.path(), planning.document, progress));
    EXPECT_TRUE(log.contains("Saving: cannot create saving context: No valid head revision defined."));
}

TEST_F(SaveProcedure, ANullProgressIsRefused)
{
    EXPECT_FALSE(Saving::saveImpl(planning.project.path(), planning.document, nullptr));
}

TEST_F(SaveProcedure, TheCacheIsStoredWithTheRevisionItBelongsTo)
{
    const vek::ProjectRevision before = headOf(planning.project);
    ASSERT_TRUE(save());
    QJsonObject cache = storedCache(planning.project);
    // The stored id is that of the head the save started from, so after a save it is one revision
    // behind the new head.
    EXPECT_EQ(QString::fromStdString(before.GetId().ToString()),
              cache.value(Model::DocumentCache::getRevisionIdKey()).toString());
    EXPECT_TRUE(cache.value(Model::DocumentCache::getCacheKey()).toObject().isEmpty());
    // toObject() also gives an empty object for a missing key, so this check is needed to show
    // that an empty cache is really stored.
    EXPECT_TRUE(cache.value(Model::DocumentCache::getCacheKey()).isObject());

    planning.document.getCache().setValue(QStringLiteral("a"), QStringLiteral("1"));
    planning.document.getCache().setValue(QStringLiteral("b"), QStringLiteral("2"));
    const vek::ProjectRevision first = headOf(planning.project);
    ASSERT_TRUE(save());
    cache = storedCache(planning.project);
    EXPECT_EQ(QString::fromStdString(first.GetId().ToString()),
              cache.value(Model::DocumentCache::getRevisionIdKey()).toString())
        << "the second save records the revision the first one committed";
    const QJsonObject entries = cache.value(Model::DocumentCache::getCacheKey()).toObject();
    // The size check shows that nothing besides the two values set above got into the stored
    // cache.
    EXPECT_EQ(2, entries.size());
    EXPECT_EQ(QStringLiteral("1"), entries.value(QStringLiteral("a")).toString());
    EXPECT_EQ(QStringLiteral("2"), entries.value(QStringLiteral("b")).toString());
}

} // namespace
