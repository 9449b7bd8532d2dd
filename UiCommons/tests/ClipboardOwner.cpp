// Another program on the test display: puts the text and the HTML given as its arguments (UTF-8, percent-encoded) on
// the display's clipboard, says "owned" on its output and holds the clipboard until it is ended.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3)
        return 2;
    auto* data = new QMimeData;
    data->setText(QUrl::fromPercentEncoding(argv[1]));
    data->setHtml(QUrl::fromPercentEncoding(argv[2]));
    QGuiApplication::clipboard()->setMimeData(data);
    if (!QGuiApplication::clipboard()->ownsClipboard())
        return 1;
    std::puts("owned");
    std::fflush(stdout);
    return application.exec();
}
