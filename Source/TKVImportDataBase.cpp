#include "TKVImportDataBase.h"

#include "TKVConfig.h"
#include "TKVImportException.h"
#include "TKVLogName.h"
#include "TKVRunContext.h"

#include "GCommon.h"
#include "GMessageBox.h"
#include "GTextCodecs.h"

TKVImportDataBase::TKVImportDataBase(int functionId)
    : m_functionId(functionId)
{ }

int TKVImportDataBase::functionId() const { return m_functionId; }

QString TKVImportDataBase::templateIdList()
{
    return TKVRunContext::instance().templateIdsOf(m_functionId);
}

void TKVImportDataBase::init()
{
    if (TKVConfig::instance().needDebug())
        gMessageBox(QStringLiteral("是否调试 TenderIntake 模块"));
    m_model = TKVRunContext::instance().model();
    const QString path = TKVRunContext::instance().filePath();
    if (!fileExists(path))
        throw TKVImportException(QStringLiteral("导入的招标文件不存在!"), -1);
    loadXMLStandardDocument(path);
}

void TKVImportDataBase::loadXMLStandardDocument(const QString& path)
{
    m_document = createMRWXMLDocument(true, true);
    NUXPropTable view;
    if (!m_model.isNull())
        view = NUXPropTable(m_model[0].findTable(QStringLiteral("BidOption")));
    if (isXMLDecodeEnabled(view))
        m_document.setOptions(1);
    TKV_LOG_HERE(1, QStringLiteral("导入招标文件路径：") + path);
    m_document.loadFromFile(path);
    m_documentElement = m_document.documentElement();
}

bool TKVImportDataBase::isXMLDecodeEnabled(const NUXPropTable& view) const
{
    if (view.isNull() || !view.findField(QStringLiteral("XMLDecodeOpiton")).isValid())
        return false;
    return view.asBoolean(QStringLiteral("XMLDecodeOpiton"));
}

void TKVPendingImportData::logNotAvailable(const char* operation)
{
    TKV_LOG_AS(
        2, QStringLiteral("暂不支持该地区的导入：") + tkvClassName(typeid(*this)), operation);
}

bool TKVPendingImportData::initBidNodeTbl(NUXTable)
{
    logNotAvailable("initBidNodeTbl");
    return false;
}

bool TKVPendingImportData::importProjectInfo(NUXModel)
{
    logNotAvailable("importProjectInfo");
    return false;
}

bool TKVPendingImportData::importBidEditorModelInfo(NUXModel, NUXRecord)
{
    logNotAvailable("importBidEditorModelInfo");
    return false;
}

bool TKVPendingImportData::importBuildingEditorModelInfo(NUXModel, NUXRecord)
{
    logNotAvailable("importBuildingEditorModelInfo");
    return false;
}

bool TKVPendingImportData::importJobModelInfo(NUXModel, NUXRecord)
{
    logNotAvailable("importJobModelInfo");
    return false;
}
