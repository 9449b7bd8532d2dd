/*
 * Computes what measurements share: the distance between the end points, the index check and the
 * default name. The points themselves come from the derived classes through getPointPosition.
 */
#include "Model/Dom/DistanceMeasurement.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace Model {
namespace Dom {

DistanceMeasurement::DistanceMeasurement(std::shared_ptr<IObjectDataProvider> provider) : Object(std::move(provider)) {}

DistanceMeasurement::~DistanceMeasurement() = default;

double DistanceMeasurement::getValue() const
{
    // Each getPointPosition override here locks dataMutex, which is not recursive, so getValue
    // must not be called with that mutex held.
    return vek::GetLength(getPointPosition(1) - getPointPosition(0));
}

void DistanceMeasurement::checkPointIndex(int index) const
{
    // Callers run this before they turn the index into an array position; a negative one would
    // become a huge offset.
    if (index != 0 && index != 1)
        LOGGER_FATAL_ABORT(metaObject()->className(), "invalid measurement point index: " << index);
}

std::string DistanceMeasurement::makeNewName()
{
    const QString pattern = QCoreApplication::translate("QObject", "Measurement %1");
    int highest = 0;
    const int placeholder = pattern.indexOf(QStringLiteral("%1"));
    const Document* document = Core::ObjectsPool::getInstance().find<Document>(false);
    if (document && placeholder >= 0) {
        // The text around the placeholder is escaped and the match anchored, so a translation may
        // put the number anywhere and "Measurement 7a" does not count.
        const QRegularExpression numbered(
            QStringLiteral("^") + QRegularExpression::escape(pattern.left(placeholder)) + QStringLiteral("(\\d+)") +
            QRegularExpression::escape(pattern.mid(placeholder + 2)) + QStringLiteral("$"));
        for (const std::shared_ptr<Item>& item : document->getIndex()) {
            const auto* measurement = qobject_cast<const DistanceMeasurement*>(item.get());
            if (!measurement)
                continue;
            const QRegularExpressionMatch match = numbered.match(measurement->getName());
            // With "Measurement 2" and "Measurement 7" present the result is "Measurement 8": gaps
            // are not filled. A number too large for int converts to 0 and is ignored.
            if (match.hasMatch())
                highest = std::max(highest, match.captured(1).toInt());
        }
    }
    return pattern.arg(highest + 1).toStdString();
}

} // namespace Dom
} // namespace Model
