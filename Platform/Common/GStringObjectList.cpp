/*
 * Splits one delimited text into a list of entries and looks up "name=value" entries in it by
 * name. The delimiter and the strict flag are read only while setDelimitedText runs, so both must
 * be set before it; a later change leaves the entries as they are. The lookups scan the entries in
 * order on each call, with no index to keep up to date.
 */
#include "GStringObjectList.h"

namespace {

bool isLooseDelimiter(QChar c) { return c.unicode() <= 0x20; }

} // namespace

void GStringObjectList::setDelimiter(QChar delimiter) { m_delimiter = delimiter; }

QChar GStringObjectList::delimiter() const { return m_delimiter; }

void GStringObjectList::setStrictDelimiter(bool strict) { m_strict = strict; }

bool GStringObjectList::strictDelimiter() const { return m_strict; }

void GStringObjectList::setDelimitedText(const QString& text)
{
    m_entries.clear();
    const auto splits
        = [this](QChar c) { return c == m_delimiter || (!m_strict && isLooseDelimiter(c)); };
    const int size = text.size();
    int i = 0;
    if (!m_strict) {
        // Without this skip, a text that starts with blanks would yield an empty first entry in
        // loose mode.
        while (i < size && isLooseDelimiter(text.at(i)))
            ++i;
    }
    while (i < size) {
        QString entry;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < size) {
                if (text.at(i) == QLatin1Char('"')) {
                    // A doubled quote adds one quote and the scan goes on: "a""b" in the text
                    // gives a"b. A quote that never closes takes the rest of the text, delimiters
                    // included.
                    if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
            // Anything between the closing quote and the next split belongs to the entry.
            while (i < size && !splits(text.at(i)))
                entry += text.at(i++);
        } else {
            while (i < size && !splits(text.at(i)))
                entry += text.at(i++);
        }
        // Empty entries are kept, so "a,,b" gives three entries, the middle one empty.
        m_entries.append(entry);
        if (!m_strict) {
            // Blanks before a delimiter are consumed first, so "a , b" gives two entries and not a
            // third, empty one.
            while (i < size && isLooseDelimiter(text.at(i)))
                ++i;
        }
        if (i < size && text.at(i) == m_delimiter) {
            ++i;
            // A delimiter at the very end leaves one empty entry behind it.
            if (i == size)
                m_entries.append(QString());
            if (!m_strict) {
                while (i < size && isLooseDelimiter(text.at(i)))
                    ++i;
            }
        }
    }
}

int GStringObjectList::count() const { return m_entries.size(); }

QString GStringObjectList::at(int index) const { return m_entries.value(index); }

int GStringObjectList::indexOfName(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        const QString& entry = m_entries.at(i);
        const int equals = entry.indexOf(QLatin1Char('='));
        // An entry without "=" never matches, not even by its whole text.
        if (equals >= 0 && entry.leftRef(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString GStringObjectList::value(const QString& name) const
{
    const int index = indexOfName(name);
    if (index < 0)
        return QString();
    const QString& entry = m_entries.at(index);
    // indexOfName returns only entries that hold "=", so the search succeeds here; "a=b=c" gives
    // "b=c".
    return entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
}
