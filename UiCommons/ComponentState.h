#pragma once

#include "UiCommonsExport.h"

class QAction;
class QWidget;

namespace UiCommons {

// An enabled and a visible flag to exchange with an action or a widget: a flavour swaps in the state it wants
// when it starts and swaps again with the same object when it stops, which gives the component back exactly.
// For a widget, visible means "not explicitly hidden", whatever its parents. Threads: the user-interface thread.
class UICOMMONS_EXPORT ComponentState
{
public:
    ComponentState(bool enabled, bool visible);

    void swap(QAction* action);
    void swap(QWidget* widget);

    bool isEnabled() const { return m_enabled; }
    bool isVisible() const { return m_visible; }

private:
    bool m_enabled;
    bool m_visible;
};

} // namespace UiCommons
