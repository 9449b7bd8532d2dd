/*
 * Reads a .ts catalogue in one forward pass over its XML. A name element sets the context for the
 * messages after it, a message element appends an entry, and source and translation fill in the
 * last entry.
 */
#include "testsupport/Catalogue.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace TestSupport {

std::vector<CatalogueEntry> readCatalogue(const QString& path)
{
    std::vector<CatalogueEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts as missing, so a message without a translation element stays so.
            entries.push_back({context, QString(), QString(), true});
        } else if (xml.name() == QLatin1String("source") && !entries.empty()) {
            entries.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !entries.empty()) {
            // The attribute has to be read first: readElementText moves the reader on to the end
            // tag.
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            entries.back().translation = xml.readElementText();
            entries.back().missing = type == QLatin1String("unfinished") || entries.back().translation.isEmpty();
        }
    }
    if (xml.hasError())
        ADD_FAILURE() << path.toStdString() << ": " << xml.errorString().toStdString();
    return entries;
}

} // namespace TestSupport
