/*
 * Checks when saveDataObject carries a fragment over and when it writes a new one, and what the
 * new index then holds. The fixture commits a patient named "Stored" and opens a context on that
 * project, so the tests can compare fragment ids with a known one. Equal ids stand for equal
 * documents, and different ids for changed ones.
 */
#include "SaveFixture.h"

#include "Saving/Writers/DataObjectSaver.h"

#include "ProjectSchema/Case.h"
#include "ProjectSchema/Patient.h"
#include "ProjectSchema/Process.h"
#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace {

using Saving::Writers::saveDataObject;
using namespace SavingTest;

// Each patient gets the same id, so two of them differ only in the name: same fragment name,
// different document.
vantorel::Patient patientNamed(const std::string& name)
{
    vantorel::Patient patient;
    patient.Id = vantorel::Uuid("0a1b2c3d-0000-4000-8000-000000000001");
    patient.Name = name;
    return patient;
}

class DataObjectSaver : public testing::Test
{
protected:
    // The commit comes before open(), so that the head under the context already holds the stored
    // patient.
    DataObjectSaver()
    {
        storedId = fixture.writer().addObject(patientNamed("Stored"));
        fixture.commit();
        context = fixture.open();
    }

    // The text of the shared id, under which the stored patient is found in the head.
    std::string name() const { return patientNamed("").Id.GetValue(); }

    // Declared before the context, so it is destroyed after the test's pointer to the context has
    // gone.
    ProjectFixture fixture;
    vek::FragmentId storedId;
    std::shared_ptr<Saving::Context> context;
};

TEST_F(DataObjectSaver, AnUnchangedObjectKeepsTheHeadsFragmentUnread)
{
    // The document differs from the stored one: only the flag decides.
    ASSERT_TRUE(saveDataObject(patientNamed("Edited"), false, name(), context));
    EXPECT_EQ(storedId, context->fragmentIndex->GetFragmentIdByName(name()));
}

// The flag is true here, so the name's presence in the head does not lead to reuse. The fragment
// is parsed instead of compared as text, which leaves the XML layout free.
TEST_F(DataObjectSaver, AModifiedObjectIsWrittenAsACompressedXmlDocument)
{
    ASSERT_TRUE(saveDataObject(patientNamed("Edited"), true, name(), context));
    EXPECT_NE(storedId, context->fragmentIndex->GetFragmentIdByName(name()));
    EXPECT_EQ("application/xml", mimeTypeOf(*context, name()));

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(readNewFragment(*context, name()).c_str()));
    EXPECT_STREQ("Edited", document.child("Patient").child_value("Name"));
}

// The flag forces a write, yet the id equals the stored one, because the id follows from the
// content.
TEST_F(DataObjectSaver, RewritingTheSameDocumentGivesTheSameFragment)
{
    ASSERT_TRUE(saveDataObject(patientNamed("Stored"), true, name(), context));
    EXPECT_EQ(storedId, context->fragmentIndex->GetFragmentIdByName(name()));
}

// An unset flag is not enough for reuse: the head has no fragment named "Elsewhere", so the
// document must be written.
TEST_F(DataObjectSaver, AnUnchangedObjectMissingFromTheHeadIsWritten)
{
    ASSERT_TRUE(saveDataObject(patientNamed("New"), false, "Elsewhere", context));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(readNewFragment(*context, "Elsewhere").c_str()));
    EXPECT_STREQ("New", document.child("Patient").child_value("Name"));
}

TEST_F(DataObjectSaver, AnUnwritableObjectIsReportedAndNotRecorded)
{
    vantorel::Case caseData;
    caseData.ModificationHistory.HistoryItems.emplace_back(); // product type not set
    TestSupport::LogCapture4cplus log;

    EXPECT_FALSE(saveDataObject(caseData, true, "Case", context));
    EXPECT_TRUE(log.contains("DataObjectSaver: failed to save data object, fragment name: Case, object name: Case, "
                             "exception: Unknown enum value."));
    // The name must stay free after the failure, or the new revision would list a document that
    // was not written.
    EXPECT_FALSE(context->fragmentIndex->HasFragmentIdByName("Case"));
}

// "One" takes the name, "Two" is refused because its id differs, and "One" passes again because
// its id is the one recorded. The last call also shows that the refusal left the first entry in
// place.
TEST_F(DataObjectSaver, TwoDifferentDocumentsCannotShareAName)
{
    ASSERT_TRUE(saveDataObject(patientNamed("One"), true, name(), context));
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(saveDataObject(patientNamed("Two"), true, name(), context));
    EXPECT_TRUE(log.contains("exception: Attempt to overwrite fragment id for name in use."));
    EXPECT_TRUE(saveDataObject(patientNamed("One"), true, name(), context)) << "the same document again is no conflict";
}

} // namespace
