#pragma once

// Every regional importer, for the registry.
#include "HangZhou/TKVHangZhouImportData.h"
#include "TaiZhouYuHuan/TKVTaiZhouYuHuanImportData.h"
#include "ShaoXingKeQiao/TKVShaoXingKeQiaoImportData.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"
#include "ShaoXingShengZhou/TKVShaoXingShengZhouImportData.h"
#include "YiWu/TKVYiWuImportData.h"
#include "LiShui/TKVLiShuiImportData.h"
#include "TaiZhou/TKVTaiZhouImportData.h"
#include "QuZhouXE/TKVQuZhouXEImportData.h"
#include "JinHuaHengDian/TKVJinHuaHengDianImportData.h"
#include "HangZhouYuanLin/TKVHangZhouYuanLinImportData.h"
#include "WenZhouRuiAn/TKVWenZhouRuiAnImportData.h"
#include "NingBoYinZhou/TKVNingBoYinZhouImportData.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"
#include "NingBoXiangShan/TKVNingBoXiangShanImportData.h"
