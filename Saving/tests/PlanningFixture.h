#pragma once

#include "SaveFixture.h"

#include "Model/Document.h"
#include "ProjectSchema/ModificationHistory.h"
#include "ProjectSchema/Uuid.h"

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class BoneGraft;
class Implant;
class Patient;
class RestorativeSpace;
class Scan;
} // namespace Dom
} // namespace Model

namespace SavingTest {

// A fixed id for fixture objects: number n in the last group.
vantorel::Uuid idNumber(int number);

// The record that this program (version 2.2.0.115 in the tests) adds to the modification history.
vantorel::ModificationHistory::ProductInfo thisProduct();

// A planning with a patient, an implant on its restorative space, a bone graft and a scan of two slices,
// written into a project file by the fixture writer, and the document that loading makes of it: the same
// schema objects, none modified, their meshes set as stored, the case read, the path and the head revision it was
// read from set, the file held open, opened.
class PlanningFixture
{
public:
    explicit PlanningFixture(std::vector<vantorel::ModificationHistory::ProductInfo> history = {thisProduct()});
    ~PlanningFixture();

    const vek::FragmentIndex& storedIndex() const { return m_storedIndex; }
    // The head revision's index as the file now holds it.
    vek::FragmentIndex headIndex() const;

    ProjectFixture project;
    Model::Document document;
    std::shared_ptr<Model::Dom::Patient> patient;
    std::shared_ptr<Model::Dom::RestorativeSpace> restorativeSpace;
    std::shared_ptr<Model::Dom::Implant> implant;
    std::shared_ptr<Model::Dom::BoneGraft> boneGraft;
    std::shared_ptr<Model::Dom::Scan> scan;

private:
    vek::FragmentIndex m_storedIndex;
};

} // namespace SavingTest
