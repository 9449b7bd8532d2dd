#include "ShellUi/internal/ProductInformation.h"

#include <QCoreApplication>

namespace {

QString productText(const char* text)
{
    return QCoreApplication::translate("ProductInformation", text);
}

} // namespace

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
    return QStringLiteral("2.2.0.115");
}

QString ProductInformation::manufacturer()
{
    return productText("Vantorel Software\nExample Street 1\n00000 Example City");
}

QString ProductInformation::dateOfManufacture()
{
    return productText("2026-12");
}

QString ProductInformation::electronicInstructions()
{
    return productText("The instructions for use are available in electronic form at <a "
                       "href='https://www.example.com/ifu'>www.example.com/ifu</a>.");
}

QString ProductInformation::catalogueNumber()
{
    return productText("VE-2200");
}

QString ProductInformation::tradeItemNumber()
{
    return productText("GTIN: ") + QStringLiteral("00000000000000");
}

QString ProductInformation::legalNotice()
{
    return productText("Copyright Vantorel Software. All rights reserved.");
}

QString ProductInformation::labelDocumentNumber()
{
    return productText("LBL-0001 Rev. A");
}

QString ProductInformation::instrumentsDescription()
{
    return productText("A guided treatment needs the surgical instruments that match the planned implants and the "
                       "guide: drills, drill stops and the implant drivers of each implant system.");
}

QString ProductInformation::instrumentsFooter()
{
    return productText("Please go to myVANTOREL to choose the instruments for this case.");
}

} // namespace ShellUi::Internal
