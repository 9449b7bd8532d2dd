#pragma once

#include "Model/Dom/IObjectDataProvider.h"
#include "Model/ItemDataProvider.h"

#include <memory>
#include <utility>

namespace Model {
namespace Dom {

// Serves a shown object from a stored object T with the members Id and Displayable (Name, Visibility, Color,
// Opacity).
template <class T, class Interface = IObjectDataProvider>
class ObjectDataProvider : public ItemDataProvider<T, Interface>
{
public:
    explicit ObjectDataProvider(std::shared_ptr<T> data) : ItemDataProvider<T, Interface>(std::move(data)) {}

    const std::string& getName() const override { return this->m_data->Displayable.Name; }
    const bool& getVisibility() const override { return this->m_data->Displayable.Visibility; }
    const vantorel::Color& getColor() const override { return this->m_data->Displayable.Color; }
    const double& getOpacity() const override { return this->m_data->Displayable.Opacity; }

    void setVisibility(bool visible) override { this->m_data->Displayable.Visibility = visible; }
    void setOpacity(double opacity) override { this->m_data->Displayable.Opacity = opacity; }
};

} // namespace Dom
} // namespace Model
