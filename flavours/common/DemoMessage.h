#pragma once

// The message of the two sample flavours, each of which declares it on its own initializer.

#include "UiCommons/MessageDialogTemplate.h"

#include "Core/Initializer.h"

#include <QObject>

namespace Flavours {

// The web portal where real plannings are approved, as the message names it.
inline QString demoPortalName()
{
    return QStringLiteral("myVANTOREL");
}

// DM-1: what the sample planning cannot do.
inline UiCommons::MessageDialogTemplate declareDemoMessage(Core::Initializer& initializer)
{
    UiCommons::MessageDialogTemplate message;
    message.id = QStringLiteral("DM-1");
    message.icon = QMessageBox::Information;
    message.text = QObject::tr("Try VANTOREL Editor by using our DEMO planning.<br><br>Please, be aware that it is not "
                               "possible to save changes, upload to ") +
                   demoPortalName() + QObject::tr(" and receive the VANTOREL Guide for this DEMO planning.");
    message.buttons[0] = {QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}};
    return UiCommons::declareMessageDialog(initializer, message);
}

} // namespace Flavours
