// A second and third process for the leftover tests, two saves in one folder reduced to what races:
// "fragments <folder> <ms>" adds fragments to a project store whose temporary files go into folder, as a save
// does, for at least <ms> and at least a few hundred fragments, and prints how many failed; "cleanup <folder> <ms>"
// runs the leftover clean-up over folder again and again, as every save does when it starts, until the writer is
// done. On a slow machine (a sanitizer build under load) the writer then still races the clean-up long enough.
#include "Saving/internal/SaveLeftovers.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QElapsedTimer>
#include <QString>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    const qint64 duration = std::stoll(argv[3]);
    QElapsedTimer timer;
    timer.start();
    const std::string doneMarker = folder + "/writer-done";
    if (mode == "cleanup") {
        // The cap keeps a writer that never starts from holding the test up.
        while (!std::filesystem::exists(doneMarker) && timer.elapsed() < 50000)
            Saving::internal::removeSaveLeftovers(QString::fromStdString(folder), {});
        return 0;
    }
    if (mode != "fragments")
        return 2;
    auto store = std::make_shared<vek::SQLite3FragmentStore>(folder + "/store.db", folder + "/",
                                                             vek::SQLite3FragmentStore::OpenMode::CreateOrOpen);
    int count = 0;
    int failed = 0;
    std::string firstError;
    while (timer.elapsed() < duration || count + failed < 300) {
        try {
            vek::FragmentBuilder builder = store->AddFragment("text/plain");
            builder.GetOutputStream() << "fragment " << ++count;
            builder.Bake();
        } catch (const std::exception& exception) {
            if (failed++ == 0)
                firstError = exception.what();
        }
    }
    std::ofstream(doneMarker) << "done";
    std::cout << count << " " << failed << " " << firstError << std::endl;
    return 0;
}
