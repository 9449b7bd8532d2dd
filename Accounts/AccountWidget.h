#pragma once

#include "AccountsExport.h"

#include <QToolButton>

#include <QAction>

namespace Accounts {

// The account button of the main tool bar: the signed-in user's name (or "Account") and, while connected, "Log
// out" in the menu that a click pops up. Style rules may test the property is_connected.
// Threads: GUI thread.
class ACCOUNTS_EXPORT AccountWidget : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool is_connected MEMBER m_connected)
    Q_PROPERTY(QAction* logout_action READ getLogoutAction)

public:
    explicit AccountWidget(QWidget* parent = nullptr);
    ~AccountWidget() override;

    // The caption is the text, or "Account" when it is empty; "Log out" is visible exactly when connected.
    void setState(const QString& text, bool connected);
    QAction* getLogoutAction() const { return m_logoutAction; }
    void setActionsEnabled(bool enabled);

private:
    bool m_connected = false;
    QAction* m_logoutAction;
};

} // namespace Accounts
