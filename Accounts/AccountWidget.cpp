#include "Accounts/AccountWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QString>
#include <QStyle>

namespace Accounts {

namespace {

QString logoutActionName()
{
    return QCoreApplication::translate("QObject", "Log out");
}

QString defaultName()
{
    return QCoreApplication::translate("QObject", "Account");
}

} // namespace

AccountWidget::AccountWidget(QWidget* parent)
    : QToolButton(parent), m_logoutAction(new QAction(logoutActionName(), this))
{
    m_logoutAction->setObjectName(logoutActionName());
    addAction(m_logoutAction);
    setState(QString(), false);
    connect(this, &QToolButton::clicked, this, &QToolButton::showMenu);
}

AccountWidget::~AccountWidget() = default;

void AccountWidget::setState(const QString& text, bool connected)
{
    m_connected = connected;
    // The user's name from the online service: a "&" in it shows as it is instead of underlining the next letter as
    // a shortcut.
    setText(text.isEmpty() ? defaultName() : QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
    m_logoutAction->setVisible(connected);
    style()->unpolish(this);
    style()->polish(this);
}

void AccountWidget::setActionsEnabled(bool enabled)
{
    m_logoutAction->setEnabled(enabled);
}

} // namespace Accounts
