/*
 * Writes a date by walking its pattern once from left to right. stringFromDate turns the seconds
 * into a date and time in the chosen zone and picks the locale. formatted then splits the pattern
 * into quoted text, plain characters and runs of one letter, and field writes each run. An unset
 * zone or locale is looked up on each call, so a change to the default shows in the next date
 * written.
 */
#include "Foundation/DateFormatter.h"

#include "Foundation/SystemLog.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace Foundation {

namespace {

// The number in the locale's digits, at least `width` of them.
QString number(const QLocale& locale, int value, qsizetype width)
{
    // Padding uses the locale's own zero, so that a padded number does not mix two sets of digits.
    QString digits = locale.toString(value);
    while (digits.size() < width)
        digits.prepend(locale.zeroDigit());
    return digits;
}

// One run of `count` times the field letter `letter`.
QString field(const QLocale& locale, const QDateTime& moment, QChar letter, qsizetype count)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    const auto nameFormat = [count](qsizetype longest) {
        return count >= longest ? QLocale::LongFormat : QLocale::ShortFormat;
    };
    switch (letter.unicode()) {
    case 'E':
        return locale.dayName(date.dayOfWeek(), nameFormat(4));
    case 'c':
        return locale.standaloneDayName(date.dayOfWeek(), nameFormat(4));
    case 'M':
        return count >= 3 ? locale.monthName(date.month(), nameFormat(4))
                          : number(locale, date.month(), count);
    // The standalone names matter in languages where a month's name takes another form inside a
    // full date.
    case 'L':
        return count >= 3 ? locale.standaloneMonthName(date.month(), nameFormat(4))
                          : number(locale, date.month(), count);
    case 'd':
        return number(locale, date.day(), count);
    case 'y':
        // Two letters keep the last two digits, so 2005 becomes 05; any other count writes the
        // whole year, padded to that width.
        return count == 2 ? number(locale, std::abs(date.year()) % 100, 2)
                          : number(locale, date.year(), count);
    case 'H':
        return number(locale, time.hour(), count);
    case 'h':
        // Midnight and noon both leave remainder 0 and are written as 12; hour 15 gives 3.
        return number(locale, time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
    case 'm':
        return number(locale, time.minute(), count);
    case 's':
        return number(locale, time.second(), count);
    case 'a':
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    default:
        SystemLog::write(QStringLiteral("A date format letter that is not understood: %1")
                             .arg(QString(count, letter))
                             .toStdString());
        return QString(count, letter);
    }
}

QString formatted(const QString& pattern, const QLocale& locale, const QDateTime& moment)
{
    QString text;
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar character = pattern[at];
        if (character == u'\'') {
            // This has to come before the quoted text below, which would take the first apostrophe
            // of the pair as an opening one.
            if (at + 1 < pattern.size() && pattern[at + 1] == u'\'') {
                text += u'\'';
                at += 2;
                continue;
            }
            // Quoted text runs to the next lone apostrophe; a doubled one inside is one.
            for (++at; at < pattern.size(); ++at) {
                if (pattern[at] == u'\'' && (at + 1 >= pattern.size() || pattern[at + 1] != u'\''))
                    break;
                // The first apostrophe of a pair is skipped and the second is written: 'o''clock'
                // gives o'clock.
                if (pattern[at] == u'\'')
                    ++at;
                text += pattern[at];
            }
            // Steps over the closing apostrophe. When there is none, the rest of the pattern has
            // been written as quoted text and the outer loop ends.
            ++at;
            continue;
        }
        const bool isFieldLetter
            = (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z');
        if (!isFieldLetter) {
            text += character;
            ++at;
            continue;
        }
        // A run ends where the letter changes, so HHmm makes two fields of two letters each.
        qsizetype count = 1;
        while (at + count < pattern.size() && pattern[at + count] == character)
            ++count;
        text += field(locale, moment, character, count);
        at += count;
    }
    return text;
}

} // namespace

bool DateFormatter::setTimeZoneName(std::string name)
{
    if (!name.empty() && !QTimeZone(QByteArray::fromStdString(name)).isValid())
        return false;
    // Only the empty text or a name that gave a valid zone gets here, so stringFromDate builds its
    // zone without checking the name again.
    m_timeZone = std::move(name);
    return true;
}

std::string DateFormatter::stringFromDate(const Value& date) const
{
    if (!date.isDate() || !std::isfinite(date.dateValue()))
        return {};
    // Rounds down rather than toward zero, so that dates before 1970 are treated like later ones:
    // -0.0005 seconds becomes -1 millisecond, not 0.
    const double milliseconds = std::floor(date.dateValue() * 1000);
    // Beyond what the calendar holds (QDateTime's range is far wider).
    if (std::abs(milliseconds) > 8.64e18)
        return {};
    const QTimeZone zone = m_timeZone.empty() ? QTimeZone::systemTimeZone()
                                              : QTimeZone(QByteArray::fromStdString(m_timeZone));
    // The limit above also keeps this conversion in range, as a qint64 ends near 9.22e18.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), zone);
    if (!moment.isValid())
        return {};
    QLocale locale = m_locale.empty() ? QLocale() : QLocale(QString::fromStdString(m_locale));
    // With group separators an English year would come out as 2,024.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return formatted(QString::fromStdString(m_dateFormat), locale, moment).toStdString();
}

} // namespace Foundation
