#pragma once

#include "ShellUiExport.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class OrderApprovedDialog;
}

namespace ShellUi {

// Confirms an approval. The portal variant leads to the myVANTOREL portal: its button accepts, and the caller
// opens the portal. The plain variant only says that an e-mail follows; its "Ok" rejects.
class SHELLUI_EXPORT OrderApprovedDialog : public QDialog
{
    Q_OBJECT

public:
    OrderApprovedDialog(const QString& title, bool portalVariant, QWidget* parent = nullptr);
    ~OrderApprovedDialog() override;

private:
    std::unique_ptr<Ui::OrderApprovedDialog> m_ui;
};

} // namespace ShellUi
