#pragma once

#include "NUXModel.h"

#include <QString>
#include <QStringView>

// What the data model reports goes into the log while the plug-in is loaded.

// The level-2 line of a tender text that a number field did not take (the model left the field
// NULL): table, field and text, and the row's Code where it has a non-empty one. It is logged
// under the importer operation that runs.
void tkvLogNotANumber(const NUXRecord& record, const QString& field, const QString& text);

// Whether a tender text is neither empty nor a finite number: the texts a number field does not
// take, and that the readings below say they took a number of their own for.
bool tkvIsNoNumber(QStringView text);

// Readings of a tender text as a number that give a value of their own to a text that is no
// number (0, or a default): that value, and for a text that is neither empty nor a finite number
// the level-2 line of the field the number stands for (table, field, text, the value taken, and
// the item's code where one is given), under the importer operation that runs. An empty text
// gives the value without a line. The text may be a view of an element's attribute: it is only
// copied for the line.
double tkvReadFloat(QStringView text, double otherwise, const QString& table, const QString& field,
    const QString& code = QString());
int tkvReadInt(QStringView text, int otherwise, const QString& table, const QString& field,
    const QString& code = QString());
// The same for the field of a row (attached or not): its table's full name, and its Code where it
// has a non-empty one.
double tkvReadFloat(
    QStringView text, double otherwise, const NUXRecord& record, const QString& field);
int tkvReadInt(QStringView text, int otherwise, const NUXRecord& record, const QString& field);
// A yes/no text that counts "1" as yes and every other text as no: for a text that is neither
// empty nor "0" or "1" the same line, with the no it took.
bool tkvReadFlag(QStringView text, const NUXRecord& record, const QString& field);

// A tender text into a number field of a row whose Code is none of the tender's (a placeholder
// the import numbers later): a text that is no number leaves the field NULL, as the data model
// does, with the warning naming the row by the tender's `name` of it instead.
void tkvSetNumberTextOfNamed(
    const NUXRecord& record, const QString& field, const QString& text, const QString& name);

// Installs tkvLogNotANumber as the data model's handler for its own life: the plug-in holds one
// while it is loaded, so that an unloaded plug-in leaves no handler behind.
class TKVModelReportHandler
{
public:
    TKVModelReportHandler();
    ~TKVModelReportHandler();
    TKVModelReportHandler(const TKVModelReportHandler&) = delete;
    TKVModelReportHandler& operator=(const TKVModelReportHandler&) = delete;

private:
    int m_token;
};
