// The floor of any strict parser as a process: a Qt program that reads every token of the file
// with QXmlStreamReader and builds nothing. bench_import times it beside the import command.
//
//   bench_scan FILE

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_scan FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_scan: cannot read %s\n", argv[1]);
        return 1;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        std::fprintf(stderr, "bench_scan: %s\n", qPrintable(reader.errorString()));
        return 1;
    }
    return 0;
}
