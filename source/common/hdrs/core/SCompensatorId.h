#pragma once

#include <QMetaType>
#include <QString>

// Names a compensator calculation: which compensator and which kind.
struct SCompensatorId {
    enum Kind { All = 0, Frequency = 1, Ccm = 2, Trz = 3, Last = 4 };

    int index = -1;
    int kind = All;

    static QString kindName(int kind);
    // "Comp%1_%2_%3": index, kind name, kind + 4 * index.
    QString toString() const;
};

Q_DECLARE_METATYPE(SCompensatorId)
