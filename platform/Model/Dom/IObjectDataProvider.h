#pragma once

#include "Model/IItemDataProvider.h"
#include "ProjectSchema/Color.h"

#include <string>

namespace Model {
namespace Dom {

// The display attributes of a shown object, read from and written into its stored object, so that what the
// user sees is what saving writes.
class IObjectDataProvider : public IItemDataProvider
{
public:
    virtual const std::string& getName() const = 0;
    virtual const bool& getVisibility() const = 0;
    virtual const vantorel::Color& getColor() const = 0;
    virtual const double& getOpacity() const = 0;

    virtual void setVisibility(bool visible) = 0;
    virtual void setOpacity(double opacity) = 0;
};

} // namespace Dom
} // namespace Model
