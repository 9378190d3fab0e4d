#pragma once

// Every regional importer, for the registry.
#include "HangZhou/TKVHangZhouImportData.h"
#include "HangZhouYuanLin/TKVHangZhouYuanLinImportData.h"
#include "JinHuaHengDian/TKVJinHuaHengDianImportData.h"
#include "LiShui/TKVLiShuiImportData.h"
#include "NingBoXiangShan/TKVNingBoXiangShanImportData.h"
#include "NingBoYinZhou/TKVNingBoYinZhouImportData.h"
#include "QuZhouXE/TKVQuZhouXEImportData.h"
#include "ShaoXingKeQiao/TKVShaoXingKeQiaoImportData.h"
#include "ShaoXingShengZhou/TKVShaoXingShengZhouImportData.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"
#include "TaiZhou/TKVTaiZhouImportData.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"
#include "TaiZhouYuHuan/TKVTaiZhouYuHuanImportData.h"
#include "WenZhouRuiAn/TKVWenZhouRuiAnImportData.h"
#include "YiWu/TKVYiWuImportData.h"
