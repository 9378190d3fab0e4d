// Drives the plug-in in a process of its own, so that tests can check what one process writes
// into its log: the logger is made once per process.
//
// log_probe ROOT [--codec NAME] [--templates ID=LIST;ID=LIST] COMMAND...
//   ROOT stands for the folder above the host executable's folder: the data folder is
//   ROOT/Regions/ZheJiang/KMJ/Ebidding/.
//   Commands: facade | log LEVEL MESSAGE | init TEMPLATE_ID [FILE] | reset

#include "GCommon.h"
#include "ITKVImportHost.h"
#include "ITKVTenderIntakeFacade.h"
#include "TKVLog.h"

#include <QJsonObject>
#include <QTextCodec>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
class ProbeHost : public ITKVImportHost
{
public:
    bool syncBQDBInfo(int, NUXRecord) override { return true; }
    NUXRecord dealProvisionalBQ(int, NUXRecord, double) override { return NUXRecord(); }
    void projectInfoReady() override { }
    void jobReady(int, NUXModel) override { }
    QString templateIdsOf(int functionId) override { return lists.value(functionId); }
    bool isFunctionEnabled(int, const QString&) override { return false; }

    QMap<int, QString> lists;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: log_probe ROOT [--codec NAME] [--templates ...] COMMAND...\n");
        return 2;
    }
    setExePathForTesting(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bin/"));
    ProbeHost host;
    std::unique_ptr<ITKVTenderIntakeFacade> facade;
    for (int i = 2; i < argc; ++i) {
        const char* command = argv[i];
        if (!std::strcmp(command, "--codec") && i + 1 < argc) {
            QTextCodec::setCodecForLocale(QTextCodec::codecForName(argv[++i]));
        } else if (!std::strcmp(command, "--templates") && i + 1 < argc) {
            const QStringList entries = QString::fromUtf8(argv[++i]).split(QLatin1Char(';'));
            for (const QString& entry : entries) {
                const int equals = entry.indexOf(QLatin1Char('='));
                host.lists.insert(entry.left(equals).toInt(), entry.mid(equals + 1));
            }
        } else if (!std::strcmp(command, "facade")) {
            facade.reset(getTenderIntakeFacade());
            facade->setCallback(&host);
        } else if (!std::strcmp(command, "log") && i + 2 < argc) {
            const int level = std::atoi(argv[++i]);
            logger()->log(level, QString::fromUtf8(argv[++i]), QStringLiteral("probe/TKVProbe.cpp"),
                QStringLiteral("TKVProbe::write"), 7);
        } else if (!std::strcmp(command, "init") && i + 1 < argc && facade) {
            QJsonObject request;
            request.insert(QStringLiteral("JobTplTypeID"), QString::fromUtf8(argv[++i]));
            if (i + 1 < argc && argv[i + 1][0] != '-' && std::strcmp(argv[i + 1], "reset"))
                request.insert(QStringLiteral("FilePath"), QString::fromLocal8Bit(argv[++i]));
            try {
                facade->init(NUXModel(), QJsonDocument(request));
            } catch (const MRWException& e) {
                std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            }
        } else if (!std::strcmp(command, "reset") && facade) {
            facade->reset();
        } else {
            std::fprintf(stderr, "log_probe: bad command %s\n", command);
            return 2;
        }
    }
    return 0;
}
