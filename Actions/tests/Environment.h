/*
 * Starts the document model and the actions around each test and hands out their services, which
 * are looked up in the process-wide ObjectsPool. The static builders produce objects over fresh
 * stored data: make() leaves an object outside the document, while add() and the named helpers put
 * it in and set its links. A Recorder listens to the document index and the selection and turns
 * their signals into short strings, so a test can compare whole sequences of events.
 */
#pragma once

#include "Actions/ActionsModule.h"
#include "Actions/CommandFactory.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/ModelModule.h"
#include "Model/Selection/SelectionService.h"

#include <gmock/gmock.h>

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace ActionsTest {

// The running application as far as commands and actions need it: the document model's module and the actions
// module, started, with helpers that build named document objects.
class Environment : public testing::Test
{
protected:
    void SetUp() override
    {
        // The callback writes to this local and the result is checked straight after the call, so
        // each module has to report before onStart returns.
        bool started = false;
        m_model.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        // Reset so that the second check cannot pass on the first module's result if the actions
        // module never reports.
        started = false;
        m_actions.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
    }

    void TearDown() override
    {
        // Stops in the reverse order of the start, so the actions are gone before the model they
        // were started on.
        m_actions.onStop();
        m_model.onStop();
    }

public:
    // This and the accessors below dereference what the pool finds, so they need the service to be
    // present: call them from a test body, between SetUp and TearDown. They are static and public
    // so that free helper functions can use them as well.
    static Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }
    static Model::Selection::SelectionService& selection()
    {
        return *Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    }
    static Actions::CommandFactory& factory()
    {
        return *Core::ObjectsPool::getInstance().find<Actions::CommandFactory>(true);
    }
    static Actions::UndoManager& undoManager()
    {
        return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true);
    }

    static bool inDocument(const std::shared_ptr<Model::Item>& item) { return document().getIndex().contains(item); }

    // A new object of the model class Dom over fresh stored data of class Data with the given name.
    template <class Dom, class Data> static std::shared_ptr<Dom> make(const std::string& name)
    {
        auto data = std::make_shared<Data>();
        // A newly generated id keeps objects apart even when tests give them the same name. Data
        // must offer Id and Displayable.Name, and Dom must be constructible from a shared pointer
        // to it.
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        return std::make_shared<Dom>(data);
    }
    // The same, added to the document.
    template <class Dom, class Data> static std::shared_ptr<Dom> add(const std::string& name)
    {
        auto object = make<Dom, Data>(name);
        // A Recorder alive at this point notes the addition, so tests create theirs after the
        // setup.
        document().getIndex().add(object);
        return object;
    }

    static std::shared_ptr<Model::Dom::Implant> addImplant(const std::string& name)
    {
        return add<Model::Dom::Implant, vantorel::Implant>(name);
    }
    static std::shared_ptr<Model::Dom::FixationScrew> addFixationScrew(const std::string& name)
    {
        return add<Model::Dom::FixationScrew, vantorel::Fixation>(name);
    }
    static std::shared_ptr<Model::Dom::Nerve> addNerve(const std::string& name)
    {
        return add<Model::Dom::Nerve, vantorel::Nerve>(name);
    }
    static std::shared_ptr<Model::Dom::RestorativeSpace>
    addRestorativeSpace(const std::string& name, const std::shared_ptr<Model::Dom::Screw>& screw)
    {
        auto space = add<Model::Dom::RestorativeSpace, vantorel::RestorativeSpace>(name);
        // The link is made once the space is already in the document. A null screw would ask for a
        // space without one.
        space->setScrew(screw);
        return space;
    }
    static std::shared_ptr<Model::Dom::Abutment> addAbutment(const std::string& name,
                                                             const std::shared_ptr<Model::Dom::Implant>& implant)
    {
        auto abutment = add<Model::Dom::Abutment, vantorel::Abutment>(name);
        abutment->setImplant(implant);
        return abutment;
    }
    // A guide in the document with one tube per screw, in this order.
    static std::shared_ptr<Model::Dom::VantorelGuide>
    addGuide(const std::string& name, const std::vector<std::shared_ptr<Model::Dom::Screw>>& screws,
             std::vector<std::shared_ptr<Model::Dom::Tube>>* tubes = nullptr)
    {
        auto guide = add<Model::Dom::VantorelGuide, vantorel::VantorelGuide>(name);
        int number = 0;
        for (const auto& screw : screws) {
            // The number is raised before use, so tubes count from 1: guide "G" with two screws
            // gets "G tube 1" and "G tube 2".
            auto tube = add<Model::Dom::Tube, vantorel::Tube>(name + " tube " + std::to_string(++number));
            tube->setScrew(screw);
            tube->setVantorelGuide(guide);
            // Tubes are appended to what the list already holds. The caller's list keeps them
            // alive, so a test that needs one to expire has to drop it there as well.
            if (tubes)
                tubes->push_back(tube);
        }
        return guide;
    }
    static std::shared_ptr<Model::Dom::DistanceMeasurement3D>
    addMeasurement3D(const std::string& name, const std::shared_ptr<Model::Dom::Surface>& first,
                     const std::shared_ptr<Model::Dom::Surface>& second)
    {
        auto measurement = add<Model::Dom::DistanceMeasurement3D, vantorel::DistanceMeasurement3d>(name);
        // A null surface leaves the end point lying on no object. The coordinates are fixed and
        // differ between the two points, so mixing up the ends would show.
        measurement->setPoint(0, Model::Dom::PointOnObject{vek::Point<double, 3>(0, 0, 0), first});
        measurement->setPoint(1, Model::Dom::PointOnObject{vek::Point<double, 3>(1, 2, 3), second});
        return measurement;
    }

    static std::string nameOf(const std::shared_ptr<Model::Item>& item)
    {
        // The cast gives null both for a null item and for one that is not a document object, and
        // either is named "?". A selection signal without an object is thus recorded as "select
        // ?".
        const auto* object = qobject_cast<const Model::Dom::Object*>(item.get());
        return object ? object->getName().toStdString() : "?";
    }

    // Records what enters ("+name") and leaves ("-name") the document, and selections ("select name").
    class Recorder
    {
    public:
        Recorder()
        {
            Model::DocumentIndex& index = document().getIndex();
            // The lambdas hold this recorder's address and are connected without a receiver
            // object, so Qt does not drop them when the recorder dies; the handles are kept for
            // the destructor.
            m_connections = {
                QObject::connect(&index, &Model::DocumentIndex::added,
                                 [this](std::shared_ptr<Model::Item> item) { events.push_back("+" + nameOf(item)); }),
                QObject::connect(&index, &Model::DocumentIndex::removed,
                                 [this](std::shared_ptr<Model::Item> item) { events.push_back("-" + nameOf(item)); }),
                QObject::connect(&selection(), &Model::Selection::SelectionService::selected,
                                 [this](std::shared_ptr<Model::Dom::Object> object) {
                                     events.push_back("select " + nameOf(object));
                                 })};
        }
        ~Recorder()
        {
            // Without this, a later signal would write into the destroyed event list.
            for (const QMetaObject::Connection& connection : m_connections)
                QObject::disconnect(connection);
        }
        // A copy would receive no events, as the lambdas still point to the original, and its
        // destructor would cut the original's connections.
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        std::vector<std::string> take()
        {
            std::vector<std::string> taken;
            // Swapping with an empty list clears the record, so the next call returns only what
            // happened since.
            taken.swap(events);
            return taken;
        }

        // Public so that a test can count events without emptying the record.
        std::vector<std::string> events;

    private:
        std::vector<QMetaObject::Connection> m_connections;
    };

private:
    // Declared before the actions module and therefore destroyed after it, matching the order in
    // TearDown.
    Model::ModelModule m_model;
    ActionsModule m_actions;
};

} // namespace ActionsTest
