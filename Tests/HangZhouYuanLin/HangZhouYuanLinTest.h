#pragma once

// What HangZhouYuanLin reads otherwise than TaiZhou: its bid rows, editor units, organisational
// items, fee items and other items, which are HangZhou's, and the trace of its rate-to-quote
// materials. What it shares with TaiZhou runs in TaiZhou's suites.

#include "TaiZhou/TaiZhouKindFixture.h"

#include <QStringList>
#include <QtGlobal>

namespace HangZhouYuanLinTests {

using namespace TaiZhouKind;

class HangZhouYuanLinTest : public KindTest
{
protected:
    // A tender of one building with one unit "U" of these sections.
    QString unitTender(const QByteArray& sections)
    {
        return writeTender(
            "<招标文件 项目名称=\"P\"><项目管理 名称=\"P\" 整体工程ID=\"PRJ\">"
            "<单位工程 名称=\"B\" 单位工程ID=\"BLD\"><专业工程 名称=\"U\" 编号=\"1\" "
            "专业工程ID=\"UNIT\">"
            + sections + "</专业工程></单位工程></项目管理></招标文件>");
    }
    // The unit "U" of these sections, imported into a fresh job model.
    NUXModel importSections(const QByteArray& sections)
    {
        initProject(unitTender(sections));
        return importUnit(QStringLiteral("U"));
    }
    // The unit "U" of these sections imported into the job model handed in.
    void importSectionsInto(const NUXModel& job, const QByteArray& sections)
    {
        initProject(unitTender(sections));
        EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"), 2)));
    }
};

// The messages of the debug output while it lives.
class DebugOutput
{
public:
    DebugOutput()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&DebugOutput::record);
    }
    ~DebugOutput() { qInstallMessageHandler(m_previous); }
    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;
    QStringList messages() const { return s_messages; }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg)
            s_messages.append(message);
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace HangZhouYuanLinTests
