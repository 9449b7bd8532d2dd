#pragma once

#include <QString>

#include <vector>

namespace TestSupport {

// One message of a translation catalogue (Qt Linguist's .ts).
struct CatalogueEntry
{
    QString context;
    QString source;
    QString translation;
    // Unfinished, or no translation at all.
    bool missing = false;
};

// The messages of a catalogue in the file's order. A file that cannot be read or parsed fails the calling test and
// gives what was read before the fault.
std::vector<CatalogueEntry> readCatalogue(const QString& path);

} // namespace TestSupport
