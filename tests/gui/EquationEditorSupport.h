#pragma once

#include "CommonDataModel.h"
#include "DMWidgets.h"
#include "PinEquationEditor.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVector>

#include <cmath>

namespace vrctest {

// The three pin-strap columns the column editor may write, by the text of
// their radio buttons.
inline QList<DMTDouble*>& strapColumn(CommonDataModel* model, const QString& column)
{
    if (column == QStringLiteral("VOut (%)"))
        return model->vOutCmdPctList;
    if (column == QStringLiteral("Comp. M"))
        return model->compScalingList;
    return model->vOutCmdList;
}

inline QVector<double> columnValues(const QList<DMTDouble*>& column)
{
    QVector<double> values;
    for (const DMTDouble* row : column)
        values << row->value();
    return values;
}

// What a column should hold after an Apply: NaN where it keeps its value,
// start + k × step on count rows from first, 0 from zeroFrom (-1: none) on.
inline QVector<double> expectedRows(
    int first, int count, double start, double step, int zeroFrom = -1)
{
    QVector<double> rows(30, std::nan(""));
    for (int k = 0; k < count; ++k)
        rows[first + k] = start + k * step;
    if (zeroFrom >= 0)
        for (int row = zeroFrom; row < 30; ++row)
            rows[row] = 0;
    return rows;
}

// Compares a column with the expectation; before holds the values the
// column had before the Apply.
inline bool matchesRows(const QVector<double>& actual, const QVector<double>& before,
    const QVector<double>& expected, QString* problem)
{
    for (int row = 0; row < 30; ++row) {
        const double want = std::isnan(expected.at(row)) ? before.at(row) : expected.at(row);
        if (std::abs(actual.at(row) - want) > 1e-9) {
            *problem = QStringLiteral("row %1: %2, expected %3")
                           .arg(row)
                           .arg(actual.at(row), 0, 'g', 12)
                           .arg(want, 0, 'g', 12);
            return false;
        }
    }
    return true;
}

// Chooses the column by clicking its radio button, as the user does.
inline void chooseColumn(QWidget* editor, const QString& text)
{
    for (QRadioButton* button : editor->findChildren<QRadioButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no column ") + text));
}

// Gives every row of the three writable columns a value no Apply writes.
inline void markColumns(CommonDataModel* model)
{
    for (const char* column : { "VOut (V)", "VOut (%)", "Comp. M" })
        for (DMTDouble* row : strapColumn(model, QString::fromLatin1(column)))
            row->setValue(7.25);
}

// Values of the three writable columns, side by side.
inline QVector<double> allColumns(CommonDataModel* model)
{
    QVector<double> values;
    for (const char* column : { "VOut (V)", "VOut (%)", "Comp. M" })
        values << columnValues(strapColumn(model, QString::fromLatin1(column)));
    return values;
}

} // namespace vrctest
