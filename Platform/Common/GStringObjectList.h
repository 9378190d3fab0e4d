#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// A list of texts, most of them "name=value" entries, filled from one delimited text.
class GStringObjectList
{
public:
    void setDelimiter(QChar delimiter);
    QChar delimiter() const;
    // Strict: only the delimiter splits. Otherwise blanks and control characters split as well.
    // A part that begins with a double quote runs to its closing quote in either mode (a doubled
    // quote inside stands for one), and the quotes are dropped.
    void setStrictDelimiter(bool strict);
    bool strictDelimiter() const;
    // Replaces the entries with the parts of the text.
    void setDelimitedText(const QString& text);

    int count() const;
    // The entry at the index, the whole "name=value" text; empty for an index out of range.
    QString at(int index) const;
    // The index of the first entry whose part before the first "=" equals the name, ignoring
    // letter case; -1 when there is none.
    int indexOfName(const QString& name) const;
    // The part after the first "=" of the entry of that name; empty when there is none.
    QString value(const QString& name) const;

private:
    QStringList m_entries;
    QChar m_delimiter = QLatin1Char(',');
    bool m_strict = false;
};
