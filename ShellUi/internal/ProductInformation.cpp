/*
 * Returns the product's fixed texts from static functions that keep no state, so callers may ask
 * for them in any order. Names and numbers come back as literals. The sentences go through
 * QCoreApplication::translate at each call, so a translator installed later applies from the next
 * call on.
 */
#include "ShellUi/internal/ProductInformation.h"

#include <QCoreApplication>

namespace ShellUi::Internal {

QString ProductInformation::productName()
{
    return QStringLiteral("VANTOREL Editor");
}

int ProductInformation::majorVersion()
{
    return 2;
}

int ProductInformation::minorVersion()
{
    return 2;
}

QString ProductInformation::fullVersion()
{
    // A literal of its own, not built from majorVersion() and minorVersion(): a new version has to
    // be written in all three.
    return QStringLiteral("2.2.0.115");
}

QString ProductInformation::manufacturer()
{
    return QStringLiteral("Vantorel Software\nExample Street 1\n00000 Example City");
}

QString ProductInformation::dateOfManufacture()
{
    return QStringLiteral("2026-12");
}

QString ProductInformation::electronicInstructions()
{
    // The whole sentence with its anchor is the catalogues' key, so a changed address needs the
    // translations brought along.
    return QCoreApplication::translate("ProductInformation",
                                       "The instructions for use are available in electronic form at <a "
                                       "href='https://www.example.com/ifu'>www.example.com/ifu</a>.");
}

QString ProductInformation::catalogueNumber()
{
    return QStringLiteral("VE-2200");
}

QString ProductInformation::tradeItemNumber()
{
    // The "GTIN: " prefix belongs to the value; the about box test looks for it.
    return QStringLiteral("GTIN: 00000000000000");
}

QString ProductInformation::legalNotice()
{
    return QCoreApplication::translate("ProductInformation", "Copyright Vantorel Software. All rights reserved.");
}

QString ProductInformation::labelDocumentNumber()
{
    return QStringLiteral("LBL-0001 Rev. A");
}

QString ProductInformation::instrumentsDescription()
{
    return QCoreApplication::translate(
        "ProductInformation",
        "A guided treatment needs the surgical instruments that match the planned implants and the "
        "guide: drills, drill stops and the implant drivers of each implant system.");
}

QString ProductInformation::instrumentsFooter()
{
    return QCoreApplication::translate("ProductInformation",
                                       "Please go to myVANTOREL to choose the instruments for this case.");
}

} // namespace ShellUi::Internal
