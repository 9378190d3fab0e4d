// Writes the model a template makes into a .NUX file: the build uses it for the region's data
// files, whose content is kept as readable template text in the sources.

#include "NUXModel.h"
#include "NUXTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: nux-from-template TEMPLATE.json OUT.NUX\n");
        return 2;
    }
    try {
        const NUXModel model = NUXTemplate::createModel(arguments.at(1));
        const QString out = QFileInfo(arguments.at(2)).absoluteFilePath();
        if (!QDir().mkpath(QFileInfo(out).absolutePath())) {
            std::fprintf(
                stderr, "nux-from-template: cannot make the folder of %s\n", qPrintable(out));
            return 1;
        }
        NUXModelPersistent(model).saveToFile(out);
    } catch (const MRWException& e) {
        std::fprintf(stderr, "nux-from-template: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
