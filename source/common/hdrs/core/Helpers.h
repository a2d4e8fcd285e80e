#pragma once

#include <QFile>
#include <QFileDialog>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <type_traits>

// Resource paths and fixed names.
QString getImagePath(const QString& name);
QString getImageTag(const QString& name);
QString getApplicationName();
// The maker, the product name without it, and the program's version text
// ("1.2.0 (Build 2337,5)"): one place for the About box, the log and exports.
QString getCompanyName();
QString getProductName();
QString getApplicationVersion();
QString getCalcTypeText(int calcType);
QString getCalcModeText(int calcType, bool calculate);

// Files and file dialogs.
bool removeFile(QFile& file);
QString getProjectFileExtension();
QString getFilterSeparator();
QFileDialog::Options getFileDialogOptions();
QString appendFilterExtension(const QString& fileName, const QString& selectedFilter);
QString getSelectedFilter(const QString& filters, const QString& suffix);

// Suspends the calling thread; sleeps above 20 ms are logged.
void sleep_msecs(unsigned long msecs);

// Numbers and texts.
double nonZeroOr(double value, double fallback);
int getSignedByteCount(int value);
int twosComplementToInt(const QString& number, int width);
QString toHexString(int value, int digits, bool prefix);
QString toDecHexString(int value, int digits, bool decimalFirst);
QString toBinaryString(int value, int digits, bool grouping);
int decodeLinearExponent(int value);
QString getQuickConversionsToolTip(int raw, int exponent);

// With toNumber set, every infinity sign becomes the number text of 1e200;
// otherwise every such number text becomes the infinity sign.
QString replaceInfinity(const QString& text, bool toNumber);

// Rounds to the nearest preferred value of series 6, 12, 24, 48 or 96; 0 for
// any other series and for values of 0 or less.
double roundToESeries(int series, double value);

// Owning, zero-filled heap buffer of count elements of T, with one extra zero
// byte at the end (so a char buffer is always terminated).
template<typename T>
class ScopedData {
    static_assert(std::is_trivial<T>::value, "ScopedData holds plain data only");

public:
    explicit ScopedData(quint32 count)
    {
        const quint64 bytes = quint64(count) * sizeof(T);
        if (bytes >= 0xFFFFFFFFull)
            qFatal("ScopedData: out of memory");
        m_byteCount = quint32(bytes);
        m_allocatedByteCount = m_byteCount + 1;
        m_data = static_cast<T*>(std::calloc(m_allocatedByteCount, 1));
        if (!m_data)
            qFatal("ScopedData: out of memory");
    }
    ~ScopedData() { std::free(m_data); }

    ScopedData(const ScopedData&) = delete;
    ScopedData& operator=(const ScopedData&) = delete;

    T* data() const { return m_data; }
    quint32 byteCount() const { return m_byteCount; }

private:
    T* m_data = nullptr;
    quint32 m_byteCount = 0;
    quint32 m_allocatedByteCount = 0;
};
