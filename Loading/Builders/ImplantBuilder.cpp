/*
 * Loads an implant and links it to the objects it belongs with. Initialising reads the implant's
 * data and registers up to two dependencies by id, a required restorative space and an optional
 * abutment. The registry's callbacks store the finished model objects in the members, and build
 * sets the new implant on them. Both links are checked before either is made, so a failing build
 * changes neither object.
 */
#include "Loading/Builders/ImplantBuilder.h"

#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/RestorativeSpace.h"
#include "ProjectSchema/Implant.h"

namespace Loading {
namespace Builders {

namespace {
const char* const kImplantBuilderClassName = "ImplantBuilder";
}

std::shared_ptr<ImplantBuilder> ImplantBuilder::create(const std::string& id, std::shared_ptr<Context> context)
{
    return createInitialized<ImplantBuilder>(id, std::move(context));
}

ImplantBuilder::~ImplantBuilder() = default;

bool ImplantBuilder::initialize()
{
    // The ids used below come from the data object that this call reads.
    if (!SurfaceBuilder::initialize())
        return false;
    const vantorel::Implant& data = *getDataObject();
    if (!data.RestorativeSpaceId.IsValid()) {
        LOGGER_WARN(kImplantBuilderClassName, "restiorative space ID is not valid.");
        return false;
    }
    // A null missing callback makes the space compulsory: if its id has no builder, or an ignored
    // one, validation of the whole load fails.
    getContext()->registry->requestDependency<SurfaceBuilder<Model::Dom::RestorativeSpace>>(
        shared_from_this(), data.RestorativeSpaceId.GetValue(),
        [this](std::shared_ptr<SurfaceBuilder<Model::Dom::RestorativeSpace>> restorativeSpace) {
            if (restorativeSpace)
                m_restorativeSpace = restorativeSpace->getDomObject();
        },
        nullptr);
    // No id at all means an implant without abutment and is fine, whereas an id that is present
    // but invalid fails the load.
    if (!data.AbutmentId)
        return true;
    if (!data.AbutmentId->IsValid()) {
        LOGGER_WARN(kImplantBuilderClassName, "abutment ID is not valid.");
        return false;
    }
    // Optional in the data, but once named it is as binding as the space: an ignored abutment
    // fails validation too.
    getContext()->registry->requestDependency<SurfaceBuilder<Model::Dom::Abutment>>(
        shared_from_this(), data.AbutmentId->GetValue(),
        [this](std::shared_ptr<SurfaceBuilder<Model::Dom::Abutment>> abutment) {
            if (abutment)
                m_abutment = abutment->getDomObject();
        },
        nullptr);
    return true;
}

bool ImplantBuilder::build()
{
    // Creates the implant object that is handed to the space and the abutment below.
    if (!SurfaceBuilder::build())
        return false;
    if (isCanceled())
        return false;
    // An id that named another kind of object leaves nothing to link: linking nothing would lose the link.
    const vantorel::Implant& data = *getDataObject();
    if (!m_restorativeSpace) {
        LOGGER_WARN(kImplantBuilderClassName,
                    "restorative space " << data.RestorativeSpaceId.GetValue() << " is not a restorative space.");
        return false;
    }
    // A null abutment has two meanings, told apart by the stored id: without an id there was none
    // to link, with an id the callback received no abutment builder.
    if (data.AbutmentId && !m_abutment) {
        LOGGER_WARN(kImplantBuilderClassName, "abutment " << data.AbutmentId->GetValue() << " is not an abutment.");
        return false;
    }
    if (m_abutment)
        m_abutment->setImplant(getDomObject());
    m_restorativeSpace->setScrew(getDomObject());
    return true;
}

} // namespace Builders
} // namespace Loading
