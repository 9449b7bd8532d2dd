#pragma once

#include <QStringList>

namespace Ordering {

// What the shell hands in when it approves an order: the implant library ids used in the planning.
struct OrderInfo
{
    QStringList implants;
};

} // namespace Ordering
