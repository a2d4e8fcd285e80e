#include "Revision.h"


namespace {

// "Rev[A-Z] [0-9]{2}.[0-9]{2}.[0-9]{2}", checked by hand: pages compare
// revisions at every refresh.
bool isWellFormed(const QString& revision)
{
    static const QLatin1String shape("RevX 00.00.00");
    if (revision.size() != shape.size() || !revision.startsWith(QLatin1String("Rev")))
        return false;
    for (int i = 3; i < shape.size(); ++i) {
        const QChar c = revision.at(i);
        const char expected = shape.at(i).toLatin1();
        const bool fits = expected == 'X' ? c >= QLatin1Char('A') && c <= QLatin1Char('Z')
            : expected == '0'             ? c >= QLatin1Char('0') && c <= QLatin1Char('9')
                                          : c == QLatin1Char(expected);
        if (!fits)
            return false;
    }
    return true;
}

// The text split at every blank and dot, empty pieces kept.
QStringList splitAtBlanksAndDots(const QString& text)
{
    QStringList pieces;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('.')) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}

int partValue(const QString& part)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QStringList splitRevision(const QString& revision)
{
    const QStringList pieces = splitAtBlanksAndDots(revision.trimmed());

    if (isWellFormed(revision)) {
        const QString& second = pieces.at(2);
        const QString& third = pieces.at(3);
        return { pieces.at(0), pieces.at(1), second.mid(0, 1), second.mid(1, 1), third.mid(0, 1),
            third.mid(1, 1) };
    }

    QStringList parts = pieces;
    while (parts.size() < 6)
        parts.append(QStringLiteral("0"));
    return parts;
}

int compareRevisions(const QString& a, const QString& b)
{
    const QStringList partsA = splitRevision(a);
    const QStringList partsB = splitRevision(b);

    const int prefix = QString::compare(partsA.at(0), partsB.at(0), Qt::CaseInsensitive);
    if (prefix != 0)
        return prefix;

    // Compared, not subtracted: the parts span the whole int range.
    for (int i = 1; i <= 5; ++i) {
        const int x = partValue(partsA.at(i));
        const int y = partValue(partsB.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString formatRevision(const QString& revision, bool withPrefix, bool shortForm)
{
    const QStringList parts = splitRevision(revision);
    QString text;
    if (shortForm) {
        text
            = QStringLiteral("%1 %2.%3.%4").arg(parts.at(0), parts.at(1), parts.at(2), parts.at(3));
    } else {
        text = QStringLiteral("%1 %2.%3%4.%5%6")
                   .arg(parts.at(0), parts.at(1).rightJustified(2, QLatin1Char('0')), parts.at(2),
                       parts.at(3), parts.at(4), parts.at(5));
    }
    return withPrefix ? text : text.mid(5);
}
