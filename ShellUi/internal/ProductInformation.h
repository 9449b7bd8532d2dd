#pragma once

#include <QString>

namespace ShellUi::Internal {

// The product's own texts that the about box and the order-approved dialog show, in one place so that they are
// changed together. The sentences are translated in the context "ProductInformation"; names, numbers, the address
// and the date are not.
struct ProductInformation
{
    static QString productName();
    static int majorVersion();
    static int minorVersion();
    static QString fullVersion();

    static QString manufacturer();
    static QString dateOfManufacture();
    // Rich text with the address of the electronic instructions for use.
    static QString electronicInstructions();
    static QString catalogueNumber();
    static QString tradeItemNumber();
    static QString legalNotice();
    static QString labelDocumentNumber();

    // The order-approved dialog's portal variant.
    static QString instrumentsDescription();
    static QString instrumentsFooter();
};

} // namespace ShellUi::Internal
