/*
 * Reads single objects back from a project through loadDataObject and checks both the value and
 * what is logged. Each test writes with the fixture's writer, commits, opens a context and only
 * then starts capturing the log, so that lines from the opening are not counted. The damaged cases
 * run through one parameterized test, which expects false and one warning with the exact cause.
 * Each test clears the context's registry at its end.
 */
#include "ProjectFixture.h"

#include "Loading/Builders/DataObjectLoader.h"
#include "Loading/Builders/Registry.h"

#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/Patient.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/revisions/MemoryFragmentStore.h"

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using Loading::Builders::loadDataObject;

namespace {

// Serves both as the object's Id and as the fragment name it is looked up by, so a damage can keep
// the name and spoil what it leads to.
const std::string kPatientId = "0d3f2a8e-61b4-4c0a-9e57-2b8c6a9f1d34";

// Sets the fields that the test below compares after reading, so a field lost on the way shows up.
vantorel::Patient makePatient()
{
    vantorel::Patient patient;
    patient.Id = vantorel::Uuid(kPatientId);
    patient.Age = vantorel::Age(54, vantorel::Age::Format::Years);
    patient.Sex = vantorel::Sex::Female;
    patient.Name = "Test Patient";
    patient.ClinicalId = "C-17";
    return patient;
}

TEST(DataObjectLoader, ReadsAStoredObjectTheSameEveryTime)
{
    LoadingTest::ProjectFixture project;
    project.writer().addObject(makePatient());
    project.commit();
    auto context = project.open();
    TestSupport::LogCapture4cplus log;

    // Two separate targets: the second read must not depend on anything the first one left in the
    // context.
    vantorel::Patient first, second;
    ASSERT_TRUE(loadDataObject(kPatientId, context, first));
    ASSERT_TRUE(loadDataObject(kPatientId, context, second));
    for (const vantorel::Patient* patient : {&first, &second}) {
        EXPECT_EQ(patient->Id.GetValue(), kPatientId);
        EXPECT_EQ(patient->Age, vantorel::Age(54, vantorel::Age::Format::Years));
        EXPECT_EQ(patient->Sex, vantorel::Sex::Female);
        EXPECT_EQ(patient->Name, "Test Patient");
        EXPECT_EQ(patient->ClinicalId, "C-17");
    }
    EXPECT_TRUE(log.lines().empty());
    context->registry->clear();
}

// Each damage makes the object unreadable with exactly one warning naming the fragment, the type and the cause.
struct DamageCase
{
    // Also becomes the end of the test's name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    // Runs on the writer before the commit, so the damage is part of the revision that is opened.
    std::function<void(TestSupport::ProjectFileWriter&)> damage;
    // Compared as the exact end of the warning, so it must match the exception's text to the
    // letter.
    const char* cause;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamageCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DamageCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class DamagedDataObject : public testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedDataObject, GivesFalseWithOneWarning)
{
    LoadingTest::ProjectFixture project;
    GetParam().damage(project.writer());
    project.commit();
    auto context = project.open();
    TestSupport::LogCapture4cplus log;

    vantorel::Patient patient;
    EXPECT_FALSE(loadDataObject(kPatientId, context, patient));
    const auto lines = log.lines();
    // Stops the test here when the count is wrong, because front() on an empty list is undefined.
    ASSERT_EQ(lines.size(), 1u);
    // The level of a warning.
    EXPECT_EQ(lines.front().level, 30000);
    EXPECT_EQ(lines.front().message, "DataObjectLoader: failed to load data object, fragment name: " + kPatientId +
                                         ", object name: Patient, exception: " + GetParam().cause);
    context->registry->clear();
}

INSTANTIATE_TEST_SUITE_P(
    DataObjectLoader, DamagedDataObject,
    testing::Values(DamageCase{"MissingName", [](TestSupport::ProjectFileWriter&) {}, "No fragment id by that name"},
                    DamageCase{"MissingFragment",
                               [](TestSupport::ProjectFileWriter& writer) {
                                   // An id the store never held: the content hash of other bytes in another store.
                                   auto other = TestSupport::ProjectFileWriter(vek::MemoryFragmentStore::Create());
                                   // The name is in the index and leads to an id, so the lookup by
                                   // name succeeds and the failure comes one step later, at the
                                   // fragment. MissingName fails at the first step.
                                   writer.setIndexEntry(kPatientId,
                                                        other.addFragment("x", "never stored", "text/plain", false));
                               },
                               "unknown FragmentId"},
                    DamageCase{"NotZlib",
                               [](TestSupport::ProjectFileWriter& writer) {
                                   // The name and the root element are right, so the error is
                                   // reported at the first child, /Id, and not for a missing
                                   // fragment or a wrong root.
                                   writer.addFragment(kPatientId, "<Patient><Id>" + kPatientId + "</Id></Patient>",
                                                      "application/xml", false);
                               },
                               "Cannot get child deserializer, path: /Id"},
                    DamageCase{"WrongRoot",
                               [](TestSupport::ProjectFileWriter& writer) {
                                   // A valid object of another type under the patient's id: it is
                                   // found and read, and only the root element gives it away.
                                   vantorel::Nerve nerve;
                                   nerve.Id = vantorel::Uuid(kPatientId);
                                   writer.addObject(nerve);
                               },
                               "Wrong root element: expected 'Patient', found 'Nerve'"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(DataObjectLoader, FailsQuietlyWhenWarningsAreOff)
{
    LoadingTest::ProjectFixture project;
    project.commit();
    auto context = project.open();
    TestSupport::LogCapture4cplus log;
    // Errors still pass but warnings do not. The load has to return false all the same, so a
    // caller cannot rely on a log line to learn of the failure.
    log4cplus::Logger::getRoot().setLogLevel(log4cplus::ERROR_LOG_LEVEL);

    vantorel::Patient patient;
    EXPECT_FALSE(loadDataObject(kPatientId, context, patient));
    EXPECT_TRUE(log.lines().empty());
    context->registry->clear();
}

} // namespace
