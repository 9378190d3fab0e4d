// Loads a large tender-like XML file and compares the cost with a bare QXmlStreamReader scan of
// the same file. Targets: load / scan <= 1.5, tree memory <= 3 x file size.
//
//   bench_xml [size in MB, default 50] [kept file path]

#include "BenchProcess.h"

#include "MRWXML.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Writing 5 to clear_refs makes Linux set VmHWM back to the current resident size. Without it the
// peak would still include whatever the process used earlier, such as while generating the file.
// If the file cannot be opened, the old peak silently stays.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Writes a tender with sections of bill items, each with norm rows and resources, every element
// carrying 10 to 20 attributes of Chinese text and numbers.
qint64 writeTender(const QString& path, qint64 targetBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    // The fixed seed makes repeated runs of one build write the same file for the same size, so
    // their timings can be compared.
    std::mt19937 random(20240607);
    // The whole part runs from 1 to the given limit and is never zero. Decimals are drawn digit by
    // digit, so trailing zeros stay and the text has a fixed number of places, as in 57.0310 for
    // number(99, 4).
    const auto number = [&random](int whole, int decimals) {
        std::uniform_int_distribution<int> digits(0, 9);
        QString text = QString::number(std::uniform_int_distribution<int>(1, whole)(random));
        if (decimals > 0) {
            text += QLatin1Char('.');
            for (int i = 0; i < decimals; ++i)
                text += QChar(u'0' + digits(random));
        }
        return text;
    };
    const QStringList names = {QStringLiteral("平整场地"), QStringLiteral("挖一般土方"),
        QStringLiteral("现浇混凝土矩形柱"), QStringLiteral("钢筋制作安装"),
        QStringLiteral("砌块墙 M7.5混合砂浆"), QStringLiteral("墙面一般抹灰")};
    const QStringList units
        = {QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("t"), QStringLiteral("项")};
    // The line breaks are written as character references because the stream escapes nothing, and
    // a raw newline in an attribute would be normalized to a space by the parser. They also give
    // the parser references to decode in each bill item.
    const QString feature = QStringLiteral("1.土壤类别:三类土&#x0A;2.弃土运距:投标人自行考虑&#x0A;"
                                           "3.混凝土强度等级:C30 商品混凝土");
    QByteArray out;
    QTextStream stream(&out);
    stream.setCodec("UTF-8");
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           << QStringLiteral("<工程造价文件 文件类型=\"招标控制价\" 版本号=\"1.0\" "
                             "编制单位=\"某某工程咨询有限公司\">\n");
    qint64 written = 0;
    int item = 0;
    // The size is checked only between units, so each unit is written whole and the file ends
    // somewhat above the target. A target of zero leaves just the root element.
    while (written < targetBytes) {
        // Only the inner loop advances item, by 100 per unit, so units start at 0, 100, 200 and
        // get the codes DW0, DW100, DW200 with building numbers 1, 2, 3.
        stream << QStringLiteral(
            "<单位工程 编码=\"DW%1\" 名称=\"%2号楼 土建工程\" 专业类型=\"1\" 造价=\"%3\">\n")
                      .arg(item)
                      .arg(item / 100 + 1)
                      .arg(number(9999999, 2));
        for (int bill = 0; bill < 100; ++bill, ++item) {
            const QString& name = names.at(item % names.size());
            // The multi-string arg() takes at most nine values, hence the chain; each call fills
            // the lowest markers still left. Inserted text must hold no percent sign followed by a
            // digit, or a later call would replace it. Item 7 gets the code 010101000007, and the
            // modulo keeps the counter within its five digits.
            stream << QStringLiteral(
                "<清单项目 序号=\"%1\" 项目编码=\"0101010%2\" 项目名称=\"%3\" "
                "项目特征=\"%4\" 计量单位=\"%5\" 工程量=\"%6\" 综合单价=\"%7\" "
                "合价=\"%8\" 人工费=\"%9\" 材料费=\"%10\" 机械费=\"%11\" "
                "管理费=\"%12\" 利润=\"%13\" 暂估价=\"0\" 备注=\"\">\n")
                          .arg(item)
                          .arg(item % 100000, 5, 10, QLatin1Char('0'))
                          .arg(name, feature, units.at(item % units.size()), number(99999, 3),
                              number(9999, 2), number(999999, 2), number(999, 2))
                          .arg(number(999, 2), number(99, 2), number(99, 2), number(99, 2));
            for (int norm = 0; norm < 3; ++norm) {
                stream << QStringLiteral(
                    "<定额子目 定额编号=\"4-%1\" 名称=\"%2 %3\" 单位=\"10%4\" "
                    "工程量=\"%5\" 单价=\"%6\" 合价=\"%7\" 人工单价=\"%8\" "
                    "材料单价=\"%9\" 机械单价=\"%10\" 换算说明=\"人工×1.1\">\n")
                              .arg(norm + 1)
                              .arg(name, QStringLiteral("商品混凝土"),
                                  units.at(norm % units.size()), number(9999, 3), number(9999, 2),
                                  number(99999, 2), number(999, 2), number(999, 2))
                              .arg(number(99, 2));
                for (int resource = 0; resource < 4; ++resource) {
                    // The code is distinct within a bill because norm stays below 31: resource 2
                    // under norm 1 gives 10000000 + 62 + 1 = 10000063. The same twelve codes come
                    // back under every bill.
                    stream << QStringLiteral(
                        "<工料机 编码=\"%1\" 名称=\"%2\" 规格型号=\"%3\" "
                        "单位=\"%4\" 类型=\"%5\" 含量=\"%6\" 单价=\"%7\" "
                        "市场价=\"%8\" 是否暂估=\"0\" 供应方式=\"自行采购\"/>\n")
                                  .arg(10000000 + resource * 31 + norm)
                                  .arg(resource % 2 ? QStringLiteral("综合人工")
                                                    : QStringLiteral("水泥 42.5级"),
                                      QStringLiteral("P.O 42.5"), QStringLiteral("kg"))
                                  .arg(resource + 1)
                                  .arg(number(99, 4), number(999, 2), number(999, 2));
                }
                stream << QStringLiteral("</定额子目>\n");
            }
            stream << QStringLiteral("</清单项目>\n");
        }
        stream << QStringLiteral("</单位工程>\n");
        // The flush must come before out is written, since the stream holds text back in its own
        // buffer. After clearing out, the seek is needed too, or the next unit would be written at
        // the old offset instead of the start.
        stream.flush();
        file.write(out);
        written += out.size();
        out.clear();
        stream.seek(0);
    }
    stream << QStringLiteral("</工程造价文件>\n");
    stream.flush();
    file.write(out);
    return file.size();
}

