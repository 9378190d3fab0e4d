#pragma once

#include "MRWXML.h"
#include "NUXModel.h"

#include <QString>

// The fixed tables that turn the numeric codes of tender files of the TaiZhouLinHai kind into the
// host's texts. Each reads one attribute of the element; a missing attribute reads as the empty
// text, and a code that is compared as a number counts as 0 when it is not one.

QString cityNameOf(const MRWXMLNode& element); // "工程地市", compared as text
QString investmentTypeOf(const MRWXMLNode& element); // "投资类型", compared as text
QString projectTypeOf(const MRWXMLNode& element); // "工程类型"
QString buildingClassOf(const MRWXMLNode& element); // "工程分类"
QString projectCategoryOf(const MRWXMLNode& element); // "工程类别"
QString structureTypeOf(const MRWXMLNode& element); // "结构类型"
// "人材机类别": the host's cost-type id of a material.
int resourceCategoryOf(const MRWXMLNode& element);

// The field of that name of row 0 of the model's Option table (database 0); a null field when the
// model, the table, its row or the field is missing.
NUXField optionField(const NUXModel& model, const QString& name);
// The CityName option of the model; when that is empty, the one of the host's project model.
// A model without the option reads as empty.
QString cityNameOption(const NUXModel& model);
