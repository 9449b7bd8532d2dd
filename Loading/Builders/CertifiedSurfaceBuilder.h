#pragma once

#include "Loading/Builders/SurfaceBuilder.h"

#include "Logger/Log.h"
#include "ProjectSchema/Certificate.h"

#include <memory>
#include <string>
#include <utility>

namespace Loading {
namespace Builders {

namespace internal {

// Whether a certified surface may hide the technical object it names: only a surface of a kind that can be
// certified, that the planning references, and that is not the certified object itself. Logs the certificate.
LOADING_EXPORT bool mayIgnoreTechnicalObject(const Context& context, const vantorel::Uuid& certifiedId,
                                             const vantorel::Certificate& certificate);

} // namespace internal

// The builder of a surface that may carry a certificate: a certified object stands for the technical object the
// certificate names, which is then left out of the load.
//
// Threads: as every builder (Builders/Builder.h).
template <class ObjectType> class CertifiedSurfaceBuilder : public SurfaceBuilder<ObjectType>
{
public:
    static std::shared_ptr<CertifiedSurfaceBuilder> create(const vek::xstring& id, std::shared_ptr<Context> context)
    {
        return createInitialized<CertifiedSurfaceBuilder>(id, std::move(context));
    }

    using SurfaceBuilder<ObjectType>::SurfaceBuilder;

    bool initialize() override
    {
        if (!SurfaceBuilder<ObjectType>::initialize())
            return false;
        const auto& data = *this->getDataObject();
        if (!data.Certificate)
            return true;
        if (internal::mayIgnoreTechnicalObject(*this->getContext(), data.Id, *data.Certificate))
            this->getContext()->registry->ignoreId(data.Certificate->TechnicalObject.Id.GetValue());
        return true;
    }
};

} // namespace Builders
} // namespace Loading
