#include "ImageServices.h"

#include <QThread>
#include <QtTest>

namespace {

class NamedServices : public ImageServices {
public:
    explicit NamedServices(const QString& model) : m_model(model) { }
    QString currentDeviceModel() const override { return m_model; }

private:
    QString m_model;
};

QString currentOn(QThread* thread)
{
    QString model;
    QObject context;
    context.moveToThread(thread);
    QMetaObject::invokeMethod(&context,
        [&model] { model = ImageServices::instance().currentDeviceModel(); },
        Qt::BlockingQueuedConnection);
    return model;
}

} // namespace

class TestImageServices : public QObject {
    Q_OBJECT

private slots:
    // Scoped services answer on their own thread alone, nest, and give way
    // to the installed ones when they end.
    void scopedServicesAnswerOnTheirThread()
    {
        const NamedServices installed(QStringLiteral("installed"));
        const NamedServices outer(QStringLiteral("outer"));
        const NamedServices inner(QStringLiteral("inner"));
        ImageServices::install(&installed);
        QThread other;
        other.start();
        {
            const ScopedImageServices first(outer);
            QCOMPARE(ImageServices::instance().currentDeviceModel(), QStringLiteral("outer"));
            {
                const ScopedImageServices second(inner);
                QCOMPARE(ImageServices::instance().currentDeviceModel(), QStringLiteral("inner"));
                QCOMPARE(currentOn(&other), QStringLiteral("installed"));
            }
            QCOMPARE(ImageServices::instance().currentDeviceModel(), QStringLiteral("outer"));
        }
        QCOMPARE(ImageServices::instance().currentDeviceModel(), QStringLiteral("installed"));
        other.quit();
        other.wait();
        ImageServices::install(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestImageServices)
#include "tst_imageservices.moc"
