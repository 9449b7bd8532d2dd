/*
 * Decides whether the object named by a certificate may be left out of a load, by ruling out one
 * case after another: an invalid id, the certified object's own id, an id the planning does not
 * list, and a type outside a fixed set. The answer is only returned; the template's initialize()
 * acts on it through the registry's ignoreId. A refusal logs a warning and keeps the technical
 * object in the load.
 */
#include "Loading/Builders/CertifiedSurfaceBuilder.h"

#include "ProjectSchema/Bone.h"
#include "ProjectSchema/PlasterModel.h"
#include "ProjectSchema/Prosthesis.h"
#include "ProjectSchema/RealTooth.h"
#include "ProjectSchema/Sinus.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/UntypedSurface.h"
#include "ProjectSchema/WaxUpTooth.h"

#include <set>

namespace Loading {
namespace Builders {
namespace internal {

namespace {

const char* const kCertifiedSurfaceBuilderClassName = "CertifiedSurfaceBuilder";

bool isCertifiableType(const std::string& typeName)
{
    // Filled once, at the first call, and only read afterwards. A surface type missing here is
    // refused, so its technical object is loaded beside the certified one.
    static const std::set<std::string> certifiable{
        vantorel::Bone::GetInternalName(),           vantorel::PlasterModel::GetInternalName(),
        vantorel::Prosthesis::GetInternalName(),     vantorel::RealTooth::GetInternalName(),
        vantorel::Sinus::GetInternalName(),          vantorel::SoftTissue::GetInternalName(),
        vantorel::UntypedSurface::GetInternalName(), vantorel::WaxUpTooth::GetInternalName()};
    return certifiable.count(typeName) > 0;
}

} // namespace

// The context's plannedObjectTypes must be filled before this runs, since an id not found there is
// refused.
bool mayIgnoreTechnicalObject(const Context& context, const vantorel::Uuid& certifiedId,
                              const vantorel::Certificate& certificate)
{
    const vantorel::Uuid& technicalId = certificate.TechnicalObject.Id;
    LOGGER_INFO(kCertifiedSurfaceBuilderClassName,
                "Found certified object: " << certifiedId.GetValue()
                                           << ". Technical object: " << technicalId.GetValue());
    // The signer's details go to the log alone; no condition below reads them.
    LOGGER_INFO(kCertifiedSurfaceBuilderClassName,
                "certificate of " << certifiedId.GetValue() << " signed by product type "
                                  << static_cast<int>(certificate.Signer.ProductType) << ", application '"
                                  << certificate.Signer.ApplicationName << "', system '" << certificate.Signer.SystemId
                                  << "', automatic: " << (certificate.Automatic ? "yes" : "no"));
    // Nothing verifies a certificate: it must not be able to hide a nerve, an implant or itself.
    if (!technicalId.IsValid() || technicalId == certifiedId) {
        LOGGER_WARN(kCertifiedSurfaceBuilderClassName,
                    "certified object " << certifiedId.GetValue() << " cannot stand for itself; nothing is left out.");
        return false;
    }
    const auto planned = context.plannedObjectTypes.find(technicalId.GetValue());
    // The end test has to come first, as planned->second may be read only for a found entry. An id
    // planned as a Bone passes; one planned under a type outside the set does not.
    if (planned == context.plannedObjectTypes.end() || !isCertifiableType(planned->second)) {
        LOGGER_WARN(kCertifiedSurfaceBuilderClassName,
                    "technical object " << technicalId.GetValue() << " of certified object " << certifiedId.GetValue()
                                        << " is no certifiable surface of the planning; it is loaded.");
        return false;
    }
    return true;
}

} // namespace internal
} // namespace Builders
} // namespace Loading
