#include "Core/Settings.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

// A process that reads the settings with a folder of the test's as its root, where no /proc is mounted: arguments
// are that folder, the settings file's path in it and the keys ("Group/Key") to print, one value a line in UTF-8.
// Exits with 77 when the system refuses to change its root.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3)
        return 2;
    if (::chroot(argv[1]) != 0)
        return errno == EPERM ? 77 : 3;
    if (::chdir("/") != 0)
        return 3;
    Core::Settings& settings = Core::Settings::getInstance();
    settings.setFilePath(QFile::decodeName(argv[2]));
    for (int index = 3; index < argc; ++index) {
        const QString key = QString::fromUtf8(argv[index]);
        const int slash = key.indexOf('/');
        std::printf("%s\n", settings.getValue(key.left(slash), key.mid(slash + 1)).toString().toUtf8().constData());
    }
    return 0;
}
