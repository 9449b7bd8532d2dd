#include "ShellUi/AboutDialog.h"

#include "ShellUi/internal/Pages.h"
#include "ShellUi/internal/ProductInformation.h"

#include "ui_AboutDialog.h"

#include <QUrl>

#include <algorithm>

namespace ShellUi {

AboutDialog::AboutDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ui(std::make_unique<Ui::AboutDialog>())
{
    using Internal::ProductInformation;
    m_ui->setupUi(this);
    m_ui->title_label->setText(m_ui->title_label->text()
                                   .arg(ProductInformation::productName())
                                   .arg(ProductInformation::majorVersion())
                                   .arg(ProductInformation::minorVersion()));
    m_ui->version_label->setText(m_ui->version_label->text().arg(ProductInformation::fullVersion()));
    m_ui->manufacturer_label->setText(ProductInformation::manufacturer());
    m_ui->manufacturer2_label->setText(ProductInformation::dateOfManufacture());
    m_ui->eifu_label->setText(ProductInformation::electronicInstructions());
    // As the Help menu's entry: a link that no program opens is named in a message.
    connect(m_ui->eifu_label, &QLabel::linkActivated, this,
            [this](const QString& link) { Internal::openPage(Internal::Page::InstructionsForUse, QUrl(link), this); });
    m_ui->ref_label->setText(ProductInformation::catalogueNumber());
    m_ui->ce_label->setText(ProductInformation::tradeItemNumber());
    m_ui->label_10->setText(ProductInformation::legalNotice());
    m_ui->label_3->setText(ProductInformation::labelDocumentNumber());

    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    setWindowTitle(ProductInformation::productName());
    adjustSize();
    // adjustSize() can leave the layout short of what its wrapped texts need at the final width, which cut off the
    // lowest caption.
    setFixedSize(width(), std::max(height(), heightForWidth(width())));
    connect(m_ui->close_button, &QPushButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

} // namespace ShellUi