// Reads and discards every token, which gives the floor that loading is measured against. The file
// is opened before the timer starts, while loadSeconds includes the opening. A parse error also
// ends the loop; it is reported, but the time up to it is still returned.
double scanSeconds(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QElapsedTimer timer;
    timer.start();
    QXmlStreamReader reader(&file);
    qint64 tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (reader.hasError())
        std::fprintf(stderr, "scan error: %s\n", qPrintable(reader.errorString()));
    return tokens > 0 ? seconds : -1;
}

// The document comes from the caller so that the tree outlives the call; main reads the memory it
// keeps afterwards. Load errors pass through as exceptions to the handler in main.
double loadSeconds(MRWXMLDocument& document, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    document.loadFromFile(path);
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    QTemporaryDir folder;
    // A path given by the user lies outside the temporary folder and so survives the run, but a
    // file already there is overwritten.
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : folder.filePath(QStringLiteral("tender.xml"));
    const qint64 fileBytes = writeTender(path, megabytes << 20);
    if (fileBytes <= 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("file: %.1f MB\n", static_cast<double>(fileBytes) / (1 << 20));

    try {
        // Memory first, on a fresh heap.
        MRWXMLDocument document = createMRWXMLDocument(true, true);
        // The order matters here: the empty document exists first, then the peak is reset and the
        // baseline read, so that the differences cover a single load.
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        loadSeconds(document, path);
        // Read before the timing rounds, which load the file again and could raise the peak.
        const qint64 peak = statusKb("VmHWM:");
        const qint64 after = statusKb("VmRSS:");
        const double fileKb = static_cast<double>(fileBytes) / 1024;

        // The fastest of three rounds is the one least disturbed by other work on the machine. The
        // huge starting values give way to the first measurement.
        const int rounds = 3;
        double scan = 1e30;
        double load = 1e30;
        for (int i = 0; i < rounds; ++i) {
            scan = std::min(scan, scanSeconds(path));
            load = std::min(load, loadSeconds(document, path));
        }
        std::printf("scan: %.3f s  load: %.3f s  load/scan: %.2f (target <= 1.5)\n", scan, load,
            load / scan);
        // The target is held against the peak, not the memory kept: a 50 MB file whose load adds
        // 140 MB at its peak gives 2.80.
        std::printf("tree: %.1f MB kept, %.1f MB peak; peak / file: %.2f (target <= 3)\n",
            static_cast<double>(after - before) / 1024, static_cast<double>(peak - before) / 1024,
            static_cast<double>(peak - before) / fileKb);
        int units = 0;
        for (MRWXMLNode unit
             = document.documentElement().firstChildElement(QStringLiteral("单位工程"));
             !unit.isNull(); unit = unit.nextSiblingElement(QStringLiteral("单位工程")))
            ++units;
        std::printf("units: %d\n", units);
    } catch (const MRWException& e) {
        std::fprintf(stderr, "load failed: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
