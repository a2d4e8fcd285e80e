#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bodetest {

// A fresh folder for one case, with the trailing "/" the pages pass.
inline QString resultFolder(const QString& name)
{
    return vrctest::freshDir(name) + QLatin1Char('/');
}

inline QString writeFile(const QString& folder, const QString& name, const QByteArray& content)
{
    const QString path = folder + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture %s", qPrintable(path));
    file.write(content);
    return path;
}

} // namespace bodetest
