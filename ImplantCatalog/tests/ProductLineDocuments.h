#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Product-line documents as the implant library service writes them, built inline by the tests and benchmarks.
namespace ImplantCatalogTest {

const char* const ManufacturerId = "6b1d3a52-3f0c-4c7e-9a4e-1d2b3c4d5e6f";

// The identifier text of implant number n.
inline QString implantId(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A complete implant: occlusal diameter 4.0, catalogue length 10, straight, one part, with mesh and preview links.
inline QJsonObject implant(int n)
{
    QJsonObject part{{"ApicalDiameter", 3.2}, {"OcclusalDiameter", 4.0}, {"Length", 11.0}};
    return QJsonObject{{"Uuid", implantId(n)},
                       {"Name", QStringLiteral("A-%1").arg(n)},
                       {"CatalogLength", 10.0},
                       {"CollarLength", 1.0},
                       {"TotalLength", 11.0},
                       {"OcclusalDiameter", 4.0},
                       {"ApicalDiameter", 3.2},
                       {"Color", "12,200,7"},
                       {"IsOnePiece", "TwoStage"},
                       {"HasSafeSolutions", true},
                       {"CloudWqmFile", QStringLiteral("https://files.example/%1.wqm").arg(n)},
                       {"CloudPreviewFile", QStringLiteral("https://files.example/%1.png").arg(n)},
                       {"IsStraight", true},
                       {"Parts", QJsonArray{part}}};
}

inline QJsonObject document(const QString& productLineName, const QJsonArray& implants)
{
    const QJsonObject version{{"Major", 3}, {"Minor", 1}, {"Fixed", 4}, {"Build", 15}};
    const QJsonObject productLine{{"Name", productLineName}, {"Implants", implants}};
    const QJsonObject manufacturer{{"Name", "Maker"}, {"Version", version}, {"ProductLines", QJsonArray{productLine}}};
    return QJsonObject{{"Manufacturer", manufacturer}};
}

inline QByteArray bytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace ImplantCatalogTest
