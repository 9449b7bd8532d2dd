// A process for the kill tests of the orders cache. It opens the cache of "user1" under the given cache folder
// and, with one download under way, retrieves and removes three orders the way the orders manager does, and stops for
// good at one meta file commit: "before N" stops before the N-th meta file is written, "after N" right after it is in
// place. Then it prints "stopped" and waits for its kill.
#include "Ordering/Internal/OrdersCache.h"
#include "Ordering/Order.h"

#include "Core/Settings.h"

#include <QCoreApplication>
#include <QFile>

#include <iostream>
#include <string>

#include <unistd.h>

namespace {

class StoppingCache : public Ordering::Internal::OrdersCache
{
public:
    StoppingCache(const QString& cachePath, bool before, int stopAt)
        : OrdersCache(cachePath, QStringLiteral("user1")), m_before(before), m_stopAt(stopAt)
    {
    }

protected:
    bool replaceMetaFile(const QByteArray& data) override
    {
        ++m_commits;
        if (m_before && m_commits == m_stopAt)
            stop();
        const bool committed = OrdersCache::replaceMetaFile(data);
        if (!m_before && m_commits == m_stopAt)
            stop();
        return committed;
    }

private:
    [[noreturn]] static void stop()
    {
        std::cout << "stopped" << std::endl;
        for (;;)
            ::pause();
    }

    bool m_before;
    int m_stopAt;
    int m_commits = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 5)
        return 2;
    const QString cachePath = QString::fromLocal8Bit(argv[1]);
    Core::Settings::getInstance().setFilePath(QString::fromLocal8Bit(argv[2]));
    const bool before = std::string(argv[3]) == "before";
    StoppingCache cache(cachePath, before, std::stoi(argv[4]));
    // A download that is under way all the time.
    QFile pending(cache.createTemporaryProject(QStringLiteral("D1")));
    if (!pending.open(QIODevice::WriteOnly) || pending.write("partial download") < 0)
        return 3;
    pending.close();
    for (const QString id : {"N1", "N2", "N3"}) {
        const QString path = cache.createTemporaryProject(id);
        QFile download(path);
        if (path.isEmpty() || !download.open(QIODevice::WriteOnly) || download.write("downloaded " + id.toUtf8()) < 0)
            return 3;
        download.close();
        const auto order = cache.commitTemporaryProject(id, "blob-" + id);
        if (!order)
            return 4;
        order->setOrderStatus(QStringLiteral("ApprovalRequired"));
        cache.setRecentOrderId(id);
        if (!cache.remove(id))
            return 5;
    }
    std::cout << "finished" << std::endl;
    return 0;
}
