/*
 * Fills one form in two ways, chosen once in the constructor: the portal variant takes its texts
 * from the product information, the plain one hides the footer, line and image. The button's
 * result tells the caller which way the dialog ended.
 */
#include "ShellUi/OrderApprovedDialog.h"

#include "ShellUi/internal/ProductInformation.h"

#include "ui_OrderApprovedDialog.h"

#include <QCoreApplication>

namespace ShellUi {

OrderApprovedDialog::OrderApprovedDialog(const QString& title, bool portalVariant, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::OrderApprovedDialog>())
{
    m_ui->setupUi(this);
    setWindowTitle(title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (portalVariant) {
        m_ui->description_label->setText(Internal::ProductInformation::instrumentsDescription());
        m_ui->footer_label->setText(Internal::ProductInformation::instrumentsFooter());
        connect(m_ui->accept_button, &QPushButton::clicked, this, &QDialog::accept);
        return;
    }
    m_ui->description_label->setText(QCoreApplication::translate(
        "OrderApprovedDialog", "You will receive an e-mail about the status of your order."));
    m_ui->footer_label->hide();
    m_ui->horizontal_line->hide();
    m_ui->image_label->hide();
    m_ui->accept_button->setText(QCoreApplication::translate("OrderApprovedDialog", "Ok"));
    // Even a click on "Ok" gives QDialog::Rejected, so a caller acting on Accepted does so for the
    // portal variant alone.
    connect(m_ui->accept_button, &QPushButton::clicked, this, &QDialog::reject);
}

// Defaulted here because the unique pointer needs the complete form type to delete it, and the
// header only declares it.
OrderApprovedDialog::~OrderApprovedDialog() = default;

} // namespace ShellUi
