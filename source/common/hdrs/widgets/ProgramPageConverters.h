#pragma once

class QComboBox;
class QLabel;
class QLineEdit;
class QObject;

// The two number converters of the "Control && Program" pages on their
// widgets: the finished field decides the direction, the results and the
// "cannot be encoded" flag are shown, and an unchanged result writes and
// logs nothing.
namespace ProgramPageConverters {

struct ConverterWidgets {
    QComboBox* type = nullptr;
    QLineEdit* normal = nullptr;
    QLineEdit* hex = nullptr;
    QLineEdit* binary = nullptr;
    QLabel* explained = nullptr;

    template<class Form>
    static ConverterWidgets linearOf(Form* form)
    {
        return { form->cbLinearCvtType, form->leLinearCvtNormal, form->leLinearCvtEncHex,
            form->leLinearCvtEncBin, form->lLinearCvtExplained };
    }
    template<class Form>
    static ConverterWidgets complementOf(Form* form)
    {
        return { form->cbCompCvtType, form->leCompCvtNormal, form->leCompCvtEncHex,
            form->leCompCvtEncBin, form->lCompCvtExplained };
    }
};

// From the hex field when it is the sender, else from the real-world value;
// the L16 formats use the exponent.
void recalculateLinear(const ConverterWidgets& converter, const QObject* sender, int exponent);
void recalculateComplement(const ConverterWidgets& converter, const QObject* sender);

} // namespace ProgramPageConverters
