#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two lists the crash test's saver writes in turn: different lengths, so that a file cut
// short or mixed from both can never pass for either.
inline QStringList crashList(QChar name, int count)
{
    QStringList entries;
    entries.reserve(count);
    for (int i = 1; i <= count; ++i)
        entries << QStringLiteral("%1 %2,/usr/bin/program-%1 --entry %2").arg(name).arg(i);
    return entries;
}

inline QStringList crashListA()
{
    return crashList(u'A', 2000);
}

inline QStringList crashListB()
{
    return crashList(u'B', 5000);
}
